// The stereo signal the format render tests run through each library: a
// tone with noise and a loud burst, so every stage has something to do.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace testsignal {

struct Stereo {
    std::vector<float> left, right;
};

inline Stereo testSignal(int32_t frames, double sampleRate)
{
    Stereo s{std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
    for (int32_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        const float burst = (i / 4000) % 2 == 1 ? 1.6f : 0.4f;
        s.left[static_cast<size_t>(i)] = burst * std::sin(6.2831853f * 110.0f * t) + noise(rng);
        s.right[static_cast<size_t>(i)] = burst * std::sin(6.2831853f * 173.0f * t) + noise(rng);
    }
    return s;
}

inline double rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

}  // namespace testsignal
