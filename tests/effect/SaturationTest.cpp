/*
 * Checks the saturation stage from its parts up to the whole. The tanh approximation and the mech
 * clipper are tested first as plain functions, then `saturate` is run sample by sample on a pair
 * of shelves. Those shelves are the only state carried between samples, so each case starts with a
 * fresh pair and feeds samples in order. Expected results come from fixed numbers, from the
 * stage's own separately measured shares, or from the double-precision model in `reference`.
 */
#include "Saturation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "../support/DspReference.h"

namespace {

TEST(FastTanh, FollowsTanhAndMeetsItsLimits)
{
    struct Case {
        float z;
        float expected;
        float tolerance;
    };
    // A tolerance of 0 demands the exact value. The rows near 5 can't be compared with std::tanh:
    // the true tanh(5) is about 0.99991, while fastTanh has to return exactly 1 from 4.98 on.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},         {0.08f, 0.0798298f, 1e-7f}, {5.0f, 1.0f, 0.0f},
        {-5.0f, -1.0f, 0.0f},       {4.98f, 1.0f, 0.0f},        {4.97f, 1.0f, 7e-7f},
        {-4.97f, -1.0f, 7e-7f},     {1.0e6f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(fastTanh(c.z), c.expected, c.tolerance) << "z = " << c.z;

    for (float z = -3.0f; z <= 3.0f; z += 0.01f) {
        EXPECT_NEAR(fastTanh(z), std::tanh(z), 1.5e-6f) << "z = " << z;
        // Exact equality, because the curve has to be odd to the last bit and not just within the
        // tolerance above.
        EXPECT_EQ(fastTanh(-z), -fastTanh(z)) << "z = " << z;
    }
}

TEST(MechClip, CubicInsideHardLimitsOutside)
{
    struct Case {
        float v, u, expected;
    };
    // Inside the limits the values follow v - 0.15 * u * v^3: for v = 0.5, u = 1 that is 0.5 -
    // 0.01875 = 0.48125. At |v| = 1 the result jumps to the full limit, from 0.849 just below it
    // when u = 1, so 0.999 and 1.0 are both needed.
    const Case cases[] = {
        {0.999f, 1.0f, 0.84944955f}, {1.0f, 1.0f, 1.0f},     {-1.0f, 1.0f, -1.0f}, {1.5f, 0.3f, 1.0f},
        {-2.0f, 0.5f, -1.0f},        {0.5f, 1.0f, 0.48125f}, {-0.5f, 0.4f, -0.4925f}, {0.999f, 0.0f, 0.999f},
    };
    for (const Case& c : cases) EXPECT_NEAR(mechClip(c.v, c.u), c.expected, 1e-6f) << c.v << ", " << c.u;
}

// The shortcut for clipped samples must give the product bit for bit, on
// both sides of each limit, at the limits, at infinity and for NaN.
TEST(MechClip, ScaledShortcutIsTheProductExactly)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 0.5f, -0.5f, std::nextafter(1.0f, 0.0f), -std::nextafter(1.0f, 0.0f), 1.0f,
                            -1.0f, std::nextafter(1.0f, 2.0f), -std::nextafter(1.0f, 2.0f), 14.6f, -14.6f,
                            std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), infinity, -infinity};
    for (const float amount : {0.0002f, 0.47f, 1.0f}) {
        for (const float v : values) {
            const float expected = amount * mechClip(v, amount);
            // Comparing bits tells -0.0 from 0.0, which a float comparison would treat as equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(scaledMechClip(v, amount)), std::bit_cast<uint32_t>(expected))
                << "v = " << v << ", amount = " << amount;
        }
        // NaN compares unequal to itself and its bits may vary, so only its being NaN is checked.
        EXPECT_TRUE(std::isnan(scaledMechClip(nan, amount)));
        EXPECT_TRUE(std::isnan(scaledMechClip(-nan, amount)));
    }
}

struct MechShelves {
    Biquad low;
    Biquad high;
    MechShelves()
    {
        // The rate has to stay equal to the one given to reference::Saturator below, or the two
        // sets of shelves differ.
        low.setLowShelf(200.0f, 1.3412199f, 44100.0f);
        high.setHighShelf(4000.0f, 1.4125376f, 44100.0f);
    }
    float run(bool on, float t, float u, float x) { return saturate(SaturationAmounts(on, t, u), x, low, high); }
};

std::vector<float> testSignal()
{
    // The fixed seed makes each call return the same samples, so separate runs can be compared.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> noise(-0.8f, 0.8f);
    std::vector<float> x;
    for (int n = 0; n < 400; ++n) x.push_back(noise(rng));
    return x;
}

