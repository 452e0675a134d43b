/*
 * Checks the low-pass by running it: constants and noise go straight through process, while
 * frequency responses come from feeding an impulse and taking the DFT of what comes out. filterAt
 * builds a configured filter, impulseResponse records its output and gainAt reads the magnitude at
 * one frequency. A few tests also compare the coefficients a1 to a3 directly, to show that
 * out-of-range cutoffs give the same filter as the limit itself.
 */
#include "LowPassFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The rate goes in first, because the highest cutoff that setCutoff accepts is derived from it.
LowPassFilter filterAt(float rate, float cutoffHz, float resonance)
{
    LowPassFilter f;
    f.setRate(rate);
    f.setCutoff(cutoffHz, resonance);
    return f;
}

// The filter is taken by value, so the reset and the run leave the caller's filter as it was.
std::vector<float> impulseResponse(LowPassFilter f, int length)
{
    f.reset();
    std::vector<float> response;
    for (int n = 0; n < length; ++n) response.push_back(f.process(n == 0 ? 1.0f : 0.0f));
    return response;
}

// Magnitude at `hz`, from the DFT of an impulse response: measured on the
// running filter, not derived from its coefficients.
double gainAt(const std::vector<float>& response, double hz, double rate)
{
    // Turning a phasor by a fixed step replaces a sine and cosine per sample; in double precision
    // the error built up over the run stays far below the tolerances used here.
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * hz / rate);
    std::complex<double> phasor = 1.0;
    std::complex<double> sum = 0.0;
    for (float h : response) {
        sum += double(h) * phasor;
        phasor *= step;
    }
    return std::abs(sum);
}

// The DFT is exact only if the response has died away within `length`. The default of 131072
// samples is about 3 s at 44.1 kHz, while the least damped case at 1000 Hz decays with a time
// constant of about 16 ms.
double measuredGain(const LowPassFilter& f, double hz, int length = 1 << 17)
{
    return gainAt(impulseResponse(f, length), hz, f.rate);
}

TEST(LowPassFilter, ConstantInputSettlesToTheSameConstant)
{
    struct Case {
        float rate, cutoffHz, resonance;
    };
    // The 2 Hz and 30000 Hz cutoffs lie outside the accepted range, so these rows also cover the
    // filter at its lower and upper limits.
    const Case cases[] = {
        {44100.0f, 1000.0f, 0.0f},   {44100.0f, 1000.0f, 0.85f}, {44100.0f, 2.0f, 0.5f},
        {48000.0f, 30000.0f, 1.0f},  {32000.0f, 12800.0f, 0.85f}, {8000.0f, 100.0f, 0.0f},
        {96000.0f, 20.0f, 0.85f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutoffHz << " Hz, resonance " << c.resonance << ", rate " << c.rate);
        LowPassFilter f = filterAt(c.rate, c.cutoffHz, c.resonance);
        float y = 0.0f;
        for (int n = 0; n < 400000; ++n) y = f.process(0.75f);
        // With a corner of a few hertz the integrator steps are so small that
        // single precision leaves the output a little short of the input.
        EXPECT_NEAR(y, 0.75f, 1e-4f);
    }
}

// The trapezoidal design pre-warps the cutoff, so the gain there is exactly
// 1/k: 0.5 (-6 dB, two coincident poles) without resonance.
TEST(LowPassFilter, GainAtTheCutoffIsTheInverseDamping)
{
    struct Case {
        float resonance;
        double gain;
    };
    // The damping is k = 2 - 1.98 * resonance, with the resonance held to 0..1: 0.85 gives 0.317,
    // -0.3 counts as 0 and gives 2, and 1.5 counts as 1 and gives 0.02.
    const Case cases[] = {
        {0.0f, 0.5},           {-0.3f, 0.5},           {0.5f, 1.0 / 1.01},
        {0.85f, 1.0 / 0.317},  {1.5f, 1.0 / 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "resonance " << c.resonance);
        const LowPassFilter f = filterAt(44100.0f, 1000.0f, c.resonance);
        EXPECT_NEAR(measuredGain(f, 1000.0), c.gain, 2e-3 * c.gain);
    }
    EXPECT_NEAR(20.0 * std::log10(measuredGain(filterAt(44100.0f, 1000.0f, 0.0f), 1000.0)), -6.02, 0.01);
}

