// The stereo signal the format render tests run through each library: a
// tone with noise and a loud burst, so every stage has something to do;
// how they cut it into host blocks, and compare renders bit for bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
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

// Feeds `in` block by block, the block sizes taken from `sizes` in turn;
// `block(index, inputs, outputs, frames)` renders into the result, which
// starts filled with a value no render writes.
template <typename Block>
Stereo renderInBlocks(const Stereo& in, std::span<const int32_t> sizes, Block&& block)
{
    Stereo input = in;
    const auto total = static_cast<int32_t>(in.left.size());
    Stereo out{std::vector<float>(in.left.size(), 9.0f), std::vector<float>(in.right.size(), 9.0f)};
    int32_t start = 0;
    for (int index = 0; start < total; ++index) {
        const int32_t frames = std::min(sizes[static_cast<size_t>(index) % sizes.size()], total - start);
        const auto at = static_cast<size_t>(start);
        float* inputs[2] = {input.left.data() + at, input.right.data() + at};
        float* outputs[2] = {out.left.data() + at, out.right.data() + at};
        block(index, inputs, outputs, frames);
        start += frames;
    }
    return out;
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

}  // namespace testsignal
