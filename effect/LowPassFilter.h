// One channel of the resonant two-pole low-pass: a trapezoidal state-variable
// filter of which only the low-pass output is used.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "Stereo.h"

template <typename Sample>
struct LowPassFilterOf {
    float rate = 44100.0f;
    float maxCutoff = 21609.0f;
    Sample a1 = uniform<Sample>(1.0f);
    Sample a2 = uniform<Sample>(0.0f);
    Sample a3 = uniform<Sample>(0.0f);
    Sample ic1eq = uniform<Sample>(0.0f);
    Sample ic2eq = uniform<Sample>(0.0f);

    // What the coefficients were computed for: a block with the same settings
    // keeps them instead of paying for tan() again. NaN matches no setting.
    float coefficientsCutoff = std::numeric_limits<float>::quiet_NaN();
    float coefficientsResonance = std::numeric_limits<float>::quiet_NaN();

    void setRate(float sampleRate)
    {
        rate = sampleRate;
        maxCutoff = 0.49f * sampleRate;  // keeps tan() away from its pole at Nyquist
        coefficientsCutoff = std::numeric_limits<float>::quiet_NaN();
    }

    // Once per block. resonance 0..1 runs the damping from 2 (Q 0.5) to 0.02.
    void setCutoff(float cutoffHz, float resonance)
    {
        if (cutoffHz == coefficientsCutoff && resonance == coefficientsResonance) return;
        coefficientsCutoff = cutoffHz;
        coefficientsResonance = resonance;
        const float angle = cutoffHz < 5.0f ? 15.707964f / rate : std::min(cutoffHz, maxCutoff) * 3.1415927f / rate;
        const float g = std::tan(angle);
        const float k = resonance < 0.0f ? 2.0f : 2.0f - 1.98f * std::min(resonance, 1.0f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    void reset()
    {
        ic1eq = uniform<Sample>(0.0f);
        ic2eq = uniform<Sample>(0.0f);
    }

    bool stateFinite() const { return allFinite(ic1eq) && allFinite(ic2eq); }

    Sample process(Sample x)
    {
        const Sample d = x - ic2eq;
        const Sample band = a1 * ic1eq + a2 * d;
        const Sample low = ic2eq + a2 * ic1eq + a3 * d;
        ic1eq = 2.0f * band - ic1eq;
        ic2eq = 2.0f * low - ic2eq;
        return low;
    }
};

// One channel's filter.
using LowPassFilter = LowPassFilterOf<float>;

// Both channels run side by side for the length of a block.
using StereoLowPassFilter = LowPassFilterOf<Stereo>;

inline StereoLowPassFilter sideBySide(const LowPassFilter (&pair)[2])
{
    const LowPassFilter& l = pair[0];
    const LowPassFilter& r = pair[1];
    return {l.rate,
            l.maxCutoff,
            Stereo{l.a1, r.a1},
            Stereo{l.a2, r.a2},
            Stereo{l.a3, r.a3},
            Stereo{l.ic1eq, r.ic1eq},
            Stereo{l.ic2eq, r.ic2eq},
            l.coefficientsCutoff,
            l.coefficientsResonance};
}

inline void keepState(const StereoLowPassFilter& stereo, LowPassFilter (&pair)[2])
{
    for (int c = 0; c < 2; ++c) {
        pair[c].ic1eq = stereo.ic1eq[c];
        pair[c].ic2eq = stereo.ic2eq[c];
    }
}
