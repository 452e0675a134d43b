// Left and right side by side in one value. Every operation works lane by
// lane with exactly the rounding of the scalar code, so the two channels cost
// one instruction where the processor has SIMD and two plain ones where not.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "TargetChoices.h"

#if GRUMWELL_STEREO_SIMD

typedef float Stereo __attribute__((vector_size(2 * sizeof(float))));

template <typename Mask>
inline Stereo select(Mask condition, Stereo a, Stereo b)
{
    return condition ? a : b;
}

// Two frames of both channels in one value, as the processor's vectors hold
// four floats: work that waits on no earlier frame is done for two frames at
// once, lane by lane with exactly the rounding of one frame at a time.
typedef float StereoPair __attribute__((vector_size(4 * sizeof(float))));

inline StereoPair pairOf(Stereo first, Stereo second) { return __builtin_shufflevector(first, second, 0, 1, 2, 3); }
inline Stereo firstOf(StereoPair pair) { return __builtin_shufflevector(pair, pair, 0, 1); }
inline Stereo secondOf(StereoPair pair) { return __builtin_shufflevector(pair, pair, 2, 3); }

template <typename Mask>
inline StereoPair select(Mask condition, StereoPair a, StereoPair b)
{
    return condition ? a : b;
}

#else

// Without SIMD the compiler would emulate the vector type through memory;
// a pair of floats with the same operators stays in registers.
struct Stereo {
    float lane[2];

    float operator[](int i) const { return lane[i]; }
    float& operator[](int i) { return lane[i]; }
};

struct StereoMask {
    bool lane[2];
};

#define GRUMWELL_STEREO_ARITHMETIC(op)                                                                   \
    inline Stereo operator op(Stereo a, Stereo b) { return {{a.lane[0] op b.lane[0], a.lane[1] op b.lane[1]}}; } \
    inline Stereo operator op(float a, Stereo b) { return {{a op b.lane[0], a op b.lane[1]}}; }                 \
    inline Stereo operator op(Stereo a, float b) { return {{a.lane[0] op b, a.lane[1] op b}}; }
GRUMWELL_STEREO_ARITHMETIC(+)
GRUMWELL_STEREO_ARITHMETIC(-)
GRUMWELL_STEREO_ARITHMETIC(*)
GRUMWELL_STEREO_ARITHMETIC(/)
#undef GRUMWELL_STEREO_ARITHMETIC

#define GRUMWELL_STEREO_COMPARISON(op) \
    inline StereoMask operator op(Stereo a, float b) { return {{a.lane[0] op b, a.lane[1] op b}}; }
GRUMWELL_STEREO_COMPARISON(<)
GRUMWELL_STEREO_COMPARISON(<=)
GRUMWELL_STEREO_COMPARISON(>)
GRUMWELL_STEREO_COMPARISON(>=)
GRUMWELL_STEREO_COMPARISON(==)
#undef GRUMWELL_STEREO_COMPARISON

inline Stereo select(StereoMask condition, Stereo a, Stereo b)
{
    return {{condition.lane[0] ? a.lane[0] : b.lane[0], condition.lane[1] ? a.lane[1] : b.lane[1]}};
}

#endif

// A sample type filled with one value: float stays float, Stereo gets it in
// both lanes.
template <typename Sample>
constexpr Sample uniform(float value)
{
    if constexpr (std::is_same_v<Sample, float>)
        return value;
#if GRUMWELL_STEREO_SIMD
    else if constexpr (std::is_same_v<Sample, StereoPair>)
        return Sample{value, value, value, value};
#endif
    else
        return Sample{value, value};
}

// What a filter holds its design in for a sample type: in both lanes, the
// loop multiplies lane by lane without spreading a scalar first.
template <typename Sample>
using Coefficient = std::conditional_t<std::is_same_v<Sample, Stereo> && !kCoefficientsInBothLanes, float, Sample>;

// The plain choice for scalars, so that one formula serves both.
inline float select(bool condition, float a, float b) { return condition ? a : b; }

// True when the magnitude of the value, or of both lanes, is below 2: a
// float's bit 30 is clear exactly then (NaN and infinities have it set). One
// test of the bits instead of comparisons lets the usual sample through.
inline bool belowTwo(float x) { return (std::bit_cast<uint32_t>(x) & 0x40000000u) == 0; }
inline bool belowTwo(Stereo x)
{
    if constexpr (kStereoSimd) return (std::bit_cast<uint64_t>(x) & 0x4000000040000000u) == 0;
    return ((std::bit_cast<uint32_t>(x[0]) | std::bit_cast<uint32_t>(x[1])) & 0x40000000u) == 0;
}

// The magnitude of a float as an integer in the same order, NaN above
// infinity: one integer comparison tests both limits of a range.
inline uint32_t magnitudeBits(float x) { return std::bit_cast<uint32_t>(x) & 0x7fffffffu; }

// True when the value, or both lanes of it, is neither NaN nor infinite.
inline bool allFinite(float x) { return x - x == 0.0f; }
inline bool allFinite(Stereo x) { return allFinite(x[0]) && allFinite(x[1]); }

// Clears, lane by lane, a pair of state values of which either is no longer
// finite; the other lane keeps its state.
template <typename Sample>
void clearNonFiniteLanes(Sample& a, Sample& b)
{
    if constexpr (std::is_same_v<Sample, float>) {
        if (!(allFinite(a) && allFinite(b))) a = b = 0.0f;
    } else {
        for (int c = 0; c < 2; ++c) {
            if (!(allFinite(a[c]) && allFinite(b[c]))) {
                a[c] = 0.0f;
                b[c] = 0.0f;
            }
        }
    }
}
