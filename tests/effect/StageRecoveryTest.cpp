// A stage whose state is no longer finite starts afresh at the end of the
// block, whichever stage it is and whether or not the program uses it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Grumwell.h"

namespace {

constexpr int32_t kFrames = 256;
constexpr int32_t kPrograms = 6;

// One block of a 220 Hz tone; `spike` replaces frame 10 on both channels.
void processBlock(Grumwell& effect, float spike = 0.0f)
{
    std::vector<float> left(kFrames), right(kFrames);
    for (int32_t i = 0; i < kFrames; ++i)
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
            0.35f * std::sin(2.0f * 3.1415927f * 220.0f * static_cast<float>(i) / 44100.0f);
    if (spike != 0.0f) left[10] = spike, right[10] = -spike;
    float* channels[2] = {left.data(), right.data()};
    kez::ProcessBlock block;
    block.inputs = channels;
    block.outputs = channels;
    block.numInputs = block.numOutputs = 2;
    block.numSamples = kFrames;
    effect.process(block);
}

void prepareProgram(Grumwell& effect, int32_t program)
{
    effect.setProgram(program);
    effect.prepare(44100.0, kFrames);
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
    for (int32_t program = 0; program < kPrograms; ++program) {
        for (const auto& [stage, poison] : poisons) {
            SCOPED_TRACE(testing::Message() << "program " << program << ", " << stage);
            Grumwell effect;
            prepareProgram(effect, program);
            poison(effect);
            ASSERT_FALSE(effect.stages.finite());
            processBlock(effect);
            EXPECT_TRUE(effect.stages.finite());
        }
    }
}

// The largest floats overflow the mech shelves within the block; after it
// every stage is finite again.
TEST(StageRecovery, ALargestFloatSpikeLeavesNoStageNonFinite)
{
    for (int32_t program = 0; program < kPrograms; ++program) {
        SCOPED_TRACE(testing::Message() << "program " << program);
        Grumwell effect;
        prepareProgram(effect, program);
        processBlock(effect, std::numeric_limits<float>::max());
        EXPECT_TRUE(effect.stages.finite());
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
