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
// side (Sample = Stereo): the setters give both lanes the same design, and
// each lane keeps its own state. The design is held in both lanes so that the
// loop multiplies lane by lane without spreading a scalar first.
template <typename Sample>
struct BiquadOf {
    Sample b0 = uniform<Sample>(1.0f);
    Sample b1 = uniform<Sample>(0.0f);
    Sample b2 = uniform<Sample>(0.0f);
    Sample a1 = uniform<Sample>(0.0f);
    Sample a2 = uniform<Sample>(0.0f);
    Sample z1 = uniform<Sample>(0.0f);
    Sample z2 = uniform<Sample>(0.0f);

    // States are kept: a new design continues from where the signal is.
    void setLowShelf(float frequency, float amplitude, float rate) { use(lowShelf(frequency, amplitude, rate)); }
    void setHighShelf(float frequency, float amplitude, float rate) { use(highShelf(frequency, amplitude, rate)); }

    void use(const BiquadCoefficients& c)
    {
        b0 = uniform<Sample>(c.b0);
        b1 = uniform<Sample>(c.b1);
        b2 = uniform<Sample>(c.b2);
        a1 = uniform<Sample>(c.a1);
        a2 = uniform<Sample>(c.a2);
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

    bool stateFinite() const { return allFinite(z1) && allFinite(z2); }

    // Clears the state of a lane that is no longer finite; the design stays.
    void recover() { clearNonFiniteLanes(z1, z2); }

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
