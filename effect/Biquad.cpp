/*
 * Computes the coefficients of low and high shelving sections. Both designs take their shared
 * trigonometry from shelfTerms and then form their own numerator and denominator. Dividing by a0
 * here spares BiquadOf::process that division on each sample.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>

#include "DesignLimits.h"

namespace {

struct ShelfTerms {
    float a, ap1, am1, c, beta;
};

ShelfTerms shelfTerms(float frequency, float amplitude, float rate)
{
    // At 44100 Hz the cap is 21609 Hz; the 1 Hz floor keeps w above zero.
    float f = std::min(frequency, kHighestDesignShareOfRate * rate);
    if (f < 1.0f) f = 1.0f;
    const float w = 2.0f * kPi * f / rate;
    const float c = std::cos(w);
    const float s = std::sin(w);
    // 2·sqrt(A)·alpha with alpha = sin(w) / (2·Q) and Q = 0.7.
    const float beta = (s / 1.4f) * (2.0f * std::sqrt(amplitude));
    return {amplitude, amplitude + 1.0f, amplitude - 1.0f, c, beta};
}

}  // namespace

// At amplitude 1, am1 is 0 and numerator equals denominator, so the signal passes unchanged.
BiquadCoefficients lowShelf(float frequency, float amplitude, float rate)
{
    const auto [a, ap1, am1, c, beta] = shelfTerms(frequency, amplitude, rate);
    const float a0 = (ap1 + am1 * c) + beta;
    return {a * ((ap1 - am1 * c) + beta) / a0,
            (2.0f * a) * (am1 - ap1 * c) / a0,
            a * ((ap1 - am1 * c) - beta) / a0,
            -2.0f * (am1 + ap1 * c) / a0,
            ((ap1 + am1 * c) - beta) / a0};
}

// Mirrors the low shelf: c changes sign throughout, and b1 and a1 are negated.
BiquadCoefficients highShelf(float frequency, float amplitude, float rate)
{
    const auto [a, ap1, am1, c, beta] = shelfTerms(frequency, amplitude, rate);
    const float a0 = (ap1 - am1 * c) + beta;
    return {a * ((ap1 + am1 * c) + beta) / a0,
            -(2.0f * a) * (am1 + ap1 * c) / a0,
            a * ((ap1 + am1 * c) - beta) / a0,
            2.0f * (am1 - ap1 * c) / a0,
            ((ap1 - am1 * c) - beta) / a0};
}
