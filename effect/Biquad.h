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
// each lane keeps its own state.
template <typename Sample>
struct BiquadOf {
    using Coeff = Coefficient<Sample>;
    Coeff b0 = uniform<Coeff>(1.0f);
    Coeff b1 = uniform<Coeff>(0.0f);
    Coeff b2 = uniform<Coeff>(0.0f);
    Coeff a1 = uniform<Coeff>(0.0f);
    Coeff a2 = uniform<Coeff>(0.0f);
    struct State {
        Sample z1 = uniform<Sample>(0.0f);
        Sample z2 = uniform<Sample>(0.0f);
    };
    State state;

    // States are kept: a new design continues from where the signal is.
    void setLowShelf(float frequency, float amplitude, float rate) { use(lowShelf(frequency, amplitude, rate)); }
    void setHighShelf(float frequency, float amplitude, float rate) { use(highShelf(frequency, amplitude, rate)); }

    void use(const BiquadCoefficients& c)
    {
        b0 = uniform<Coeff>(c.b0);
        b1 = uniform<Coeff>(c.b1);
        b2 = uniform<Coeff>(c.b2);
        a1 = uniform<Coeff>(c.a1);
        a2 = uniform<Coeff>(c.a2);
    }

    void reset() { state = State{}; }

    bool stateFinite() const { return allFinite(state.z1) && allFinite(state.z2); }

    // Clears the state of a lane that is no longer finite; the design stays.
    void recover() { clearNonFiniteLanes(state.z1, state.z2); }

    // One sample through the design, with the state wherever the caller
    // keeps it.
    Sample process(Sample x, State& s) const
    {
        const Sample y = b0 * x + s.z1;
        s.z1 = s.z2 + b1 * x - a1 * y;
        s.z2 = b2 * x - a2 * y;
        return y;
    }

    Sample process(Sample x) { return process(x, state); }
};

using Biquad = BiquadOf<float>;
using StereoBiquad = BiquadOf<Stereo>;
