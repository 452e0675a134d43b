// What the effect does differently on the processors it is built for, named
// once. Every choice changes only how the work is done, never its arithmetic:
// all builds compute the same samples.
#pragma once

// The processor has two-lane float SIMD (SSE2, NEON), so left and right
// travel as one vector. Also a macro, for the one type that needs #if.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__aarch64__)
#define GRUMWELL_STEREO_SIMD 1
#else
#define GRUMWELL_STEREO_SIMD 0
#endif
inline constexpr bool kStereoSimd = GRUMWELL_STEREO_SIMD;

// A filter's design is held in both lanes only where a vector multiplies
// lane by lane; without SIMD one float serves both and leaves the few
// floating-point registers to the running states.
inline constexpr bool kCoefficientsInBothLanes = kStereoSimd;

// Without SIMD the two channels are two scalars, and a scalar tests its
// sample's magnitude once where a selection compares it with each limit.
inline constexpr bool kSaturateLanesApart = !kStereoSimd;

// Only SIMD has a cheap floating-point selection; without it a test of the
// sample's bits decides whether it is finite or within the output range.
inline constexpr bool kSelectOnLanes = kStereoSimd;

// On ARM the saturation loop reads each input frame as it goes, which spares
// every run the set-up of a loop of its own (on armhf about 20 instructions a
// block); on x86-64 the separate loop measured faster.
#if defined(__arm__) || defined(__aarch64__)
inline constexpr bool kReadWhileSaturating = true;
#else
inline constexpr bool kReadWhileSaturating = false;
#endif
