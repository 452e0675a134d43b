// The resonant two-pole low-pass: a trapezoidal state-variable filter of which
// only the low-pass output is used.
#pragma once

#include <algorithm>
#include <cmath>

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
    using Coeff = Coefficient<Sample>;
    Coeff a1 = uniform<Coeff>(1.0f);
    Coeff a2 = uniform<Coeff>(0.0f);
    Coeff a3 = uniform<Coeff>(0.0f);
    struct State {
        Sample ic1eq = uniform<Sample>(0.0f);
        Sample ic2eq = uniform<Sample>(0.0f);
    };
    State state;

    void setRate(float sampleRate)
    {
        rate = sampleRate;
        maxCutoff = kHighestDesignShareOfRate * sampleRate;
    }

    // Once per block. resonance 0..1 runs the damping from 2 (Q 0.5) to 0.02.
    void setCutoff(float cutoffHz, float resonance)
    {
        const float hz = cutoffHz < kLowestCutoffHz ? kLowestCutoffHz : std::min(cutoffHz, maxCutoff);
        const float g = std::tan(hz * kPi / rate);
        const float k = resonance < 0.0f ? 2.0f : 2.0f - 1.98f * std::min(resonance, 1.0f);
        const float c1 = 1.0f / (1.0f + g * (g + k));
        const float c2 = g * c1;
        a1 = uniform<Coeff>(c1);
        a2 = uniform<Coeff>(c2);
        a3 = uniform<Coeff>(g * c2);
    }

    void reset() { state = State{}; }

    bool stateFinite() const { return allFinite(state.ic1eq) && allFinite(state.ic2eq); }

    // Clears the state of a lane that is no longer finite; the coefficients stay.
    void recover() { clearNonFiniteLanes(state.ic1eq, state.ic2eq); }

    // One sample through the filter, with the state wherever the caller
    // keeps it.
    Sample process(Sample x, State& s) const
    {
        const Sample d = x - s.ic2eq;
        const Sample band = a1 * s.ic1eq + a2 * d;
        const Sample low = s.ic2eq + a2 * s.ic1eq + a3 * d;
        s.ic1eq = 2.0f * band - s.ic1eq;
        s.ic2eq = 2.0f * low - s.ic2eq;
        return low;
    }

    Sample process(Sample x) { return process(x, state); }
};

using LowPassFilter = LowPassFilterOf<float>;
using StereoLowPassFilter = LowPassFilterOf<Stereo>;
