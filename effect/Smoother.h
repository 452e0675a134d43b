// One-pole smoothing of a control value towards its block target.
#pragma once

#include <cmath>
#include <bit>
#include <cstdint>

struct Smoother {
    float value = 0.0f;
    float coeff = 0.002f;

    void setTimeConstant(float rate, float seconds) { coeff = 1.0f - std::exp(-1.0f / (rate * seconds)); }

    // True when next(target) would leave the value exactly as it is, and so
    // would every later step towards the same target. Compared bit for bit:
    // a step that only flips the sign of a zero still counts as movement.
    bool settledOn(float target) const
    {
        const float after = value + coeff * (target - value);
        return std::bit_cast<uint32_t>(after) == std::bit_cast<uint32_t>(value);
    }

    float next(float target)
    {
        value = value + coeff * (target - value);
        return value;
    }
};
