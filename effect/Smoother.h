// One-pole smoothing of a control value towards its block target.
#pragma once

#include <cmath>

struct Smoother {
    float value = 0.0f;
    float coeff = 0.002f;

    void setTimeConstant(float rate, float seconds) { coeff = 1.0f - std::exp(-1.0f / (rate * seconds)); }

    float next(float target)
    {
        value = value + coeff * (target - value);
        return value;
    }
};
