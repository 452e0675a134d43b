// The CLAP plug-in's audio-thread calls neither allocate nor lock: process
// with parameter events in place and not, flush while active, the start and
// stop of a processing run, and reset. Preset and state loads come from the
// main thread between blocks and may do as they like; the block after one
// runs their reset and may not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClapModule.h"
#include "Interposer.h"

namespace {

using namespace claphost;
using interposer::Counts;
using interposer::describe;
using interposer::quiet;

TEST(ClapRealtimeSafety, AudioThreadCallsNeitherAllocateNorLock)
{
    ASSERT_TRUE(interposer::allocatorInterposed());
    ASSERT_TRUE(interposer::locksInterposed());
    constexpr uint32_t kBlockSizes[] = {1, 2, 3, 7, 64, 256, 1000, 4096};
    constexpr uint32_t kMaxBlock = 4096;
    // Fractions of each range: switches flip, ranges are exceeded and a NaN
    // arrives, so every stage is switched on and off across the blocks.
    const double fractions[] = {0.0, 1.0, 0.3, 0.75, -0.5, 1.5, 0.5, std::nan(""), 0.9, 0.05};

    std::vector<float> left(kMaxBlock), right(kMaxBlock), outLeft(kMaxBlock), outRight(kMaxBlock);
    for (uint32_t i = 0; i < kMaxBlock; ++i) {
        left[i] = 0.9f * std::sin(0.05f * static_cast<float>(i));
        right[i] = (i % 97 == 0) ? 1.8f : -0.3f;
    }
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    float* inPlace[2] = {outLeft.data(), outRight.data()};
    TransportEvent transport{};
    transport.header = {sizeof(TransportEvent), 0, kCoreEventSpace, 9, 0};
    transport.flags = 0x1f;
    transport.tempo = 133.0;
    transport.tsigNum = transport.tsigDenom = 4;

    const Module module(GRUMWELL_CLAP_LIBRARY_PATH);
    std::vector<uint8_t> state;
    {
        interposer::arm();
        Instance donor(module);
        const Counts created = interposer::disarm();
        ASSERT_GT(created.allocations, 0) << "the counters do not see the plug-in's heap calls";
        ASSERT_TRUE(donor.loadPreset("3"));
        state = donor.save();
        ASSERT_FALSE(state.empty());
    }

    for (int program = 0; program < 6; ++program) {
        Instance fx(module);
        std::vector<double> low, high;
        for (uint32_t id = 0; id < fx.params->count(fx.plugin); ++id) {
            ParamInfo info{};
            ASSERT_TRUE(fx.params->getInfo(fx.plugin, id, &info));
            low.push_back(info.minValue);
            high.push_back(info.maxValue);
        }
        ASSERT_TRUE(fx.activate(48000.0, kMaxBlock));
        ASSERT_TRUE(fx.loadPreset(std::to_string(program).c_str()));
        ASSERT_TRUE(fx.startProcessing());
        fx.process(inputs, outputs, kMaxBlock);  // first block: may prepare

        EventList events;
        for (uint32_t size : kBlockSizes) {
            int refusals = 0;
            interposer::arm();
            for (uint32_t round = 0; round < 4; ++round) {
                events.clear();
                for (uint32_t id = 0; id < low.size(); ++id) {
                    const double f = fractions[(id + round * 3 + size) % std::size(fractions)];
                    events.add(id, 0, low[id] + f * (high[id] - low[id]));
                    events.add(id, size - 1, high[id] - f * (high[id] - low[id]));
                }
                refusals += fx.process(inputs, outputs, size, &events, &transport) != kProcessContinue;
                refusals += fx.process(inPlace, inPlace, size, &events) != kProcessContinue;
                fx.flush(events);
                fx.reset();
                fx.stopProcessing();
                fx.reset();
                refusals += !fx.startProcessing();
            }
            const Counts audio = interposer::disarm();
            EXPECT_EQ(refusals, 0);
            EXPECT_TRUE(quiet(audio)) << "program " << program << ", block of " << size << ": " << describe(audio);

            const bool preset = size % 2 == 1;
            ASSERT_TRUE(preset ? fx.loadPreset(std::to_string((program + 1) % 6).c_str()) : fx.load(state));
            interposer::arm();
            fx.process(inputs, outputs, size);
            const Counts afterLoad = interposer::disarm();
            EXPECT_TRUE(quiet(afterLoad)) << "program " << program << ", first block of " << size << " after a "
                                          << (preset ? "preset" : "state") << " load: " << describe(afterLoad);
        }
    }
}

}  // namespace
