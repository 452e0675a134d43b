// The audio the VST 3 and CLAP targets hand over: one stereo block of any
// frames, in place or not, filled from the script, and the cap on how much
// audio one input may render so that every target keeps its pace.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "SurfaceScript.h"

namespace fuzz {

// Enough for blocks of every size the script asks for; past it blocks
// shrink, so a long script still runs every step.
inline constexpr uint32_t kFramesPerInput = 4096;

class FrameBudget {
public:
    uint32_t take(uint32_t wanted)
    {
        const uint32_t granted = std::min(wanted, left);
        left -= granted;
        return granted;
    }

private:
    uint32_t left = kFramesPerInput;
};

// A double as a float, out-of-range values becoming infinities as a host's
// conversion would make them.
inline float toFloat(double v)
{
    if (std::isnan(v) || std::fabs(v) <= std::numeric_limits<float>::max()) return static_cast<float>(v);
    return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

class AudioBlock {
public:
    // Each channel allocated to exactly `frames`, so that the address
    // sanitizer sees any sample touched past the block.
    AudioBlock(ScriptReader& in, uint32_t blockFrames, bool inPlace) : frames(blockFrames)
    {
        for (auto& channel : channels) channel = std::make_unique<float[]>(frames);
        const uint8_t mode = in.byte() % 4;
        const float level = toFloat(in.value(-1.5, 1.5));
        uint32_t state = in.u32() | 1u;
        for (int c = 0; c < 2; ++c) {
            for (uint32_t i = 0; i < frames; ++i) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const float unit = static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
                float& x = channels[c][i];
                switch (mode) {
                case 0: x = 0.0f; break;
                case 1: x = level * unit; break;
                case 2: x = level; break;
                default: std::memcpy(&x, &state, sizeof x); break;
                }
            }
        }
        for (int c = 2; c < 4; ++c) std::fill_n(channels[c].get(), frames, std::numeric_limits<float>::quiet_NaN());
        inputPointers[0] = channels[0].get();
        inputPointers[1] = channels[1].get();
        outputPointers[0] = inPlace ? channels[0].get() : channels[2].get();
        outputPointers[1] = inPlace ? channels[1].get() : channels[3].get();
    }

    float** inputs() { return inputPointers; }
    float** outputs() { return outputPointers; }

    void requireOutputsValid() const
    {
        for (const float* channel : outputPointers)
            for (uint32_t i = 0; i < frames; ++i)
                expect(std::isfinite(channel[i]) && channel[i] >= -2.0f && channel[i] <= 2.0f,
                       "an output sample is not finite or lies outside +-2");
    }

private:
    uint32_t frames;
    std::unique_ptr<float[]> channels[4];
    float* inputPointers[2] = {};
    float* outputPointers[2] = {};
};

}  // namespace fuzz
