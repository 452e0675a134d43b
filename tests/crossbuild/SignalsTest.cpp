/*
 * Checks the signal generators against the standard math library and against the properties the
 * corpus relies on. Small helpers reduce a signal to a few numbers, such as its peak, its count of
 * non-finite samples or its zero crossings, and the tests compare those with bounds that follow
 * from the generators' amplitudes. The seeds are fixed, so even the statistical checks give the
 * same result on each run.
 */
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corpus {
namespace {

TEST(SignalsTest, SineOfTurnsFollowsTheLibrarySineOverAWholePeriod)
{
    for (int i = 0; i < 4096; ++i) {
        // i / 4096 is exact in a float, so the grid hits the fold points 0.25, 0.5 and 0.75
        // precisely.
        const float turns = static_cast<float>(i) / 4096.0f;
        EXPECT_NEAR(sineOfTurns(turns), std::sin(6.283185307179586 * turns), 3e-7) << "turns " << turns;
    }
}

TEST(SignalsTest, SmallExpMatchesTheLibraryWhereTheCorpusUsesIt)
{
    // The values near ±3e-4 match the exponent of a 24000-frame sweep, ln(1000) / 24000, about
    // 2.9e-4. The tolerance is four to five steps of a double near 1.
    for (double x : {-0.01, -3e-4, 0.0, 2.9e-4, 0.01}) EXPECT_NEAR(smallExp(x), std::exp(x), 1e-15) << x;
}

TEST(SignalsTest, NoiseIsUniformInTheUnitRangeAndSurvivesASeedOfZero)
{
    // Without the replacement seed, 0 would yield -1 for each sample and fail the checks on high
    // and on the mean.
    for (uint32_t seed : {0u, 1u, 12345u}) {
        Noise noise(seed);
        float low = 1.0f, high = -1.0f;
        double sum = 0.0;
        constexpr int kCount = 100000;
        for (int i = 0; i < kCount; ++i) {
            const float x = noise.next();
            low = std::min(low, x);
            high = std::max(high, x);
            sum += x;
        }
        EXPECT_GE(low, -1.0f);
        EXPECT_LT(high, 1.0f);
        // About 50 of the 100000 samples should fall in the outermost 0.001 at each end. The
        // mean's standard error is near 0.002, well inside the 0.01 allowed.
        EXPECT_LT(low, -0.999f);
        EXPECT_GT(high, 0.999f);
        EXPECT_NEAR(sum / kCount, 0.0, 0.01) << "seed " << seed;
    }
}

struct Shape {
    int nonZero = 0;
    int nonFinite = 0;
    float peak = 0.0f;
};

Shape shapeOf(const StereoSignal& s)
{
    Shape shape;
    for (const auto* channel : {&s.left, &s.right})
        for (float x : *channel) {
            // A NaN compares unequal to 0, so non-finite samples count as nonzero too. They are
            // kept out of the peak, which an infinity would otherwise swamp.
            if (x != 0.0f) ++shape.nonZero;
            if (!std::isfinite(x)) {
                ++shape.nonFinite;
                continue;
            }
            shape.peak = std::max(shape.peak, std::fabs(x));
        }
    return shape;
}

// What the corpus promises of each signal: the cases below would silently
// lose their point if a generator stopped delivering it.
TEST(SignalsTest, EachSignalHasTheShapeItStandsFor)
{
    struct Expected {
        Signal signal;
        int minNonZero;
        int nonFinite;
        float minPeak;
        float maxPeak;
    };
    constexpr int kFrames = 24000;
    // The allowance of 8 covers samples that are zero by nature, such as an oscillator's first.
    // Upper peaks follow from the amplitudes: drums reach at most 1.1 + 0.8 · 0.8 + 2 · 0.35 =
    // 2.44, and the hot signal 2.5 + 4 = 6.5.
    const Expected table[] = {
        {Signal::Impulse, 2, 0, 1.0f, 1.0f},
        {Signal::Sine, 2 * kFrames - 8, 0, 0.89f, 0.9f},
        {Signal::LogSweep, 2 * kFrames - 8, 0, 0.79f, 0.8f},
        {Signal::Noise, 2 * kFrames - 8, 0, 0.79f, 0.8f},
        {Signal::Drums, 2 * kFrames - 8, 0, 1.1f, 2.5f},
        {Signal::Hot, 2 * kFrames - 8, 4, 3.5f, 7.0f},
    };
    for (const Expected& e : table) {
        for (int32_t rate : {44100, 48000}) {
            const Shape shape = shapeOf(generate(e.signal, rate, kFrames));
            SCOPED_TRACE(std::string(signalName(e.signal)) + " at " + std::to_string(rate));
            EXPECT_GE(shape.nonZero, e.minNonZero);
            // minNonZero is only a lower bound, while an impulse must have exactly one nonzero
            // sample per channel.
            if (e.signal == Signal::Impulse) {
                EXPECT_EQ(shape.nonZero, 2);
            }
            EXPECT_EQ(shape.nonFinite, e.nonFinite);
            EXPECT_GE(shape.peak, e.minPeak);
            EXPECT_LE(shape.peak, e.maxPeak);
        }
    }
}

// The sweep's last cycle should be near 20 kHz on the left and near 20 Hz on
// the right: count zero crossings over the final 10 ms.
TEST(SignalsTest, LogSweepEndsAtTheTopAndTheBottomOfTheRange)
{
    constexpr int32_t kRate = 48000;
    const StereoSignal s = generate(Signal::LogSweep, kRate, kRate);
    const auto crossingsAtEnd = [](const std::vector<float>& x, size_t window) {
        int crossings = 0;
        // Reads x[i - 1], so window must be smaller than the signal. Here it covers the last 480
        // of 48000 samples.
        for (size_t i = x.size() - window; i < x.size(); ++i)
            if ((x[i - 1] < 0.0f) != (x[i] < 0.0f)) ++crossings;
        return crossings;
    };
    const size_t tenMs = kRate / 100;
    // From 18.7 to 20 kHz over the last 10 ms: 193 cycles.
    EXPECT_NEAR(crossingsAtEnd(s.left, tenMs), 387, 10);
    EXPECT_LE(crossingsAtEnd(s.right, tenMs), 2);            // 20 Hz: under a quarter cycle
}

TEST(SignalsTest, HashSeesEveryBitIncludingNaNPayloads)
{
    const std::vector<float> a = {1.0f, std::nanf("")};
    std::vector<float> b = a;
    EXPECT_EQ(hashSamples(a), hashSamples(b));
    // Changes only the lowest mantissa bit, and the negation below only the NaN's sign bit. Each
    // hash step is reversible, so inputs that differ in a single byte cannot collide.
    b[0] = std::nextafter(1.0f, 2.0f);
    EXPECT_NE(hashSamples(a), hashSamples(b));
    b = a;
    b[1] = -b[1];
    EXPECT_NE(hashSamples(a), hashSamples(b));
}

}  // namespace
}  // namespace corpus
