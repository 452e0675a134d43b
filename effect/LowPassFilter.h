// The resonant two-pole low-pass: a trapezoidal state-variable filter of which
// only the low-pass output is used.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "DesignLimits.h"
#include "Stereo.h"

// A cutoff at or below 0 Hz would stop the filter or make it run away; 5 Hz
// is below anything audible and still settles within a second.
inline constexpr float kLowestCutoffHz = 5.0f;

// One channel (Sample = float), or both channels side by side (Sample =
// Stereo): setCutoff gives both lanes the same coefficients, and each lane
// keeps its own state.
template <typename Sample>
struct LowPassFilterOf {
    float rate = kDefaultRate;
    float maxCutoff = kHighestDesignShareOfRate * kDefaultRate;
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
        maxCutoff = kHighestDesignShareOfRate * sampleRate;
        coefficientsCutoff = std::numeric_limits<float>::quiet_NaN();
    }

    // Once per block. resonance 0..1 runs the damping from 2 (Q 0.5) to 0.02.
    void setCutoff(float cutoffHz, float resonance)
    {
        if (cutoffHz == coefficientsCutoff && resonance == coefficientsResonance) return;
        coefficientsCutoff = cutoffHz;
        coefficientsResonance = resonance;
        const float hz = cutoffHz < kLowestCutoffHz ? kLowestCutoffHz : std::min(cutoffHz, maxCutoff);
        const float g = std::tan(hz * kPi / rate);
        const float k = resonance < 0.0f ? 2.0f : 2.0f - 1.98f * std::min(resonance, 1.0f);
        const float c1 = 1.0f / (1.0f + g * (g + k));
        const float c2 = g * c1;
        a1 = uniform<Sample>(c1);
        a2 = uniform<Sample>(c2);
        a3 = uniform<Sample>(g * c2);
    }

    void reset()
    {
        ic1eq = uniform<Sample>(0.0f);
        ic2eq = uniform<Sample>(0.0f);
    }

    // Continues from the state a working copy reached; the coefficients stay.
    void takeState(const LowPassFilterOf& running)
    {
        ic1eq = running.ic1eq;
        ic2eq = running.ic2eq;
    }

    bool stateFinite() const { return allFinite(ic1eq) && allFinite(ic2eq); }

    // Clears the state of a lane that is no longer finite; the coefficients stay.
    void recover() { clearNonFiniteLanes(ic1eq, ic2eq); }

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

using LowPassFilter = LowPassFilterOf<float>;
using StereoLowPassFilter = LowPassFilterOf<Stereo>;
