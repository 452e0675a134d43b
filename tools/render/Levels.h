// Peak and RMS of a stream of samples, in dBFS.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {

class Levels {
public:
    void add(const float* samples, int64_t count)
    {
        for (int64_t i = 0; i < count; ++i) {
            const double x = samples[i];
            // Non-finite samples would poison both figures for good.
            if (!std::isfinite(x)) continue;
            peak = std::max(peak, std::abs(x));
            sumOfSquares += x * x;
        }
        samplesSeen += count;
    }

    double peakDb() const { return toDb(peak); }
    double rmsDb() const { return samplesSeen > 0 ? toDb(std::sqrt(sumOfSquares / double(samplesSeen))) : toDb(0.0); }

    // Full scale is 1.0; silence is minus infinity.
    static double toDb(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -INFINITY; }

private:
    double peak = 0.0;
    double sumOfSquares = 0.0;
    int64_t samplesSeen = 0;
};

}  // namespace render
