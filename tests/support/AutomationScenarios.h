// Automation as hosts stamp it inside their blocks, the same for every
// format's render tests: the shared test signal cut into uneven blocks,
// scenarios of parameter changes landing anywhere in them, and the VST 2.4
// library driven as a host with sample-accurate automation drives it,
// shorter blocks with the change between them at each change's frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "GrumwellParameters.h"
#include "StereoTestSignal.h"

namespace automation {

using enum grumwell::ParameterIndex;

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

// A change and where it lands: `frame` counts from the block's start, or
// from its end when negative (-1 is the last frame). A frame past the block
// is sent as is; the plug-in takes it as the last frame.
struct Change {
    int block;
    int32_t frame;
    uint32_t id;
    double plain;
};

struct Scenario {
    const char* name;
    std::vector<Change> changes;
};

// Blocks run 1, 77, 512, 300, 1024, 129 frames, over and over: block 4 has
// 1024 frames, block 12 one.
inline const Scenario kScenarios[] = {
    {"Steady", {}},
    {"AtFirstFrame",
     {{3, 0, kVolume, -7.5}, {3, 0, kCutoff, 2400.0}, {8, 0, kFilterOn, 1.0}, {14, 0, kTube, 81.0},
      {20, 0, kCompOn, 0.0}, {26, 0, kCompOn, 1.0}}},
    {"MidBlock",
     {{2, 256, kMix, 55.0}, {4, 500, kRes, 60.0}, {9, 150, kAmount, 90.0}, {16, 640, kPhat, 1.0},
      {21, 38, kDistOn, 0.0}, {27, 200, kVolume, 99.0}}},
    {"AtLastFrame",
     {{1, -1, kVolume, 6.0}, {2, -1, kFilterOn, 1.0}, {7, -1, kMech, 64.0}, {10, -1, kCutoff, 300.0},
      {12, -1, kRes, 40.0}, {22, -1, kMasterOn, 0.0}, {28, -1, kMasterOn, 1.0}}},
    {"SeveralPerBlock",
     {{4, 0, kCutoff, 900.0}, {4, 100, kFilterOn, 1.0}, {4, 333, kCutoff, 5000.0}, {4, 700, kCompOn, 0.0},
      {4, -1, kMix, 40.0}, {10, 10, kTube, 30.0}, {10, 40, kTube, 70.0}, {10, 250, kDistOn, 0.0},
      {10, 251, kMech, 20.0}}},
    {"SameFrame",
     {{5, 64, kVolume, -12.0}, {5, 64, kVolume, 3.0}, {5, 64, kPhat, 1.0}, {5, 64, kAmount, 75.0},
      {17, 0, kRes, 95.0}, {17, 0, kCutoff, 1500.0}, {17, 0, kFilterOn, 1.0}}},
    {"BeyondTheBlock",
     {{2, 5000, kCutoff, 700.0}, {2, 5000, kFilterOn, 1.0}, {6, 3, kMix, 20.0}, {9, 2000, kVolume, -20.0}}},
};

struct Timed {
    uint32_t frame;
    const Change* change;
};

// The block's changes in time order, those at one frame in the order given.
inline std::vector<Timed> changesIn(const Scenario& scenario, int block, int32_t frames)
{
    std::vector<Timed> out;
    for (const Change& c : scenario.changes)
        if (c.block == block) out.push_back({static_cast<uint32_t>(c.frame < 0 ? frames + c.frame : c.frame), &c});
    std::stable_sort(out.begin(), out.end(), [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
    return out;
}

// The scenario through a VST 2.4 instance (`process(inputs, outputs,
// frames)`, `setPlain(id, plain)`), started and holding its program: each
// block split at its changes' frames, a change past the block made before
// its last frame.
template <typename Vst2>
Stereo renderSplitAtChanges(Vst2& vst2, const Scenario& scenario)
{
    return inBlocks([&](int index, float** inputs, float** outputs, int32_t frames) {
        int32_t done = 0;
        const auto renderTo = [&](int32_t end) {
            if (end <= done) return;
            float* in[2] = {inputs[0] + done, inputs[1] + done};
            float* out[2] = {outputs[0] + done, outputs[1] + done};
            vst2.process(in, out, end - done);
            done = end;
        };
        for (const Timed& t : changesIn(scenario, index, frames)) {
            renderTo(std::min(static_cast<int32_t>(t.frame), frames - 1));
            vst2.setPlain(t.change->id, t.change->plain);
        }
        renderTo(frames);
    });
}

// What a test program's comparisons covered, printed when it ends so that
// a run's log states how much was compared on that build.
struct Tally : testing::Environment {
    explicit Tally(const char* subject) : what(subject) {}
    void TearDown() override
    {
        std::printf("%s: %ld renders, %ld samples compared, %ld samples differ\n", what, renders, samples, differing);
    }
    const char* what;
    long renders = 0;
    long samples = 0;
    long differing = 0;
};

// A tally registered with the test program, which owns it.
inline Tally* addTally(const char* what)
{
    return static_cast<Tally*>(testing::AddGlobalTestEnvironment(new Tally(what)));
}

}  // namespace automation
