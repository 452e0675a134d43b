// Tube and mech saturation in parallel, blended with the dry input.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "Biquad.h"
#include "Stereo.h"
#include "TargetChoices.h"

// [7/6] Pade approximant of tanh. At +-4.97 it is within 7e-7 of +-1, so the
// hard limits join it without a visible step. Written without branches so
// that both channels can take it at once; outside the limits the curve's
// value is computed and discarded.
template <typename Sample>
inline Sample fastTanh(Sample z)
{
    if constexpr (kSaturateLanesApart && std::is_same_v<Sample, Stereo>) return Stereo{{fastTanh(z[0]), fastTanh(z[1])}};
    const Sample z2 = z * z;
    const Sample curve = z * (135135.0f + z2 * (17325.0f + z2 * (378.0f + z2))) /
                         (135135.0f + z2 * (62370.0f + z2 * (3150.0f + 28.0f * z2)));
    if constexpr (std::is_same_v<Sample, float>)
        if (magnitudeBits(z) <= std::bit_cast<uint32_t>(4.97f)) return curve;
    return select(z > 4.97f, uniform<Sample>(1.0f), select(z < -4.97f, uniform<Sample>(-1.0f), curve));
}

// The cubic is deliberately not scaled to meet the limits: the small step at
// |v| = 1 is part of the mech character.
template <typename Sample>
inline Sample mechClip(Sample v, float u)
{
    if constexpr (kSaturateLanesApart && std::is_same_v<Sample, Stereo>) return Stereo{{mechClip(v[0], u), mechClip(v[1], u)}};
    const Sample cubic = v - 0.15f * u * (v * v * v);
    if constexpr (std::is_same_v<Sample, float>)
        if (magnitudeBits(v) < std::bit_cast<uint32_t>(1.0f)) return cubic;
    return select(v >= 1.0f, uniform<Sample>(1.0f), select(v <= -1.0f, uniform<Sample>(-1.0f), cubic));
}

// amount * mechClip(v, amount) for an amount above zero. A clipped v gives
// exactly +-amount: the amount with v's sign, which one sample of one
// channel sets on its bits instead of comparing v with each limit.
template <typename Sample>
inline Sample scaledMechClip(Sample v, float amount)
{
    if constexpr (kSaturateLanesApart && std::is_same_v<Sample, Stereo>)
        return Stereo{{scaledMechClip(v[0], amount), scaledMechClip(v[1], amount)}};
    if constexpr (std::is_same_v<Sample, float>) {
        const uint32_t magnitude = magnitudeBits(v);
        // NaN stays with the cubic, as in mechClip.
        if (magnitude >= std::bit_cast<uint32_t>(1.0f) && magnitude <= 0x7f800000u)
            return std::bit_cast<float>(std::bit_cast<uint32_t>(amount) | (std::bit_cast<uint32_t>(v) & 0x80000000u));
    }
    return amount * mechClip(v, amount);
}

// Everything of the stage that depends only on the frame's smoothed amounts,
// shared by the left and right channel.
struct SaturationAmounts {
    // What the amounts were derived from.
    bool switchOn = false;
    float t = 0.0f;
    float u = 0.0f;

    bool active = false;
    bool tubeOn = false;
    bool mechOn = false;
    float tube = 0.0f;
    float mech = 0.0f;
    float tubeDrive = 1.0f;
    float tubeBias = 0.0f;
    float tubeAtRest = 0.0f;  // fastTanh(bias): keeps a zero input at zero output
    float mechDrive = 1.0f;
    float dryWeight = 1.0f;
    float scale = 1.0f;

    SaturationAmounts() = default;
    SaturationAmounts(bool on, float tubeAmount, float mechAmount) : switchOn(on), t(tubeAmount), u(mechAmount)
    {
        active = switchOn && std::max(t, u) > 0.0001f;
        if (!active) return;
        tube = t;
        mech = u;
        tubeOn = t > 0.0001f;
        mechOn = u > 0.0001f;
        tubeBias = 0.08f * t;
        tubeDrive = 1.0f + 19.0f * t;
        if (tubeOn) tubeAtRest = fastTanh(tubeBias);
        mechDrive = 1.0f + 29.0f * u;
        dryWeight = std::max(1.0f - (t + u), 0.0f);
        scale = std::max(t + u, 1.0f);
    }

    // True when these amounts are exactly what the arguments would give.
    bool madeFor(bool on, float tubeAmount, float mechAmount) const
    {
        return on == switchOn && std::bit_cast<uint32_t>(tubeAmount) == std::bit_cast<uint32_t>(t) &&
               std::bit_cast<uint32_t>(mechAmount) == std::bit_cast<uint32_t>(u);
    }
};

// The mech stage's tilt: both shelves in turn, one frame after the other.
template <typename Sample, typename Shelf>
inline Sample tilt(Sample x, Shelf& lowShelf, Shelf& highShelf)
{
#if GRUMWELL_STEREO_SIMD
    if constexpr (std::is_same_v<Sample, StereoPair>) {
        const Stereo first = tilt(firstOf(x), lowShelf, highShelf);
        return pairOf(first, tilt(secondOf(x), lowShelf, highShelf));
    } else
#endif
        return highShelf.process(lowShelf.process(x));
}

// One sample of a channel, or of both side by side, or two frames of both.
// The mech shelves advance only while mech is running.
template <typename Sample, typename Shelf>
inline Sample saturate(const SaturationAmounts& s, Sample x, Shelf& mechLowShelf, Shelf& mechHighShelf)
{
    if (!s.active) return x;
    Sample tube = uniform<Sample>(0.0f);
    if (s.tubeOn) tube = s.tube * (fastTanh(s.tubeDrive * x + s.tubeBias) - s.tubeAtRest);
    Sample mech = uniform<Sample>(0.0f);
    if (s.mechOn) {
        const Sample tilted = tilt(x, mechLowShelf, mechHighShelf);
        mech = scaledMechClip(s.mechDrive * tilted, s.mech);
    }
    return (s.dryWeight * x + tube + mech) / s.scale;
}
