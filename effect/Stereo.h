// Left and right side by side in one value. Every operation works lane by
// lane with exactly the rounding of the scalar code, so the two channels cost
// one instruction where the processor has SIMD and two plain ones where not.
#pragma once

#include <cstdint>
#include <type_traits>

typedef float Stereo __attribute__((vector_size(2 * sizeof(float))));

// A sample type filled with one value: float stays float, Stereo gets it in
// both lanes.
template <typename Sample>
constexpr Sample uniform(float value)
{
    if constexpr (std::is_same_v<Sample, float>)
        return value;
    else
        return Sample{value, value};
}

// The branch-free choice for SIMD lanes, and the plain one for scalars, so
// that one formula serves both.
inline float select(bool condition, float a, float b) { return condition ? a : b; }

template <typename Mask>
inline Stereo select(Mask condition, Stereo a, Stereo b)
{
    return condition ? a : b;
}
