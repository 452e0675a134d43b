/*
 * Tests the shelving filters against a separate reference model, first by their coefficients, then
 * by their gain at 0 Hz, at the corner and at Nyquist, and then by running the recursion sample by
 * sample. The last test has Grumwell::prepare() design its stereo shelves, copies one channel's
 * coefficients into a plain Biquad through lane() and use(), and checks that copy in the same way.
 */
#include "Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <type_traits>
#include <vector>

#include "../support/DspReference.h"
#include "Grumwell.h"

namespace {

using reference::Shelf;

// amplitude is A = 10^(gainDb / 40), so the shelf itself has the gain A² and the corner, halfway
// in decibels, has A.
struct ShelfCase {
    Shelf shape;
    float hz;
    float amplitude;
    float rate;
    float designedHz;  // where the corner ends up after the clamps
};

// Passes the requested hz, not designedHz, so that the filter's own clamping is part of what is
// tested.
Biquad design(const ShelfCase& c)
{
    Biquad b;
    if (c.shape == Shelf::Low)
        b.setLowShelf(c.hz, c.amplitude, c.rate);
    else
        b.setHighShelf(c.hz, c.amplitude, c.rate);
    return b;
}

template <typename Section>
void expectCoefficientsNear(const Section& actual, const reference::Biquad& expected, double tolerance)
{
    EXPECT_NEAR(actual.b0, expected.b0, tolerance);
    EXPECT_NEAR(actual.b1, expected.b1, tolerance);
    EXPECT_NEAR(actual.b2, expected.b2, tolerance);
    EXPECT_NEAR(actual.a1, expected.a1, tolerance);
    EXPECT_NEAR(actual.a2, expected.a2, tolerance);
}

// 1.4125376 is 10^(6 / 40), a 6 dB shelf, and 0.5 cuts by about 12 dB. At a rate of 8000 the 4000
// Hz corner sits right on Nyquist and is held at 0.49 · 8000 = 3920 Hz.
const ShelfCase kShelfCases[] = {
    {Shelf::Low, 200.0f, 1.3412199f, 44100.0f, 200.0f},
    {Shelf::High, 4000.0f, 1.4125376f, 44100.0f, 4000.0f},
    {Shelf::Low, 120.0f, 1.5848932f, 48000.0f, 120.0f},
    {Shelf::High, 4000.0f, 0.5f, 96000.0f, 4000.0f},  // a cut
    {Shelf::Low, 1000.0f, 2.0f, 8000.0f, 1000.0f},
    {Shelf::High, 4000.0f, 1.4125376f, 8000.0f, 3920.0f},  // corner held below Nyquist
    {Shelf::Low, 0.25f, 1.3412199f, 44100.0f, 1.0f},       // and above 0 Hz
};

TEST(Biquad, ShelfCoefficientsFollowTheShelvingDesign)
{
    for (const ShelfCase& c : kShelfCases) {
        SCOPED_TRACE(testing::Message() << (c.shape == Shelf::Low ? "low " : "high ") << c.hz << " Hz, A "
                                        << c.amplitude << ", rate " << c.rate);
        // The reference gets the corner after clamping, so a missing or different clamp shows up
        // as wrong coefficients.
        expectCoefficientsNear(design(c), reference::shelf(c.shape, c.designedHz, c.amplitude, c.rate), 2e-6);
    }
}

TEST(Biquad, ShelfGainIsASquaredOnTheShelfAAtTheCornerAndOneElsewhere)
{
    for (const ShelfCase& c : kShelfCases) {
        // Single-precision coefficients cannot resolve a 1 Hz corner's response.
        if (c.designedHz < 20.0f) continue;
        SCOPED_TRACE(testing::Message() << (c.shape == Shelf::Low ? "low " : "high ") << c.hz << " Hz, A "
                                        << c.amplitude << ", rate " << c.rate);
        const Biquad b = design(c);
        const double a = c.amplitude;
        const double dc = std::abs(reference::response(b, 0.0, c.rate));
        const double corner = std::abs(reference::response(b, c.designedHz, c.rate));
        const double nyquist = std::abs(reference::response(b, 0.5 * c.rate, c.rate));
        // Near DC the low shelf's numerator and denominator both nearly vanish,
        // so single-precision coefficients give a few parts in 10^4 there.
        EXPECT_NEAR(dc, c.shape == Shelf::Low ? a * a : 1.0, 1e-3 * a * a);
        EXPECT_NEAR(corner, a, 1e-3 * a);
        EXPECT_NEAR(nyquist, c.shape == Shelf::Low ? 1.0 : a * a, 1e-4 * a * a);
    }
}

TEST(Biquad, UnitAmplitudeIsTransparent)
{
    for (Shelf shape : {Shelf::Low, Shelf::High}) {
        Biquad b = design({shape, 700.0f, 1.0f, 44100.0f, 700.0f});
        // With A = 1 the numerator equals the denominator, so an impulse must come out as 1
        // followed by zeros, up to rounding.
        for (int n = 0; n < 64; ++n) EXPECT_NEAR(b.process(n == 0 ? 1.0f : 0.0f), n == 0 ? 1.0 : 0.0, 1e-6) << n;
    }
}

TEST(Biquad, ProcessRunsTheSecondOrderDifferenceEquation)
{
    Biquad b;
    b.setLowShelf(200.0f, 1.5f, 8000.0f);
    reference::Biquad r;
    // Takes over the coefficients under test instead of designing its own, so only the recursion
    // is compared and a design error cannot show up here.
    r.b0 = b.b0, r.b1 = b.b1, r.b2 = b.b2, r.a1 = b.a1, r.a2 = b.a2;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int n = 0; n < 2000; ++n) {
        const float x = noise(rng);
        // ASSERT rather than EXPECT: the filter feeds back, so one bad sample would be followed by
        // many more messages.
        ASSERT_NEAR(b.process(x), r.process(x), 2e-5) << "sample " << n;
    }
}

