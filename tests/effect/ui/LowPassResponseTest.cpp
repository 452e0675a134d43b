// The drawn low-pass response against the filter itself: sines through
// LowPassFilter, set as the effect sets it for the same controls, measured
// at chosen frequencies.
#include "LowPassResponse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "LowPassFilter.h"

namespace {

// The gain in dB of a sine at `hz` through a filter set to `cutoffHz` and
// `resonance`: after a second to settle, the sine's amplitude over whole
// periods, from its correlation with a sine and a cosine.
double measuredGainDb(float rate, float cutoffHz, float resonance, float hz)
{
    LowPassFilter filter;
    filter.setRate(rate);
    filter.setCutoff(cutoffHz, resonance);
    const double step = 2.0 * 3.14159265358979323846 * hz / rate;
    const long settle = static_cast<long>(rate);
    const double periods = std::ceil(hz * 0.5);  // at least half a second of them
    const long length = std::lround(periods * rate / hz);
    double sine = 0.0, cosine = 0.0;
    for (long n = 0; n < settle + length; ++n) {
        const double phase = step * static_cast<double>(n);
        const float out = filter.process(static_cast<float>(std::sin(phase)));
        if (n < settle) continue;
        sine += out * std::sin(phase);
        cosine += out * std::cos(phase);
    }
    const double amplitude = 2.0 * std::hypot(sine, cosine) / static_cast<double>(length);
    return 20.0 * std::log10(amplitude);
}

// The controls and what the filter is set to for them: the cutoff held
// below 0.4 x rate, the resonance 0.0085 per % up to 0.85.
struct Case {
    float rate;
    float cutoffControlHz;
    float resPercent;
    float filterCutoffHz;
    float filterResonance;
};

TEST(LowPassResponseTest, CurveMatchesSinesThroughTheFilter)
{
    for (const Case& c : {Case{48000.0f, 1000.0f, 0.0f, 1000.0f, 0.0f}, Case{48000.0f, 200.0f, 50.0f, 200.0f, 0.425f},
                          Case{48000.0f, 5000.0f, 100.0f, 5000.0f, 0.85f}, Case{48000.0f, 20.0f, 20.0f, 20.0f, 0.17f},
                          Case{44100.0f, 18000.0f, 30.0f, 17640.0f, 0.255f},
                          Case{22050.0f, 12000.0f, 60.0f, 8820.0f, 0.51f},
                          Case{96000.0f, 7800.0f, 100.0f, 7800.0f, 0.85f}}) {
        const grumwell::LowPassResponse response(c.cutoffControlHz, c.resPercent, true, c.rate);
        ASSERT_TRUE(response.filters());
        for (float ratio : {0.1f, 0.5f, 0.9f, 1.0f, 1.1f, 2.0f, 4.0f}) {
            const float hz = ratio * c.filterCutoffHz;
            if (hz >= 0.45f * c.rate) continue;
            SCOPED_TRACE(testing::Message() << c.rate << " Hz rate, cutoff " << c.cutoffControlHz << ", res "
                                            << c.resPercent << ", at " << hz << " Hz");
            EXPECT_NEAR(response.gainDb(hz), measuredGainDb(c.rate, c.filterCutoffHz, c.filterResonance, hz), 0.1);
        }
    }
}

// Switched off, or so open and flat that the effect skips it, the filter
// changes nothing: the curve is 0 dB. Above Nyquist there is nothing to draw.
TEST(LowPassResponseTest, FlatWhereTheEffectDoesNotFilter)
{
    struct Flat {
        float cutoffControlHz;
        float resPercent;
        bool on;
        bool filters;
    };
    for (const Flat& c : {Flat{1000.0f, 50.0f, false, false}, Flat{18000.0f, 0.0f, true, false},
                          Flat{17500.0f, 1.0f, true, false}, Flat{17499.0f, 0.0f, true, true},
                          Flat{18000.0f, 2.0f, true, true}}) {
        const grumwell::LowPassResponse response(c.cutoffControlHz, c.resPercent, c.on, 48000.0f);
        EXPECT_EQ(response.filters(), c.filters) << c.cutoffControlHz << " " << c.resPercent;
        if (!c.filters) {
            for (float hz : {20.0f, 1000.0f, 20000.0f}) EXPECT_EQ(response.gainDb(hz), 0.0f);
        }
    }
    const grumwell::LowPassResponse response(1000.0f, 0.0f, true, 32000.0f);
    EXPECT_TRUE(std::isnan(response.gainDb(16000.0f)));
    EXPECT_TRUE(std::isnan(response.gainDb(20000.0f)));
    EXPECT_FALSE(std::isnan(response.gainDb(15000.0f)));
}

}  // namespace
