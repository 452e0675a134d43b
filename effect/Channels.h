// The host's buffers as the chain reads and writes them.
#pragma once

#include <bit>
#include <cstdint>

#include "ProcessBlock.h"
#include "Stereo.h"
#include "TargetChoices.h"

// A sample that is NaN or infinite, as a faulty plug-in before us in the
// host's chain may deliver, enters the chain as silence: the filters would
// otherwise carry it on, and everything after it would be lost. Finite
// samples pass bit for bit. Without SIMD the test is on the bits, where the
// processor has no cheap floating-point selection.
inline float finiteOrZero(float x)
{
    return (~std::bit_cast<uint32_t>(x) & 0x7f800000u) == 0 ? 0.0f : x;
}

inline Stereo finiteOrZero(Stereo x)
{
    if constexpr (kSelectOnLanes) return select(x - x == 0.0f, x, uniform<Stereo>(0.0f));
    return Stereo{finiteOrZero(x[0]), finiteOrZero(x[1])};
}

// The block's two channels as the chain sees them: a missing input reads as
// silence, as does a sample that is not finite; a missing output is not
// written.
struct Channels {
    const float* inL = nullptr;
    const float* inR = nullptr;
    float* outL = nullptr;
    float* outR = nullptr;

    explicit Channels(const kez::ProcessBlock& block)
    {
        if (block.inputs != nullptr && block.numInputs >= 1) inL = block.inputs[0];
        if (block.inputs != nullptr && block.numInputs >= 2) inR = block.inputs[1];
        if (block.outputs != nullptr && block.numOutputs >= 1) outL = block.outputs[0];
        if (block.outputs != nullptr && block.numOutputs >= 2) outR = block.outputs[1];
    }

    Stereo read(int32_t i) const
    {
        return finiteOrZero(Stereo{inL != nullptr ? inL[i] : 0.0f, inR != nullptr ? inR[i] : 0.0f});
    }

    void write(int32_t i, Stereo y) const
    {
        if (outL != nullptr) outL[i] = y[0];
        if (outR != nullptr) outR[i] = y[1];
    }

    // The usual case, in which a loop over frames need not test each
    // output before it writes.
    bool bothOutputs() const { return outL != nullptr && outR != nullptr; }
    void writeBoth(int32_t i, Stereo y) const
    {
        outL[i] = y[0];
        outR[i] = y[1];
    }

#if GRUMWELL_STEREO_SIMD
    // Two frames, the first one at i.
    void writePair(int32_t i, StereoPair frames) const
    {
        outL[i] = frames[0];
        outR[i] = frames[1];
        outL[i + 1] = frames[2];
        outR[i + 1] = frames[3];
    }
#endif

    // True when each channel can be run to its end before the other is read:
    // both inputs are there and no output lies on the other channel's input.
    bool separable() const { return inL != nullptr && inR != nullptr && outL != inR && outR != inL; }
};
