// The stereo test signal the CLAP renders run on, the uneven blocks they are
// cut into, and sample-exact comparison.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace claptest {

inline constexpr double kSampleRate = 44100.0;
inline constexpr uint32_t kMaxBlock = 1024;
inline constexpr int32_t kFrames = 22050;
// Uneven blocks, so block boundaries fall differently through the signal.
inline constexpr int32_t kBlockSizes[] = {1, 77, 512, 300, 1024, 129};

struct Stereo {
    std::vector<float> left, right;
};

// A tone with noise and a loud burst: every stage has something to do.
inline Stereo testSignal()
{
    Stereo s{std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
    for (int32_t i = 0; i < kFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSampleRate);
        const float burst = (i / 4000) % 2 == 1 ? 1.6f : 0.4f;
        s.left[static_cast<size_t>(i)] = burst * std::sin(6.2831853f * 110.0f * t) + noise(rng);
        s.right[static_cast<size_t>(i)] = burst * std::sin(6.2831853f * 173.0f * t) + noise(rng);
    }
    return s;
}

// Feeds the test signal block by block; `block(index, inputs, outputs,
// frames)` renders into `out`, which starts filled with a value no render
// writes.
template <typename Block>
Stereo inBlocks(Block&& block)
{
    Stereo input = testSignal();
    Stereo out{std::vector<float>(kFrames, 9.0f), std::vector<float>(kFrames, 9.0f)};
    int32_t start = 0;
    for (int index = 0; start < kFrames; ++index) {
        const int32_t frames = std::min(kBlockSizes[index % std::size(kBlockSizes)], kFrames - start);
        const auto at = static_cast<size_t>(start);
        float* inputs[2] = {input.left.data() + at, input.right.data() + at};
        float* outputs[2] = {out.left.data() + at, out.right.data() + at};
        block(index, inputs, outputs, frames);
        start += frames;
    }
    return out;
}

inline double rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

// Samples whose bits differ, and where the first one is.
struct Difference {
    size_t count = 0;
    size_t first = 0;
};

inline Difference compare(const std::vector<float>& a, const std::vector<float>& b)
{
    Difference d;
    d.first = std::max(a.size(), b.size());
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size() && i < b.size() && std::memcmp(&a[i], &b[i], sizeof(float)) == 0) continue;
        if (d.count++ == 0) d.first = i;
    }
    return d;
}

inline bool bitEqual(const Stereo& a, const Stereo& b)
{
    return compare(a.left, b.left).count == 0 && compare(a.right, b.right).count == 0;
}

}  // namespace claptest
