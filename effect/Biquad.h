// One second-order section in transposed direct form II, with shelving designs.
#pragma once

#include "Stereo.h"

template <typename Sample>
struct BiquadOf {
    Sample b0 = uniform<Sample>(1.0f);
    Sample b1 = uniform<Sample>(0.0f);
    Sample b2 = uniform<Sample>(0.0f);
    Sample a1 = uniform<Sample>(0.0f);
    Sample a2 = uniform<Sample>(0.0f);
    Sample z1 = uniform<Sample>(0.0f);
    Sample z2 = uniform<Sample>(0.0f);

    // Shelves with Q = 0.7; `amplitude` is 10^(gainDb / 40). States are kept.
    void setLowShelf(float frequency, float amplitude, float rate);
    void setHighShelf(float frequency, float amplitude, float rate);

    void reset()
    {
        z1 = uniform<Sample>(0.0f);
        z2 = uniform<Sample>(0.0f);
    }

    bool stateFinite() const { return allFinite(z1) && allFinite(z2); }

    Sample process(Sample x)
    {
        const Sample y = b0 * x + z1;
        z1 = z2 + b1 * x - a1 * y;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// One channel's section.
using Biquad = BiquadOf<float>;

// A left/right pair of sections run side by side for the length of a block.
using StereoBiquad = BiquadOf<Stereo>;

inline StereoBiquad sideBySide(const Biquad (&pair)[2])
{
    const Biquad& l = pair[0];
    const Biquad& r = pair[1];
    return {Stereo{l.b0, r.b0}, Stereo{l.b1, r.b1}, Stereo{l.b2, r.b2}, Stereo{l.a1, r.a1}, Stereo{l.a2, r.a2}, Stereo{l.z1, r.z1}, Stereo{l.z2, r.z2}};
}

inline void keepState(const StereoBiquad& stereo, Biquad (&pair)[2])
{
    for (int c = 0; c < 2; ++c) {
        pair[c].z1 = stereo.z1[c];
        pair[c].z2 = stereo.z2[c];
    }
}
