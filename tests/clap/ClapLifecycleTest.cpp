// Activation, processing runs and reset in the orders hosts use them,
// including the ones that skip a step.
#include "ClapFixture.h"

namespace {

using namespace claptest;

constexpr uint32_t kBlock = 256;

// A loud block, so that filters, envelopes and the detector hold something.
struct Block {
    float left[kBlock], right[kBlock], outLeft[kBlock], outRight[kBlock];
    float* in[2] = {left, right};
    float* out[2] = {outLeft, outRight};
    explicit Block(float level)
    {
        for (uint32_t i = 0; i < kBlock; ++i) {
            left[i] = level * ((i / 16) % 2 == 0 ? 1.0f : -1.0f);
            right[i] = level * ((i / 23) % 2 == 0 ? -0.8f : 0.9f);
        }
    }
    std::vector<float> output() const
    {
        std::vector<float> o(outLeft, outLeft + kBlock);
        o.insert(o.end(), outRight, outRight + kBlock);
        return o;
    }
};

TEST(ClapLifecycle, ActivationTakesRatesFrom1000To1536000Hz)
{
    struct Case {
        double rate;
        bool accepted;
    };
    const Case cases[] = {{0.0, false},    {999.0, false},     {1000.0, true},      {44100.0, true},
                          {1536000.0, true}, {1536001.0, false}, {-48000.0, false}, {std::nan(""), false}};
    Instance fx(module());
    for (const Case& c : cases) {
        EXPECT_EQ(fx.activate(c.rate, kBlock), c.accepted) << c.rate << " Hz";
        if (fx.active) fx.deactivate();
    }
    // A refusal leaves the instance ready for a rate it takes.
    ASSERT_FALSE(fx.activate(500.0, kBlock));
    fx.start(48000.0, kBlock);
    Block block(0.5f);
    EXPECT_EQ(fx.process(block.in, block.out, kBlock), kProcessContinue);
}

// Some hosts deactivate a processing instance without stopping it first,
// and activate it again later.
TEST(ClapLifecycle, DeactivateEndsProcessing)
{
    Instance fx(module());
    Block block(0.5f);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        fx.start(48000.0, kBlock);
        EXPECT_EQ(fx.process(block.in, block.out, kBlock), kProcessContinue);
        fx.deactivate();
    }
    fx.start(48000.0, kBlock);
    fx.stopProcessing();
    EXPECT_TRUE(fx.startProcessing()) << "a stopped run starts again without a new activation";
    EXPECT_EQ(fx.process(block.in, block.out, kBlock), kProcessContinue);
}

// After reset an instance sounds as a fresh one with the same values: what
// a loud passage left in the filters, smoothers and detector is gone, while
// the values stay.
TEST(ClapLifecycle, ResetClearsTheSoundButNotTheValues)
{
    Block loud(1.5f), quiet(0.1f);
    Instance fresh(module());
    ASSERT_TRUE(fresh.loadPreset("5"));
    fresh.start(48000.0, kBlock);
    EXPECT_EQ(fresh.process(quiet.in, quiet.out, kBlock), kProcessContinue);
    const std::vector<float> expected = quiet.output();

    Instance fx(module());
    ASSERT_TRUE(fx.loadPreset("5"));
    fx.start(48000.0, kBlock);
    for (int i = 0; i < 8; ++i) fx.process(loud.in, loud.out, kBlock);
    fx.process(quiet.in, quiet.out, kBlock);
    EXPECT_NE(quiet.output(), expected) << "the loud passage left nothing to clear";
    for (bool processing : {true, false}) {
        SCOPED_TRACE(processing ? "while processing" : "while stopped");
        for (int i = 0; i < 8; ++i) fx.process(loud.in, loud.out, kBlock);
        if (!processing) fx.stopProcessing();
        fx.reset();
        if (!processing) {
            ASSERT_TRUE(fx.startProcessing());
        }
        EXPECT_EQ(fx.process(quiet.in, quiet.out, kBlock), kProcessContinue);
        EXPECT_EQ(quiet.output(), expected);
    }
    for (uint32_t id = 0; id < kParameterCount; ++id) EXPECT_EQ(fx.value(id), fresh.value(id)) << id;
}

}  // namespace
