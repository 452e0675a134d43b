// The uneven blocks the CLAP renders cut the shared test signal into.
#pragma once

#include <cstdint>

#include "../support/StereoTestSignal.h"

namespace claptest {

inline constexpr double kSampleRate = 44100.0;
inline constexpr uint32_t kMaxBlock = 1024;
inline constexpr int32_t kFrames = 22050;
// Uneven blocks, so block boundaries fall differently through the signal.
inline constexpr int32_t kBlockSizes[] = {1, 77, 512, 300, 1024, 129};

using testsignal::bitEqual;
using testsignal::compare;
using testsignal::Difference;
using testsignal::rms;
using testsignal::Stereo;

// Feeds the test signal through the blocks above.
template <typename Block>
Stereo inBlocks(Block&& block)
{
    return testsignal::renderInBlocks(testsignal::testSignal(kFrames, kSampleRate), kBlockSizes, block);
}

}  // namespace claptest
