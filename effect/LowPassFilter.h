// One channel of the resonant two-pole low-pass: a trapezoidal state-variable
// filter of which only the low-pass output is used.
#pragma once

#include <algorithm>
#include <cmath>

struct LowPassFilter {
    float rate = 44100.0f;
    float maxCutoff = 21609.0f;
    float a1 = 1.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1eq = 0.0f;
    float ic2eq = 0.0f;

    void setRate(float sampleRate)
    {
        rate = sampleRate;
        maxCutoff = 0.49f * sampleRate;  // keeps tan() away from its pole at Nyquist
    }

    // Once per block. resonance 0..1 runs the damping from 2 (Q 0.5) to 0.02.
    void setCutoff(float cutoffHz, float resonance)
    {
        const float angle = cutoffHz < 5.0f ? 15.707964f / rate : std::min(cutoffHz, maxCutoff) * 3.1415927f / rate;
        const float g = std::tan(angle);
        const float k = resonance < 0.0f ? 2.0f : 2.0f - 1.98f * std::min(resonance, 1.0f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    void reset()
    {
        ic1eq = 0.0f;
        ic2eq = 0.0f;
    }

    float process(float x)
    {
        const float d = x - ic2eq;
        const float band = a1 * ic1eq + a2 * d;
        const float low = ic2eq + a2 * ic1eq + a3 * d;
        ic1eq = 2.0f * band - ic1eq;
        ic2eq = 2.0f * low - ic2eq;
        return low;
    }
};
