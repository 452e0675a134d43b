// One second-order section in transposed direct form II, with shelving designs.
#pragma once

#include "Stereo.h"

// A section's design, already divided by a0.
struct BiquadCoefficients {
    float b0, b1, b2, a1, a2;
};

// Shelves with Q = 0.7; `amplitude` is 10^(gainDb / 40).
BiquadCoefficients lowShelf(float frequency, float amplitude, float rate);
BiquadCoefficients highShelf(float frequency, float amplitude, float rate);

// One channel's section (Sample = float), or both channels' sections side by
// side (Sample = Stereo): the channels share one design and keep their own
// states.
template <typename Sample>
struct BiquadOf {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    Sample z1 = uniform<Sample>(0.0f);
    Sample z2 = uniform<Sample>(0.0f);

    // States are kept: a new design continues from where the signal is.
    void setLowShelf(float frequency, float amplitude, float rate) { use(lowShelf(frequency, amplitude, rate)); }
    void setHighShelf(float frequency, float amplitude, float rate) { use(highShelf(frequency, amplitude, rate)); }

    void use(const BiquadCoefficients& c)
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
    }

    void reset()
    {
        z1 = uniform<Sample>(0.0f);
        z2 = uniform<Sample>(0.0f);
    }

    // Continues from the state a working copy reached; the design stays.
    void takeState(const BiquadOf& running)
    {
        z1 = running.z1;
        z2 = running.z2;
    }

    Sample process(Sample x)
    {
        const Sample y = b0 * x + z1;
        z1 = z2 + b1 * x - a1 * y;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

using Biquad = BiquadOf<float>;
using StereoBiquad = BiquadOf<Stereo>;
