// The last word on what reaches the host.
#pragma once

#include "Stereo.h"
#include "TargetChoices.h"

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

// The same inside a loop over one channel's frames. Selections let the
// compiler run several frames at once, which a branch would prevent.
inline float limitChannelOutput(float y)
{
    if constexpr (kSelectOnLanes) return clampOutput(y);
    return limitOutput(y);
}
