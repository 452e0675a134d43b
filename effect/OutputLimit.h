// The last word on what reaches the host.
#pragma once

#include "Stereo.h"

// Whatever the chain did, the host only ever receives finite samples within
// +-2: clamped, and y - y is 0 exactly when y is finite. Written as
// selections so that both channels, or many frames, take it without branches.
template <typename Sample>
inline Sample clampOutput(Sample y)
{
    const Sample atLeast = select(y > -2.0f, y, uniform<Sample>(-2.0f));
    const Sample clamped = select(atLeast < 2.0f, atLeast, uniform<Sample>(2.0f));
    return select(y - y == 0.0f, clamped, uniform<Sample>(0.0f));
}

// The same for one frame: the usual sample is already within the range and
// passes on one test of its bits.
template <typename Sample>
inline Sample limitOutput(Sample y)
{
    if (belowTwo(y)) [[likely]]
        return y;
    return clampOutput(y);
}

// The same inside a loop over one channel's frames. With SIMD the compiler
// runs the selections over several frames at once, which a branch would
// prevent; without it the test of the bits is the cheaper way.
inline float limitChannelOutput(float y)
{
#if GRUMWELL_STEREO_SIMD
    return clampOutput(y);
#else
    return limitOutput(y);
#endif
}
