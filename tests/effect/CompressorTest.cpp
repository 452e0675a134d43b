/*
 * Checks the compressor's gain path frame by frame: the constants setAmount() derives, the
 * 16-frame gain ramp, the level detector shared by both channels, and reset(). Each test starts
 * from a fresh Compressor and drives it through nextGain() or process(), which advance its state,
 * so the number and order of calls matter. Expected values are worked-out figures, a reference
 * formula or a second compressor run alongside. Where two runs must agree, results are compared
 * exactly; against figures a small tolerance applies.
 */
#include "Compressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../support/DspReference.h"

namespace {

constexpr float kRate = 44100.0f;

// The amount is set for the given rate before any frame runs, because the attack and release
// coefficients depend on both.
Compressor compressorAt(float amount, float rate = kRate)
{
    Compressor c;
    c.setAmount(amount, rate);
    return c;
}

// Time constant in milliseconds of a one-pole coefficient.
double timeConstantMs(float coefficient, float rate) { return -1000.0 / (std::log(double(coefficient)) * rate); }

TEST(Compressor, AmountSetsEveryBlockConstant)
{
    struct Case {
        float amount;
        double threshold, makeup, exponent, attackMs, releaseMs, blend;
    };
    // The figures move evenly with the amount: threshold by -30 dB, makeup by 12 dB, attack from
    // 10 to 1 ms, release from 150 to 50 ms. The exponent is 1/ratio - 1 with a ratio from 1 to 8,
    // so an amount of 0.5 gives 1/4.5 - 1 = -0.7778, a threshold of -15 dB (0.1778) and a makeup
    // of 6 dB (1.9953).
    const Case cases[] = {
        {0.0f, 1.0, 1.0, 0.0, 10.0, 150.0, 0.2},
        {0.5f, 0.17782794, 1.9952623, -0.77777778, 5.5, 100.0, 0.425},
        {1.0f, 0.031622777, 3.9810717, -0.875, 1.0, 50.0, 0.65},
    };
    // The coefficients differ between the two rates, but the times they stand for must not.
    for (float rate : {44100.0f, 96000.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "amount " << c.amount << ", rate " << rate);
            const Compressor comp = compressorAt(c.amount, rate);
            EXPECT_NEAR(comp.threshold, c.threshold, 1e-6 * c.threshold);
            EXPECT_NEAR(comp.makeup, c.makeup, 1e-6 * c.makeup);
            EXPECT_NEAR(comp.exponent, c.exponent, 1e-6);
            EXPECT_NEAR(timeConstantMs(comp.attack, rate), c.attackMs, 1e-3 * c.attackMs);
            EXPECT_NEAR(timeConstantMs(comp.release, rate), c.releaseMs, 1e-3 * c.releaseMs);
            EXPECT_NEAR(comp.phatBlend, c.blend, 1e-6);
        }
    }
}

TEST(Compressor, GainRampsToTheMakeupInSixteenEqualStepsFromSilence)
{
    // In silence only the makeup acts, so the target is 3.98107. Each step is (3.98107 - 1) / 16 =
    // 0.18632: frame 1 gives 1.18632, frame 16 reaches the target, and later frames must stay
    // there instead of stepping past it.
    Compressor comp = compressorAt(1.0f);
    const double target = 3.98107;
    for (int frame = 1; frame <= 16; ++frame)
        EXPECT_NEAR(comp.nextGain(0.0f, 0.0f), 1.0 + frame * (target - 1.0) / 16.0, 2e-6) << "frame " << frame;
    for (int frame = 17; frame <= 200; ++frame) ASSERT_NEAR(comp.nextGain(0.0f, 0.0f), target, 2e-6) << frame;
}

// The target is recomputed on the first frame and then every sixteenth: a
// loud signal arriving mid-ramp changes nothing until frame 17.
TEST(Compressor, NewTargetOnlyEverySixteenthFrame)
{
    Compressor quiet = compressorAt(1.0f);
    Compressor loud = compressorAt(1.0f);
    for (int frame = 1; frame <= 16; ++frame) {
        const float input = frame >= 5 ? 1.0f : 0.0f;
        ASSERT_EQ(loud.nextGain(input, input), quiet.nextGain(0.0f, 0.0f)) << "frame " << frame;
    }
    EXPECT_LT(loud.nextGain(1.0f, 1.0f), quiet.nextGain(0.0f, 0.0f) - 0.1f);
}

TEST(Compressor, ConstantFullScaleInputSettlesOnTheCompressedGain)
{
    struct Case {
        float amount;
        double gain;
    };
    // The settled gain is makeup · (envelope / threshold)^exponent. For amount 1 and an envelope
    // of 1 that is 10^0.6 · 31.623^-0.875 = 10^(0.6 - 1.3125) = 0.19387. One second of input is
    // many times the longest attack, so the envelope has arrived by then.
    const Case cases[] = {{1.0f, 0.19387}, {0.5f, 0.52079}, {0.25f, reference::settledCompressorGain(0.25, 1.0)}};
    for (const Case& c : cases) {
        Compressor comp = compressorAt(c.amount);
        float gain = 0.0f;
        for (int n = 0; n < 44100; ++n) gain = comp.nextGain(1.0f, 1.0f);
        EXPECT_NEAR(gain, c.gain, 1e-4) << "amount " << c.amount;
        // A single-precision one-pole stalls where its step rounds away.
        EXPECT_NEAR(comp.state.envelope, 1.0f, 2e-5f);
    }
}

