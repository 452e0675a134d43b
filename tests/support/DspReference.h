// Double-precision models of the effect's building blocks, written from the
// textbook formulas rather than from the effect's code. Tests compare the
// single-precision blocks against them with a tolerance.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace reference {

struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    // Direct form I history: the transposed form of the effect is checked
    // against this, so a sign slip in its state update shows.
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Complex response of a section with these coefficients at `hz`.
template <typename Section>
std::complex<double> response(const Section& s, double hz, double rate)
{
    const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * hz / rate);
    const std::complex<double> num = double(s.b0) + double(s.b1) * zInv + double(s.b2) * zInv * zInv;
    const std::complex<double> den = 1.0 + double(s.a1) * zInv + double(s.a2) * zInv * zInv;
    return num / den;
}

enum class Shelf { Low, High };

// Second-order shelving section with Q = 0.7; `amplitude` is 10^(gainDb / 40).
inline Biquad shelf(Shelf shape, double hz, double amplitude, double rate)
{
    const double f = std::max(std::min(hz, 0.49 * rate), 1.0);
    const double w = 2.0 * std::numbers::pi * f / rate;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * 0.7);
    const double beta = 2.0 * std::sqrt(amplitude) * alpha;
    const double A = amplitude;
    Biquad b;
    double a0;
    if (shape == Shelf::Low) {
        a0 = (A + 1) + (A - 1) * c + beta;
        b.b0 = A * ((A + 1) - (A - 1) * c + beta);
        b.b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b.b2 = A * ((A + 1) - (A - 1) * c - beta);
        b.a1 = -2 * ((A - 1) + (A + 1) * c);
        b.a2 = (A + 1) + (A - 1) * c - beta;
    } else {
        a0 = (A + 1) - (A - 1) * c + beta;
        b.b0 = A * ((A + 1) + (A - 1) * c + beta);
        b.b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b.b2 = A * ((A + 1) + (A - 1) * c - beta);
        b.a1 = 2 * ((A - 1) - (A + 1) * c);
        b.a2 = (A + 1) - (A - 1) * c - beta;
    }
    b.b0 /= a0;
    b.b1 /= a0;
    b.b2 /= a0;
    b.a1 /= a0;
    b.a2 /= a0;
    return b;
}

// The [7/6] Pade approximant of tanh with hard limits beyond +-4.97.
inline double fastTanh(double z)
{
    if (z > 4.97) return 1.0;
    if (z < -4.97) return -1.0;
    const double z2 = z * z;
    return z * (135135 + z2 * (17325 + z2 * (378 + z2))) / (135135 + z2 * (62370 + z2 * (3150 + 28 * z2)));
}

inline double mechClip(double v, double u)
{
    if (v >= 1.0) return 1.0;
    if (v <= -1.0) return -1.0;
    return v - 0.15 * u * v * v * v;
}

inline double tubePart(double t, double x)
{
    if (t <= 0.0001) return 0.0;
    return t * (fastTanh((1.0 + 19.0 * t) * x + 0.08 * t) - fastTanh(0.08 * t));
}

// One channel of the saturation stage with its own pair of mech shelves.
struct Saturator {
    Biquad low;
    Biquad high;

    explicit Saturator(double rate)
        : low(shelf(Shelf::Low, 200.0, std::pow(10.0, 5.1 / 40.0), rate)),
          high(shelf(Shelf::High, 4000.0, std::pow(10.0, 6.0 / 40.0), rate))
    {
    }

    double process(double x, double t, double u, bool switchOn = true)
    {
        if (!switchOn || std::max(t, u) <= 0.0001) return x;
        double mech = 0.0;
        if (u > 0.0001) mech = u * mechClip((1.0 + 29.0 * u) * high.process(low.process(x)), u);
        return (std::max(1.0 - (t + u), 0.0) * x + tubePart(t, x) + mech) / std::max(t + u, 1.0);
    }
};

// The trapezoidal state-variable low-pass with its cutoff pre-warped, in
// the form that solves for the band-pass output first.
struct LowPass {
    double g, k;
    double ic1 = 0.0, ic2 = 0.0;

    LowPass(double hz, double resonance, double rate)
        : g(std::tan(std::numbers::pi * hz / rate)), k(2.0 - 1.98 * resonance)
    {
    }

    double process(double x)
    {
        const double band = (ic1 + g * (x - ic2)) / (1.0 + g * (g + k));
        const double low = ic2 + g * band;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
        return low;
    }
};

// Settled gain of the compressor for a steady peak level.
inline double settledCompressorGain(double amount, double level)
{
    const double threshold = std::max(std::pow(10.0, -1.5 * amount), 0.000001);
    const double makeup = std::pow(10.0, 0.6 * amount);
    return makeup * std::pow(std::max(level / threshold, 1.0), 1.0 / (1.0 + 7.0 * amount) - 1.0);
}

}  // namespace reference
