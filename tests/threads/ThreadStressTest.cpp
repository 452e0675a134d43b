// A host's control thread writes parameters, programs and chunks while its
// audio thread processes blocks of the same instance. Nothing a block sees
// may be torn: every cell holds a value some write could have stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "RecordingHost.h"

namespace kez::test {
namespace {

using namespace vst;

// Every value the gain cell can ever hold in this test: what the control
// thread writes (clamped), the programs' gains and the default. The gain's
// mapping is the identity, so a block's gain is one of these exactly.
constexpr float kGains[] = {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f};

bool isKnownGain(float g) { return std::find(std::begin(kGains), std::end(kGains), g) != std::end(kGains); }

constexpr int kControlSteps = 6000;
constexpr int kMinimumBlocks = 400;
constexpr int32_t kFrames = 64;
constexpr auto kTimeLimit = std::chrono::seconds(20);

struct ControlResult {
    int refusedChunks = 0;
    int badReads = 0;
};

// The control thread: setParameter with values in and out of range (NaN
// included), every program number (one past the last too), and chunks from
// another instance and from the processed one itself.
// It keeps going until the audio thread has run its minimum of blocks, so
// that the two overlap even when one of them starts late.
void control(const Instance& processed, const Instance& donor, const std::atomic<int>& blocksDone,
             std::atomic<bool>& start, ControlResult& result)
{
    const float writes[] = {0.125f, 1.5f, -2.0f, std::nanf(""), 0.75f, std::numeric_limits<float>::infinity(), 0.5f};
    while (!start.load(std::memory_order_acquire)) std::this_thread::yield();
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    for (int step = 0; (step < kControlSteps || blocksDone.load(std::memory_order_relaxed) < kMinimumBlocks) &&
                       std::chrono::steady_clock::now() < deadline;
         ++step) {
        const int32_t index = step % kNumTestParameters;
        switch (step % 16) {
        case 3:
            processed.dispatch(effSetProgram, 0, (step / 16) % (kNumTestPrograms + 1));
            break;
        case 7: {
            donor.set(kGain, kGains[(step / 16) % std::size(kGains)]);
            donor.set(index, writes[(step / 16) % std::size(writes)]);
            if (processed.setChunk(donor.chunk()) != 1) ++result.refusedChunks;
            break;
        }
        case 11:
            if (processed.setChunk(processed.chunk()) != 1) ++result.refusedChunks;
            break;
        case 13: {
            const Instance::Text shown = processed.text(effGetParamDisplay, index);
            if (shown.buffer[32] != Instance::kUntouched) ++result.badReads;  // never past the limit
            break;
        }
        default:
            processed.set(index, step % 2 == 0 ? kGains[step % std::size(kGains)] : writes[step % std::size(writes)]);
            break;
        }
        const float read = processed.get(index);
        if (!(read >= 0.0f && read <= 1.0f)) ++result.badReads;
    }
}

TEST(ThreadStress, ControlWritesNeverTearWhatBlocksSee)
{
    RecordingHost host;
    VstTimeInfo time{};
    time.flags = kVstTransportPlaying | kVstTempoValid;
    time.tempo = 140.0;
    host.time = time;
    const Instance processed(makeQuiet, &host);
    const Instance donor(makeQuiet);
    ASSERT_NE(processed.effect, nullptr);
    ASSERT_NE(donor.effect, nullptr);

    std::atomic<bool> start{false};
    std::atomic<bool> controlDone{false};
    std::atomic<int> blocksDone{0};
    ControlResult controlResult;
    std::thread controller([&] {
        control(processed, donor, blocksDone, start, controlResult);
        controlDone.store(true, std::memory_order_release);
    });

    // This thread is the audio thread: MIDI for each block, then the block.
    AudioBuffers audio(2, 2, kFrames);
    for (auto& channel : audio.in) channel[0] = 1.0f;  // so the first output sample is the block's gain
    int blocks = 0;
    int tornBlocks = 0;
    int badOutputs = 0;
    int badCells = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    start.store(true, std::memory_order_release);
    const auto runBlock = [&] {
        VstMidiEvent note = midiEvent(blocks % kFrames, 0x90, static_cast<uint8_t>(blocks % 128));
        EventListBuffer events({asEvent(note)});
        processed.dispatch(effProcessEvents, 0, 0, events.list());
        processed.process(audio.inputs(), audio.outputs(), kFrames);
        blocksDone.store(++blocks, std::memory_order_relaxed);
    };
    while ((!controlDone.load(std::memory_order_acquire) || blocks < kMinimumBlocks) &&
           std::chrono::steady_clock::now() < deadline) {
        runBlock();

        const float gain = audio.out[0][0];
        if (!isKnownGain(gain)) ++tornBlocks;
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < static_cast<size_t>(kFrames); ++i)
                if (audio.out[c][i] != audio.in[c][i] * gain) ++badOutputs;
        for (int32_t p = 0; p < kNumTestParameters; ++p) {
            const float v = processed.get(p);
            if (!(v >= 0.0f && v <= 1.0f)) ++badCells;
        }
    }
    controller.join();
    // The last load may have come after the last block: the next block picks it up.
    runBlock();

    EXPECT_TRUE(controlDone.load());
    EXPECT_GE(blocks, kMinimumBlocks);
    EXPECT_EQ(tornBlocks, 0);
    EXPECT_EQ(badOutputs, 0);
    EXPECT_EQ(badCells, 0);
    EXPECT_EQ(processed.plugin().badCells, 0);  // as process() saw them
    EXPECT_EQ(controlResult.refusedChunks, 0);
    EXPECT_EQ(controlResult.badReads, 0);

    // Loads were picked up by blocks, each reset on the audio thread.
    EXPECT_GE(processed.plugin().resets, 1);
    EXPECT_LE(processed.plugin().resets, blocks);
    EXPECT_FALSE(processed.plugin().resetPending());
    EXPECT_EQ(processed.plugin().prepareCalls.size(), 1u);

    // Every block asked for time and sent its one echoed note.
    EXPECT_EQ(host.count(audioMasterGetTime), blocks);
    ASSERT_EQ(host.sent.size(), static_cast<size_t>(blocks));
    for (const SentEvents& sent : host.sent) EXPECT_EQ(sent.numEvents, 1);
    RecordProperty("blocks", blocks);
    RecordProperty("resets", processed.plugin().resets);
}

}  // namespace
}  // namespace kez::test
