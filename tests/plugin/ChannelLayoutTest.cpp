// Hosts that pass fewer channels than declared, or share buffers between
// inputs and outputs.
#include <memory>
#include <random>

#include "TestHost.h"

namespace {

using namespace host;

// Every stage running, so that any state a layout fails to advance shows.
std::unique_ptr<Instance> busyInstance()
{
    return open({{kTube, "60"}, {kMech, "40"}, {kFilterOn, "1"}, {kCutoff, "3000"}, {kRes, "50"},
                 {kAmount, "80"}, {kPhat, "1"}, {kMix, "90"}});
}

// A quiet left and a loud right channel: the right one drives the shared
// compressor gain.
Stereo signal(size_t frames, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    Stereo s = Stereo::constant(frames, 0.0f, 0.0f);
    for (size_t i = 0; i < frames; ++i) s.left[i] = 0.05f * dist(rng), s.right[i] = 0.9f * dist(rng);
    return s;
}

constexpr int32_t kFrames = 256;

TEST(ChannelLayout, MissingInputChannelsReadAsSilence)
{
    Stereo in = signal(kFrames, 1);
    const Stereo silentRight{in.left, std::vector<float>(kFrames, 0.0f)};

    auto reference = busyInstance();
    auto oneInput = busyInstance();
    auto noInputs = busyInstance();
    for (int block = 0; block < 4; ++block) {
        SCOPED_TRACE(block);
        const Stereo expected = reference->process(silentRight);

        Stereo out = Stereo::constant(kFrames, 7.0f, 7.0f);
        float* inputs[2] = {in.left.data(), nullptr};
        float* outputs[2] = {out.left.data(), out.right.data()};
        oneInput->processRaw(inputs, outputs, kFrames);
        EXPECT_EQ(out.left, expected.left);
        EXPECT_EQ(out.right, std::vector<float>(kFrames, 0.0f));

        Stereo none = Stereo::constant(kFrames, 7.0f, 7.0f);
        float* noneOutputs[2] = {none.left.data(), none.right.data()};
        noInputs->processRaw(nullptr, noneOutputs, kFrames);
        EXPECT_EQ(none.left, std::vector<float>(kFrames, 0.0f));
        EXPECT_EQ(none.right, std::vector<float>(kFrames, 0.0f));
    }
}

// A missing output is not written, but its channel still runs: its filters
// advance and it still feeds the shared compressor.
TEST(ChannelLayout, MissingOutputsAreSkippedWhileTheChainRuns)
{
    struct Case {
        const char* name;
        bool outputArray, left, right;
    };
    const Case cases[] = {
        {"left only", true, true, false},
        {"right only", true, false, true},
        {"neither", true, false, false},
        {"no output array", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reference = busyInstance();
        auto partial = busyInstance();
        for (int block = 0; block < 3; ++block) {
            Stereo in = signal(kFrames, 10 + block);
            const Stereo expected = reference->process(in);

            Stereo out = Stereo::constant(kFrames, 7.0f, 7.0f);
            float* outputs[2] = {c.left ? out.left.data() : nullptr, c.right ? out.right.data() : nullptr};
            float* inputs[2] = {in.left.data(), in.right.data()};
            partial->processRaw(inputs, c.outputArray ? outputs : nullptr, kFrames);
            EXPECT_EQ(out.left, c.left ? expected.left : std::vector<float>(kFrames, 7.0f));
            EXPECT_EQ(out.right, c.right ? expected.right : std::vector<float>(kFrames, 7.0f));
        }
        // Back to both outputs: the state went on as if they had been there.
        Stereo in = signal(kFrames, 99);
        const Stereo expected = reference->process(in);
        const Stereo out = partial->process(in);
        EXPECT_EQ(out.left, expected.left);
        EXPECT_EQ(out.right, expected.right);
    }
}

// Both samples of a frame are read before either is written, so outputs may
// share memory with inputs, also crosswise; with every stage running and with
// none, where the output stage works alone.
TEST(ChannelLayout, InPlaceProcessingMatchesSeparateBuffers)
{
    struct Case {
        const char* name;
        bool busy;
        bool crossed;
    };
    const Case cases[] = {
        {"busy, outputs on their own inputs", true, false},
        {"busy, outputs swapped onto the inputs", true, true},
        {"idle, outputs on their own inputs", false, false},
        {"idle, outputs swapped onto the inputs", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reference = c.busy ? busyInstance() : open({});
        auto inPlace = c.busy ? busyInstance() : open({});
        for (int block = 0; block < 3; ++block) {
            Stereo buffers = signal(kFrames, 20 + block);
            const Stereo expected = reference->process(buffers);
            float* inputs[2] = {buffers.left.data(), buffers.right.data()};
            float* outputs[2] = {c.crossed ? buffers.right.data() : buffers.left.data(),
                                 c.crossed ? buffers.left.data() : buffers.right.data()};
            inPlace->processRaw(inputs, outputs, kFrames);
            EXPECT_EQ(c.crossed ? buffers.right : buffers.left, expected.left);
            EXPECT_EQ(c.crossed ? buffers.left : buffers.right, expected.right);
        }
    }
}

}  // namespace
