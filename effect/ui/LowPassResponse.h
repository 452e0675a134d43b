// The low-pass filter's gain over frequency, as the effect sets the filter
// for given Cutoff, Res and Filter On values. The editor draws this stage
// and no other: it is linear, so its curve is exactly what the effect does
// to every signal, whereas the saturation's mech path lifts lows and highs
// before its clipper and no single curve describes it.
#pragma once

namespace grumwell {

class LowPassResponse {
public:
    // Plain control values, at the sample rate `rate`.
    LowPassResponse(float cutoffControlHz, float resPercent, bool filterOn, float rate);

    // Whether the effect runs the filter at all; where it does not, the
    // gain is 0 dB everywhere.
    bool filters() const { return active; }
    // The gain in dB at `hz`; NaN from Nyquist up, where no signal is.
    float gainDb(float hz) const;

private:
    float rate;
    bool active;
    // The filter's prewarped gain g = tan(pi fc / rate) and damping k,
    // read back from its own coefficients.
    double g = 1.0;
    double k = 2.0;
};

}  // namespace grumwell
