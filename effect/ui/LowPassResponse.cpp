#include "LowPassResponse.h"

#include <cmath>

#include "LowPassControl.h"
#include "LowPassFilter.h"

namespace grumwell {

LowPassResponse::LowPassResponse(float cutoffControlHz, float resPercent, bool filterOn, float sampleRate)
    : rate(sampleRate)
{
    const float cutoffHz = lowPassCutoffHz(cutoffControlHz, rate);
    const float resonance = lowPassResonance(resPercent);
    active = filterOn && lowPassAudible(cutoffHz, resonance);
    if (!active) return;
    // The filter computes its own clamps and coefficients; taking g and k
    // back from them means the curve follows any change there. Its a1 is
    // 1 / (1 + g (g + k)) and a2 is g a1.
    LowPassFilter filter;
    filter.setRate(rate);
    filter.setCutoff(cutoffHz, resonance);
    const double a1 = filter.a1;
    const double a2 = filter.a2;
    g = a2 / a1;
    k = (1.0 / a1 - 1.0) / g - g;
}

// The trapezoidal filter is the analogue prototype 1 / (s^2 + k s + 1)
// through the bilinear transform, which maps the frequency f to
// s = j tan(pi f / rate) / g.
float LowPassResponse::gainDb(float hz) const
{
    if (!(hz < 0.5f * rate)) return std::nanf("");
    if (!active) return 0.0f;
    const double r = std::tan(3.14159265358979323846 * static_cast<double>(hz) / static_cast<double>(rate)) / g;
    const double real = 1.0 - r * r;
    const double imaginary = k * r;
    return static_cast<float>(-10.0 * std::log10(real * real + imaginary * imaginary));
}

}  // namespace grumwell