// One detector for both channels: the louder one sets the gain, whatever its
// side or sign.
TEST(Compressor, LouderChannelDrivesTheSharedGain)
{
    const float pairs[][2] = {{1.0f, 0.1f}, {0.1f, 1.0f}, {-1.0f, 0.1f}, {0.1f, -1.0f}, {1.0f, 1.0f}};
    std::vector<float> expected;
    {
        // The reference run has a silent right channel. 1000 loud frames and 1000 silent ones take
        // every pair through both attack and release.
        Compressor comp = compressorAt(0.8f);
        for (int n = 0; n < 2000; ++n) expected.push_back(comp.nextGain(n < 1000 ? 1.0f : 0.0f, 0.0f));
    }
    for (const auto& pair : pairs) {
        Compressor comp = compressorAt(0.8f);
        for (int n = 0; n < 2000; ++n) {
            const float l = n < 1000 ? pair[0] : 0.0f;
            const float r = n < 1000 ? pair[1] : 0.0f;
            ASSERT_EQ(comp.nextGain(l, r), expected[static_cast<size_t>(n)]) << pair[0] << ", " << pair[1] << " at " << n;
        }
    }
}

// Attack when the peak rises above the envelope, release otherwise.
TEST(Compressor, EnvelopeAttacksAndReleasesWithItsOwnCoefficients)
{
    // From an envelope of 0, one frame at 0.8 must give (1 - attack) · 0.8, and the silent frame
    // after it scales that by the release coefficient alone.
    Compressor comp = compressorAt(0.5f);
    comp.nextGain(0.8f, 0.0f);
    EXPECT_NEAR(comp.state.envelope, (1.0f - comp.attack) * 0.8f, 1e-7f);
    const float risen = comp.state.envelope;
    comp.nextGain(0.0f, 0.0f);
    EXPECT_NEAR(comp.state.envelope, comp.release * risen, 1e-9f);
}

// A loop that runs the frames on a ramp apart from those that set a new
// target must leave every gain and state exactly as frame by frame would,
// also when metering restarts in the middle of a ramp or on its last frame.
TEST(Compressor, FramesSplitAtTheirTargetsMatchFrameByFrame)
{
    for (const float amount : {0.2f, 0.66f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "amount " << amount);
        Compressor framewise = compressorAt(amount);
        Compressor split = compressorAt(amount);
        uint32_t noise = 12345u;
        int32_t frame = 0;
        for (const int32_t run : {1, 15, 16, 17, 3, 40, 2, 64}) {
            for (int32_t end = frame + run; frame < end;) {
                // Takes the frames left before the next target, but no more than the run has. The
                // inner loop then handles those frames and, if the run isn't over, one more that
                // sets the target. When the run ends first, that frame falls to the next run; when
                // no ramp frames are left, the target frame comes at once.
                const int32_t onRamp = std::min(end - frame, split.framesOnRamp(split.state));
                for (int32_t k = 0; k <= onRamp && frame < end; ++k, ++frame) {
                    noise = noise * 1664525u + 1013904223u;
                    // The level changes every 24 frames while targets come every 16, so jumps fall
                    // in the middle of ramps as well as on their edges. The noise keeps 24 bits,
                    // which a float holds exactly, and scales them to [-1, 1).
                    const float level = (frame / 24) % 2 == 0 ? 0.9f : 0.05f;
                    const float left = level * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f);
                    const Stereo x = {left, -0.5f * left};
                    const Stereo expected = framewise.process(x);
                    const Stereo got = k < onRamp ? split.processKnown<false>(x, split.state)
                                                  : split.processKnown<true>(x, split.state);
                    // Both channels are compared as one 64-bit pattern, which tells even 0 from
                    // -0.
                    ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected)) << "frame " << frame;
                }
            }
            framewise.restartMetering();
            split.restartMetering();
            EXPECT_EQ(std::bit_cast<uint32_t>(split.lowestMeteredGain()),
                      std::bit_cast<uint32_t>(framewise.lowestMeteredGain()));
            EXPECT_EQ(split.state.countdown, framewise.state.countdown);
            EXPECT_EQ(std::bit_cast<uint32_t>(split.state.envelope), std::bit_cast<uint32_t>(framewise.state.envelope));
        }
    }
}

TEST(Compressor, ResetRestartsFromUnityGain)
{
    Compressor comp = compressorAt(1.0f);
    // Moves the envelope, gain and ramp away from their starting values, so that the checks after
    // reset() prove something.
    for (int n = 0; n < 100; ++n) comp.nextGain(0.7f, -0.2f);
    comp.reset();
    EXPECT_EQ(comp.state.envelope, 0.0f);
    EXPECT_EQ(comp.state.gain, 1.0f);
    EXPECT_EQ(comp.state.gainStep, 0.0f);
    EXPECT_LT(comp.state.countdown, 1);  // a new target on the next frame
    EXPECT_NEAR(comp.nextGain(0.0f, 0.0f), 1.0 + (3.98107 - 1.0) / 16.0, 2e-6);
}

}  // namespace
