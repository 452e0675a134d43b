// One second-order section in transposed direct form II, with shelving designs.
#pragma once

struct Biquad {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float z1 = 0.0f;
    float z2 = 0.0f;

    // Shelves with Q = 0.7; `amplitude` is 10^(gainDb / 40). States are kept.
    void setLowShelf(float frequency, float amplitude, float rate);
    void setHighShelf(float frequency, float amplitude, float rate);

    void reset()
    {
        z1 = 0.0f;
        z2 = 0.0f;
    }

    float process(float x)
    {
        const float y = b0 * x + z1;
        z1 = z2 + b1 * x - a1 * y;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
