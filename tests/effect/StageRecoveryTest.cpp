// A stage whose state is no longer finite starts afresh at the end of the
// block, whichever stage it is and whether or not the program uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "BlockHandOff.h"
#include "Grumwell.h"

namespace {

constexpr int32_t kFrames = 256;
constexpr int32_t kPrograms = 6;
// A long block goes through the stages a run at a time, a short one frame
// by frame through the whole chain: both must leave finite stages.
constexpr int32_t kBlockLengths[] = {kFrames, 3};

// One block of a 220 Hz tone through the block path, which hands the effect
// the program's values; `spike` replaces frame 10 (the last of a shorter
// block) on both channels.
void processBlock(Grumwell& effect, int32_t frames, float spike = 0.0f)
{
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
            0.35f * std::sin(2.0f * 3.1415927f * 220.0f * static_cast<float>(i) / 44100.0f);
    const auto at = static_cast<size_t>(std::min(10, frames - 1));
    if (spike != 0.0f) left[at] = spike, right[at] = -spike;
    float* channels[2] = {left.data(), right.data()};
    kez::ProcessBlock block;
    block.inputs = channels;
    block.outputs = channels;
    block.numSamples = frames;
    kez::runBlock(effect, block);
}

// The program prepared and reset by a first block, so that what a test
// poisons next is not cleared by the reset a program load brings.
void prepareProgram(Grumwell& effect, int32_t program)
{
    effect.setSampleRate(44100.0);
    effect.setProgram(program);
    effect.activate();
    processBlock(effect, kFrames);
}

TEST(StageRecovery, EveryPoisonedStageStartsAfreshAtTheEndOfTheBlock)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<const char*, std::function<void(Grumwell&)>>> poisons = {
        {"mech low shelf", [&](Grumwell& g) { g.stages.mechLowShelf.state.z1[0] = nan; }},
        {"mech high shelf", [&](Grumwell& g) { g.stages.mechHighShelf.state.z2[1] = -inf; }},
        {"phat shelf", [&](Grumwell& g) { g.stages.phatShelf.state.z1[1] = inf; }},
        {"low-pass", [&](Grumwell& g) { g.stages.lowPass.state.ic2eq[0] = nan; }},
        {"compressor envelope", [&](Grumwell& g) { g.stages.compressor.state.envelope = inf; }},
        {"compressor gain", [&](Grumwell& g) { g.stages.compressor.state.gainStep = nan; }},
    };
    for (const int32_t frames : kBlockLengths) {
        for (int32_t program = 0; program < kPrograms; ++program) {
            for (const auto& [stage, poison] : poisons) {
                SCOPED_TRACE(testing::Message() << frames << " frames, program " << program << ", " << stage);
                Grumwell effect;
                prepareProgram(effect, program);
                poison(effect);
                ASSERT_FALSE(effect.stages.finite());
                processBlock(effect, frames);
                EXPECT_TRUE(effect.stages.finite());
            }
        }
    }
}

// The largest floats overflow the mech shelves within the block; after it
// every stage is finite again.
TEST(StageRecovery, ALargestFloatSpikeLeavesNoStageNonFinite)
{
    for (const int32_t frames : kBlockLengths) {
        for (int32_t program = 0; program < kPrograms; ++program) {
            SCOPED_TRACE(testing::Message() << frames << " frames, program " << program);
            Grumwell effect;
            prepareProgram(effect, program);
            processBlock(effect, frames, std::numeric_limits<float>::max());
            EXPECT_TRUE(effect.stages.finite());
        }
    }
}

// The channels share a filter value but not their fate: a lane that
// overflowed starts afresh, the other keeps its state.
TEST(StageRecovery, OnlyTheLaneThatOverflowedStartsAfresh)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    StereoBiquad shelf;
    shelf.state.z1 = Stereo{nan, 0.25f};
    shelf.state.z2 = Stereo{0.5f, -0.75f};
    shelf.recover();
    EXPECT_EQ(shelf.state.z1[0], 0.0f);
    EXPECT_EQ(shelf.state.z2[0], 0.0f);
    EXPECT_EQ(shelf.state.z1[1], 0.25f);
    EXPECT_EQ(shelf.state.z2[1], -0.75f);

    StereoLowPassFilter filter;
    filter.state.ic1eq = Stereo{0.125f, 0.5f};
    filter.state.ic2eq = Stereo{-0.5f, std::numeric_limits<float>::infinity()};
    filter.recover();
    EXPECT_EQ(filter.state.ic1eq[0], 0.125f);
    EXPECT_EQ(filter.state.ic2eq[0], -0.5f);
    EXPECT_EQ(filter.state.ic1eq[1], 0.0f);
    EXPECT_EQ(filter.state.ic2eq[1], 0.0f);
}

}  // namespace
