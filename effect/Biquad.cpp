#include "Biquad.h"

#include <algorithm>
#include <cmath>

namespace {

struct ShelfTerms {
    float a, ap1, am1, c, beta;
};

ShelfTerms shelfTerms(float frequency, float amplitude, float rate)
{
    float f = std::min(frequency, 0.49f * rate);
    if (f < 1.0f) f = 1.0f;
    const float w = 6.2831855f * f / rate;
    const float c = std::cos(w);
    const float s = std::sin(w);
    // 2·sqrt(A)·alpha with alpha = sin(w) / (2·Q) and Q = 0.7.
    const float beta = (s / 1.4f) * (2.0f * std::sqrt(amplitude));
    return {amplitude, amplitude + 1.0f, amplitude - 1.0f, c, beta};
}

}  // namespace

template <>
void Biquad::setLowShelf(float frequency, float amplitude, float rate)
{
    const auto [a, ap1, am1, c, beta] = shelfTerms(frequency, amplitude, rate);
    const float a0 = (ap1 + am1 * c) + beta;
    b0 = a * ((ap1 - am1 * c) + beta) / a0;
    b1 = (2.0f * a) * (am1 - ap1 * c) / a0;
    b2 = a * ((ap1 - am1 * c) - beta) / a0;
    a1 = -2.0f * (am1 + ap1 * c) / a0;
    a2 = ((ap1 + am1 * c) - beta) / a0;
}

template <>
void Biquad::setHighShelf(float frequency, float amplitude, float rate)
{
    const auto [a, ap1, am1, c, beta] = shelfTerms(frequency, amplitude, rate);
    const float a0 = (ap1 - am1 * c) + beta;
    b0 = a * ((ap1 + am1 * c) + beta) / a0;
    b1 = -(2.0f * a) * (am1 + ap1 * c) / a0;
    b2 = a * ((ap1 + am1 * c) - beta) / a0;
    a1 = 2.0f * (am1 - ap1 * c) / a0;
    a2 = ((ap1 - am1 * c) - beta) / a0;
}
