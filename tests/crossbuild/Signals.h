// Test signals that every build generates bit for bit alike: single precision
// with only + - * / and comparisons, no math library and no std::
// distributions, whose results may differ between builds.
#pragma once

#include <cstdint>
#include <vector>

namespace corpus {

// xorshift32; never seeded with 0.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed != 0 ? seed : 0x9E3779B9u) {}
    uint32_t nextBits();
    // Uniform in [-1, 1).
    float next();

private:
    uint32_t state;
};

// sin(2·pi·turns) for turns in [0, 1).
float sineOfTurns(float turns);

// exp(x) for |x| well below 1, in double: a ratio that every build derives
// identically.
double smallExp(double x);

enum class Signal { Impulse, Sine, LogSweep, Noise, Drums, Hot };
inline constexpr Signal kAllSignals[] = {Signal::Impulse, Signal::Sine, Signal::LogSweep,
                                         Signal::Noise,   Signal::Drums, Signal::Hot};
const char* signalName(Signal signal);

struct StereoSignal {
    std::vector<float> left;
    std::vector<float> right;
};

StereoSignal generate(Signal signal, int32_t sampleRate, int32_t frames);

// FNV-1a over the bit patterns, so a NaN hashes like any other value.
uint64_t hashSamples(const std::vector<float>& samples, uint64_t hash = 0xCBF29CE484222325ull);

}  // namespace corpus