TEST(Saturation, BypassedStagePassesTheInputExactlyAndFreezesTheShelves)
{
    struct Case {
        bool on;
        float t, u;
    };
    // The last row is switched on, but its amounts are so small that the stage still counts as
    // bypassed.
    const Case cases[] = {{false, 1.0f, 1.0f}, {true, 0.0f, 0.0f}, {true, 0.0001f, 0.00005f}};
    for (const Case& c : cases) {
        MechShelves s;
        for (float x : testSignal()) ASSERT_EQ(s.run(c.on, c.t, c.u, x), x) << c.on << " " << c.t << " " << c.u;
        EXPECT_EQ(s.low.state.z1, 0.0f);
        EXPECT_EQ(s.high.state.z1, 0.0f);
    }
}

TEST(Saturation, TubeAloneGivesTheKnownValues)
{
    struct Case {
        float t, x, expected;
    };
    // The last amount, 0.0002, is small but already active: the dry share is 0.9998 * 0.6 =
    // 0.59988 and the tube part comes on top.
    const Case cases[] = {
        {0.5f, 1.0f, 0.98001066f},   // tube part 0.48001 plus half the dry input
        {1.0f, 0.1f, 0.88943484f},   // no dry part left
        {0.25f, -0.3f, float(0.75 * -0.3 + reference::tubePart(0.25, -0.3))},
        {0.0002f, 0.6f, float(0.9998 * 0.6 + reference::tubePart(0.0002, 0.6))},
    };
    for (const Case& c : cases) {
        MechShelves s;
        EXPECT_NEAR(s.run(true, c.t, 0.0f, c.x), c.expected, 2e-6f) << c.t << ", " << c.x;
        EXPECT_EQ(s.low.state.z1, 0.0f) << "mech off must not advance its shelves";
    }
}

TEST(Saturation, SilenceStaysSilentForAnyAmounts)
{
    for (float t : {0.0f, 0.3f, 1.0f})
        for (float u : {0.0f, 0.5f, 1.0f}) {
            MechShelves s;
            for (int n = 0; n < 16; ++n) EXPECT_EQ(s.run(true, t, u, 0.0f), 0.0f) << t << ", " << u;
        }
}

// Each saturator's share, measured alone, adds up in the blend; above a total
// of 1 the dry input is gone and the sum is divided by t + u.
TEST(Saturation, BlendAddsTheDryShareAndBothSaturators)
{
    struct Case {
        float t, u;
    };
    const Case cases[] = {{0.3f, 0.2f}, {0.7f, 0.6f}, {1.0f, 1.0f}, {0.05f, 0.9f}, {0.0f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << ", u " << c.u);
        MechShelves both, tubeOnly, mechOnly;
        for (float x : testSignal()) {
            // Alone, a saturator's amount never exceeds 1, so nothing is divided and taking off
            // the dry share leaves its own part. For t = 0.3 that removes 0.7 * x.
            const float tube = tubeOnly.run(true, c.t, 0.0f, x) - (1.0f - c.t) * x;
            const float mech = mechOnly.run(true, 0.0f, c.u, x) - (1.0f - c.u) * x;
            // With 0.3 and 0.2 the dry share is 0.5 and the divisor 1; with 0.7 and 0.6 the dry
            // share is 0 and the divisor 1.3.
            const float expected = (std::max(1.0f - (c.t + c.u), 0.0f) * x + tube + mech) / std::max(c.t + c.u, 1.0f);
            ASSERT_NEAR(both.run(true, c.t, c.u, x), expected, 1e-6f) << "x = " << x;
        }
    }
}

TEST(Saturation, MatchesTheStageModelIncludingTheMechShelves)
{
    // With t at 0.55 the totals are 0.97, 1.55 and 0.56, so the blend is checked on both sides of
    // 1.
    for (float u : {0.42f, 1.0f, 0.01f}) {
        SCOPED_TRACE(testing::Message() << "u " << u);
        MechShelves s;
        reference::Saturator model(44100.0);
        // The shelves' single-precision coefficients are good to about 10^-4
        // near 200 Hz, and the mech drive of up to 30 amplifies that.
        for (float x : testSignal()) ASSERT_NEAR(s.run(true, 0.55f, u, x), model.process(x, 0.55, u), 3e-4) << x;
        EXPECT_NE(s.low.state.z1, 0.0f);
    }
}

}  // namespace