TEST(LowPassFilter, ResonancePeaksJustBelowTheCutoffAndIsFlatWithout)
{
    const std::vector<float> resonant = impulseResponse(filterAt(44100.0f, 2000.0f, 0.85f), 1 << 14);
    double peakHz = 0.0;
    double peak = 0.0;
    for (double hz = 1000.0; hz <= 3000.0; hz += 10.0) {
        const double g = gainAt(resonant, hz, 44100.0);
        if (g > peak) peak = g, peakHz = hz;
    }
    // A two-pole low-pass peaks at cutoff * sqrt(1 - k * k / 2). With k = 0.317 that is about 1949
    // Hz, with a gain near 3.19 against 3.15 at the cutoff.
    EXPECT_GE(peakHz, 1900.0);
    EXPECT_LE(peakHz, 2000.0);
    EXPECT_GT(peak, 3.15);

    // Critically damped: the response only falls from DC upwards.
    const std::vector<float> flat = impulseResponse(filterAt(44100.0f, 2000.0f, 0.0f), 1 << 14);
    double previous = 1.0 + 1e-6;
    for (double hz = 50.0; hz <= 20000.0; hz *= 1.25) {
        const double g = gainAt(flat, hz, 44100.0);
        EXPECT_LT(g, previous) << hz << " Hz";
        previous = g;
    }
}

TEST(LowPassFilter, CutoffsBelowFiveHertzUseFiveHertz)
{
    const LowPassFilter five = filterAt(44100.0f, 5.0f, 0.3f);
    for (float cutoffHz : {4.99f, 1.0f, 0.0f, -100.0f}) {
        SCOPED_TRACE(cutoffHz);
        const LowPassFilter f = filterAt(44100.0f, cutoffHz, 0.3f);
        EXPECT_FLOAT_EQ(f.a1, five.a1);
        EXPECT_FLOAT_EQ(f.a2, five.a2);
        EXPECT_FLOAT_EQ(f.a3, five.a3);
    }
    EXPECT_NEAR(measuredGain(filterAt(44100.0f, 0.0f, 0.0f), 5.0, 1 << 20), 0.5, 2e-3);
}

// Pre-warping takes the tangent of pi * cutoff / rate, which has its pole at half the rate;
// stopping at 0.49 of the rate keeps it finite, near 32.
TEST(LowPassFilter, CutoffIsHeldBelowNyquist)
{
    for (float rate : {44100.0f, 48000.0f, 8000.0f}) {
        SCOPED_TRACE(rate);
        LowPassFilter f;
        f.setRate(rate);
        EXPECT_FLOAT_EQ(f.maxCutoff, 0.49f * rate);
        const LowPassFilter limit = filterAt(rate, f.maxCutoff, 0.0f);
        const LowPassFilter above = filterAt(rate, 2.0f * rate, 0.0f);
        EXPECT_EQ(above.a1, limit.a1);
        EXPECT_EQ(above.a2, limit.a2);
        EXPECT_EQ(above.a3, limit.a3);
        EXPECT_TRUE(std::isfinite(above.a3));
    }
    EXPECT_EQ(LowPassFilter{}.maxCutoff, 21609.0f);  // before any rate is set
}

TEST(LowPassFilter, ResetClearsTheStateButKeepsTheCoefficients)
{
    LowPassFilter f = filterAt(44100.0f, 3000.0f, 0.6f);
    std::vector<float> first;
    for (int n = 0; n < 64; ++n) first.push_back(f.process(n == 0 ? 1.0f : 0.0f));
    // Without this the checks after the reset could pass on a filter that never held any state.
    ASSERT_NE(f.state.ic1eq, 0.0f);
    f.reset();
    EXPECT_EQ(f.state.ic1eq, 0.0f);
    EXPECT_EQ(f.state.ic2eq, 0.0f);
    for (int n = 0; n < 64; ++n) EXPECT_EQ(f.process(n == 0 ? 1.0f : 0.0f), first[n]) << n;
}

TEST(LowPassFilter, StaysBoundedAtTheExtremes)
{
    for (float cutoffHz : {0.0f, 21609.0f, 1.0e9f}) {
        LowPassFilter f = filterAt(44100.0f, cutoffHz, 1.0f);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        float largest = 0.0f;
        for (int n = 0; n < 100000; ++n) {
            const float y = f.process(n % 2000 < 1000 ? noise(rng) : 1.0f);
            // This has to come before the maximum: std::max(largest, y) returns `largest` when y
            // is NaN, so a NaN would go unnoticed.
            ASSERT_TRUE(std::isfinite(y)) << cutoffHz << " Hz, sample " << n;
            largest = std::max(largest, std::fabs(y));
        }
        // Resonance 1 leaves k = 0.02, a gain of 50 at the cutoff, so the bound is four times
        // that.
        EXPECT_LT(largest, 200.0f) << cutoffHz << " Hz";
    }
}

}  // namespace
