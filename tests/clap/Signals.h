// The uneven blocks the CLAP renders cut the shared test signal into, and
// sample-exact comparison.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../support/StereoTestSignal.h"

namespace claptest {

inline constexpr double kSampleRate = 44100.0;
inline constexpr uint32_t kMaxBlock = 1024;
inline constexpr int32_t kFrames = 22050;
// Uneven blocks, so block boundaries fall differently through the signal.
inline constexpr int32_t kBlockSizes[] = {1, 77, 512, 300, 1024, 129};

using testsignal::rms;
using testsignal::Stereo;

// Feeds the test signal block by block; `block(index, inputs, outputs,
// frames)` renders into `out`, which starts filled with a value no render
// writes.
template <typename Block>
Stereo inBlocks(Block&& block)
{
    Stereo input = testsignal::testSignal(kFrames, kSampleRate);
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
