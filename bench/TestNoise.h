// The signal every benchmark and the ARM instruction count play: noise at
// about -12 dBFS, so that saturation and compression work. Deterministic
// (xorshift), so counts repeat exactly from run to run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<float> benchNoise(size_t frames, uint32_t seed)
{
    std::vector<float> out(frames);
    uint32_t state = seed;
    for (float& x : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        x = (static_cast<float>(state >> 8) / 8388608.0f - 1.0f) * 0.25f;
    }
    return out;
}