TEST(Biquad, ResetClearsTheStateButKeepsTheDesign)
{
    Biquad b;
    b.setHighShelf(4000.0f, 1.4125376f, 44100.0f);
    std::vector<float> first;
    for (int n = 0; n < 32; ++n) first.push_back(b.process(n == 0 ? 1.0f : 0.0f));
    // Makes sure that there is state to clear; otherwise the checks after reset() would prove
    // nothing.
    ASSERT_NE(b.state.z1, 0.0f);

    b.reset();
    EXPECT_EQ(b.state.z1, 0.0f);
    EXPECT_EQ(b.state.z2, 0.0f);
    // Exact equality is right here: the same coefficients, a zero state and the same input repeat
    // the same float operations. A reset() that touched the design would change the response.
    for (int n = 0; n < 32; ++n) EXPECT_EQ(b.process(n == 0 ? 1.0f : 0.0f), first[n]) << n;
}

// A coefficient's value for one channel, whether the build holds it in both
// lanes or once for both.
template <typename Coeff>
float lane(Coeff coefficient, int channel)
{
    // if constexpr drops the branch not taken, so the subscript is not compiled for a plain float.
    // The cast only marks channel as used.
    if constexpr (std::is_same_v<Coeff, float>) {
        static_cast<void>(channel);
        return coefficient;
    } else {
        return coefficient[channel];
    }
}

// The effect's three fixed colouring shelves, as prepare() designs them, the
// same for both channels.
TEST(GrumwellShelves, PrepareDesignsTheThreeShelves)
{
    struct Case {
        const char* name;
        Shelf shape;
        double hz;
        double amplitude;  // 10^(gainDb / 40) as single-precision values
    };
    const Case cases[] = {
        {"mech low", Shelf::Low, 200.0, 1.3412199},
        {"mech high", Shelf::High, 4000.0, 1.4125376},
        {"phat", Shelf::Low, 120.0, 1.5848932},
    };
    for (float rate : {44100.0f, 96000.0f, 8000.0f, 300.0f}) {
        // A new effect for each rate, so no design is carried over from the previous one.
        Grumwell effect;
        effect.prepare(rate, 256);
        // Must keep the order of cases, since both are indexed with i.
        const StereoBiquad* sections[] = {&effect.stages.mechLowShelf, &effect.stages.mechHighShelf, &effect.stages.phatShelf};
        for (int i = 0; i < 3; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate << " Hz");
            const StereoBiquad& section = *sections[i];
            // Compares the two lanes exactly, so checking only the left channel below covers the
            // right one as well.
            for (const StereoBiquad::Coeff coefficient : {section.b0, section.b1, section.b2, section.a1, section.a2})
                EXPECT_EQ(lane(coefficient, 0), lane(coefficient, 1)) << "both channels run one design";
            Biquad left;
            left.use({lane(section.b0, 0), lane(section.b1, 0), lane(section.b2, 0), lane(section.a1, 0),
                      lane(section.a2, 0)});
            expectCoefficientsNear(left, reference::shelf(c.shape, c.hz, c.amplitude, rate), 2e-6);
            // The shelf's own gain gives A back.
            const double shelfGain =
                std::abs(reference::response(left, c.shape == Shelf::Low ? 0.0 : 0.5 * rate, rate));
            EXPECT_NEAR(std::sqrt(shelfGain), c.amplitude, 5e-4);
        }
    }
}

}  // namespace
