#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Interposer.h"
#include "PluginLibrary.h"

namespace {

using namespace kez::vst;
using interposer::Counts;
using interposer::describe;
using interposer::quiet;

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    static VstTimeInfo time = [] {
        VstTimeInfo t{};
        t.tempo = 133.0;
        t.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
        return t;
    }();
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetTime) return reinterpret_cast<intptr_t>(&time);
    return 0;
}

// Without this the zero counts below would prove nothing: the plug-in's own
// heap traffic has to reach the counters.
TEST(RealtimeSafetyTest, ThePluginsHeapCallsReachTheCounters)
{
    ASSERT_TRUE(interposer::allocatorInterposed());
    ASSERT_TRUE(interposer::locksInterposed());
    const host::PluginLibrary plugin(GRUMWELL_LIBRARY_PATH);

    interposer::arm();
    AEffect* effect = plugin.open(hostCallback);
    const Counts built = interposer::disarm();
    ASSERT_NE(effect, nullptr);
    // Twelve descriptors with their strings, twelve value cells, six programs.
    EXPECT_GE(built.allocations, 30) << describe(built);

    interposer::arm();
    host::stop(effect);
    const Counts closed = interposer::disarm();
    // Growing lists free while they are built; the rest goes at close.
    EXPECT_EQ(built.frees + closed.frees, built.allocations) << "closing releases what opening took";
    EXPECT_EQ(closed.allocations, 0);
}

// Hosts load a plug-in library, look at it and unload it again, often many
// times in one session: whatever loading allocates, unloading has to return.
// The first cycles are left out of the count, since the dynamic loader keeps
// some bookkeeping of its own for the rest of the process. Every test loads
// the library for itself, so this one starts with it unloaded.
TEST(RealtimeSafetyTest, UnloadingTheLibraryReturnsWhatLoadingTook)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        const host::PluginLibrary warmUp(GRUMWELL_LIBRARY_PATH);
    }
    interposer::arm();
    for (int cycle = 0; cycle < 3; ++cycle) {
        const host::PluginLibrary loaded(GRUMWELL_LIBRARY_PATH);
    }
    const Counts cycles = interposer::disarm();
    EXPECT_GT(cycles.allocations, 0) << "loading allocates nothing, so this proves nothing";
    EXPECT_EQ(cycles.frees, cycles.allocations) << "three load and unload cycles: " << describe(cycles);
}

// A host may call these from its audio thread at any block size; after the
// first block nothing of them may touch the heap or a lock. The MIDI
// delivery that precedes a block belongs to the audio thread too, and a
// program change between blocks brings the reset into the measured block.
TEST(RealtimeSafetyTest, ProcessingAndParameterCallsNeitherAllocateNorLock)
{
    constexpr int32_t kBlockSizes[] = {1, 2, 3, 7, 64, 256, 1000, 4096};
    constexpr int32_t kMaxBlock = 4096;
    // Switches flip, ranges are exceeded and a NaN arrives, so every stage
    // is switched on and off across the blocks.
    const float values[] = {0.0f, 1.0f, 0.3f, 0.75f, -0.5f, 1.5f, 0.5f, std::nanf(""), 0.9f, 0.05f};

    std::vector<float> left(kMaxBlock), right(kMaxBlock), outLeft(kMaxBlock), outRight(kMaxBlock);
    for (int32_t i = 0; i < kMaxBlock; ++i) {
        left[static_cast<size_t>(i)] = 0.9f * std::sin(0.05f * static_cast<float>(i));
        right[static_cast<size_t>(i)] = (i % 97 == 0) ? 1.8f : -0.3f;
    }
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    float* inPlace[2] = {outLeft.data(), outRight.data()};

    // Out of order and partly beyond short blocks, so the driver sorts and
    // clamps them.
    VstMidiEvent midi[3] = {};
    EventList<3> events{};
    const int32_t frames[3] = {9, 0, 5};
    const uint8_t status[3] = {0x90, 0xB0, 0x80};
    for (int i = 0; i < 3; ++i) {
        midi[i].type = kVstMidiType;
        midi[i].byteSize = sizeof(VstMidiEvent);
        midi[i].deltaFrames = frames[i];
        midi[i].midiData[0] = status[i];
        midi[i].midiData[1] = 60;
        midi[i].midiData[2] = 100;
        events.events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    events.numEvents = 3;

    const host::PluginLibrary plugin(GRUMWELL_LIBRARY_PATH);
    for (int32_t program = 0; program < 6; ++program) {
        AEffect* effect = plugin.open(hostCallback);
        ASSERT_NE(effect, nullptr);
        host::start(effect, 48000.0f, kMaxBlock, program);
        effect->processReplacing(effect, inputs, outputs, kMaxBlock);  // first block: may prepare

        const int32_t numParams = effect->numParams;
        for (int32_t size : kBlockSizes) {
            interposer::arm();
            for (int round = 0; round < 4; ++round) {
                for (int32_t p = 0; p < numParams; ++p) {
                    const size_t v = static_cast<size_t>(p + round * 3 + size) % std::size(values);
                    effect->setParameter(effect, p, values[v]);
                    effect->getParameter(effect, p);
                }
                host::dispatch(effect, effProcessEvents, 0, 0, &events);
                effect->processReplacing(effect, inputs, outputs, size);
                effect->processReplacing(effect, inPlace, inPlace, size);
            }
            const Counts audio = interposer::disarm();
            EXPECT_TRUE(quiet(audio)) << "program " << program << ", block of " << size << ": " << describe(audio);

            // Program loads come from the host's other thread and may do as
            // they like; the block after one runs the reset and may not.
            host::dispatch(effect, effSetProgram, 0, (program + size) % 6);
            interposer::arm();
            effect->processReplacing(effect, inputs, outputs, size);
            const Counts afterProgram = interposer::disarm();
            EXPECT_TRUE(quiet(afterProgram))
                << "program " << program << ", first block of " << size << " after a program change: "
                << describe(afterProgram);
        }
        host::stop(effect);
    }
}

}  // namespace
