// Buses, arrangements, sample sizes and set-up as a host negotiates them:
// one stereo bus each way, 32-bit float only; everything else is refused and
// leaves the plug-in as it was.
#include <cmath>

#include "Vst3Fixture.h"

namespace {

using namespace vst3test;

// kAudio and kIn are both 0, and kEvent and kOut both 1, so swapped arguments still compile and
// may even pass. Bus counts and bus infos take the media type first and then the direction;
// arrangements take the direction alone.
constexpr int32_t kAudio = 0, kEvent = 1, kIn = 0, kOut = 1;

TEST(Vst3Buses, OneStereoBusEachWayActiveByDefault)
{
    // Never started: a host asks about buses before it sets up processing, so the answers must not
    // depend on start().
    Instance fx(bundle());
    EXPECT_EQ(call<int32_t>(fx.component, slot::getBusCount, kAudio, kIn), 1);
    EXPECT_EQ(call<int32_t>(fx.component, slot::getBusCount, kAudio, kOut), 1);
    EXPECT_EQ(call<int32_t>(fx.component, slot::getBusCount, kEvent, kIn), 0);
    EXPECT_EQ(call<int32_t>(fx.component, slot::getBusCount, kEvent, kOut), 0);
    for (int32_t direction : {kIn, kOut}) {
        // Cleared for each direction. The name, the channel count and the flags are expected to be
        // nonzero or non-empty, so a call that returned success without filling the struct would
        // show there.
        BusInfo info{};
        ASSERT_EQ(call<tresult>(fx.component, slot::getBusInfo, kAudio, direction, 0, &info), kResultOk);
        EXPECT_EQ(info.mediaType, kAudio);
        EXPECT_EQ(info.direction, direction);
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_EQ(ascii(info.name), direction == kIn ? "Stereo In" : "Stereo Out");
        EXPECT_EQ(info.busType, 0) << "main";
        EXPECT_EQ(info.flags, 1u) << "active by default";
        uint64_t arrangement = 0;
        ASSERT_EQ(call<tresult>(fx.processor, slot::getBusArrangement, direction, 0, &arrangement), kResultOk);
        EXPECT_EQ(arrangement, kStereo);
        // Index 1 is one past the single audio bus, and event index 0 is already past the end
        // because that count is 0.
        EXPECT_EQ(call<tresult>(fx.component, slot::getBusInfo, kAudio, direction, 1, &info), kInvalidArgument);
        EXPECT_EQ(call<tresult>(fx.component, slot::getBusInfo, kEvent, direction, 0, &info), kInvalidArgument);
    }
    EXPECT_EQ(call<uint32_t>(fx.processor, slot::getLatencySamples), 0u);
    EXPECT_EQ(call<uint32_t>(fx.processor, slot::getTailSamples), 0u);
}

TEST(Vst3Buses, OnlyStereoIsAccepted)
{
    // One instance goes through every case, so the stereo accepted first is what each later
    // refusal has to leave in place.
    Instance fx(bundle());
    struct Case {
        const char* what;
        std::vector<uint64_t> inputs, outputs;
        tresult expected;
    };
    const Case cases[] = {
        {"stereo", {kStereo}, {kStereo}, kResultTrue},
        {"mono", {kMono}, {kMono}, kResultFalse},
        {"stereo in, mono out", {kStereo}, {kMono}, kResultFalse},
        {"mono in, stereo out", {kMono}, {kStereo}, kResultFalse},
        {"5.1", {0x3F}, {0x3F}, kResultFalse},
        {"empty", {0}, {0}, kResultFalse},
        {"a side-chain bus", {kStereo, kStereo}, {kStereo}, kResultFalse},
        {"no buses", {}, {}, kResultFalse},
    };
    for (const Case& c : cases) {
        // The cases are const and the call gets mutable pointers, hence the copies. With "no
        // buses" both counts are 0 and data() may be null.
        std::vector<uint64_t> in = c.inputs, out = c.outputs;
        EXPECT_EQ(call<tresult>(fx.processor, slot::setBusArrangements, in.data(), static_cast<int32_t>(in.size()),
                                out.data(), static_cast<int32_t>(out.size())),
                  c.expected)
            << c.what;
        for (int32_t direction : {kIn, kOut}) {
            // The call's result is not checked: kept starts at 0, so a failed read shows up as a
            // mismatch with kStereo.
            uint64_t kept = 0;
            call<tresult>(fx.processor, slot::getBusArrangement, direction, 0, &kept);
            EXPECT_EQ(kept, kStereo) << c.what;
        }
    }
}

TEST(Vst3Buses, OnlyThirtyTwoBitSamples)
{
    Instance fx(bundle());
    EXPECT_EQ(call<tresult>(fx.processor, slot::canProcessSampleSize, 0), kResultTrue);
    EXPECT_EQ(call<tresult>(fx.processor, slot::canProcessSampleSize, 1), kResultFalse);
    // The second field is the sample size, in the same code canProcessSampleSize takes: 0 for
    // 32-bit, 1 for 64-bit. Rate and block length are ordinary, which leaves the size as the
    // reason to refuse.
    ProcessSetup doubles{0, 1, 512, 48000.0};
    EXPECT_EQ(call<tresult>(fx.processor, slot::setupProcessing, &doubles), kResultFalse);

    // Started in the ordinary way first, so the refusal below comes from the sample size and not
    // from missing set-up.
    fx.start(48000.0, 64);
    // A block of doubles is refused and touches no buffer.
    std::vector<double> left(64, 0.5), right(64, 0.5), outLeft(64, 7.0), outRight(64, 7.0);
    double* in[2] = {left.data(), right.data()};
    double* out[2] = {outLeft.data(), outRight.data()};
    AudioBusBuffers inputs{}, outputs{};
    inputs.numChannels = outputs.numChannels = 2;
    // In the VST 3 interface the 32-bit and 64-bit channel pointers share a union, so
    // symbolicSampleSize alone tells the processor how to read them.
    inputs.channelBuffers64 = in;
    outputs.channelBuffers64 = out;
    ProcessData data{};
    data.symbolicSampleSize = 1;
    data.numSamples = 64;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputs;
    data.outputs = &outputs;
    EXPECT_NE(call<tresult>(fx.processor, slot::process, &data), kResultOk);
    // The outputs held 7.0 and the inputs 0.5, so clearing the outputs or copying the input
    // through would both be noticed.
    EXPECT_EQ(outLeft, std::vector<double>(64, 7.0));
    EXPECT_EQ(outRight, std::vector<double>(64, 7.0));
}

TEST(Vst3Buses, UnusableSampleRatesAreRefused)
{
    Instance fx(bundle());
    // NaN compares false with everything, so a range check of the form "below the minimum or above
    // the maximum" would let it through. Infinity and 1e12 test the upper end, the others the
    // lower.
    for (double rate : {0.0, -44100.0, 500.0, 1e12, std::nan(""), HUGE_VAL}) {
        ProcessSetup setup{0, 0, 512, rate};
        EXPECT_EQ(call<tresult>(fx.processor, slot::setupProcessing, &setup), kInvalidArgument) << rate;
    }
    ProcessSetup usable{0, 0, 512, 96000.0};
    // The same instance takes a usable rate after all the refusals, so none of them leaves it
    // stuck.
    EXPECT_EQ(call<tresult>(fx.processor, slot::setupProcessing, &usable), kResultOk);
}

// An inactive bus may come without sample pointers: its channels count as
// silent inputs, or as outputs nobody reads.
TEST(Vst3Buses, MissingChannelsAreSilence)
{
    Instance fx(bundle());
    fx.start(48000.0, 128);
    std::vector<float> silence(128, 0.0f), outLeft(128, 9.0f), outRight(128, 9.0f);
    float* zeros[2] = {silence.data(), silence.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ASSERT_EQ(fx.process(zeros, outputs, 128), kResultOk);
    // Copied now because outLeft is refilled and used again for the second render.
    const std::vector<float> fromSilence = outLeft;

    // A fresh instance starts from the same state as the first, so the two renders can be compared
    // exactly, with nothing carried over from the earlier block.
    Instance other(bundle());
    other.start(48000.0, 128);
    // Without the refill, a block that wrote nothing would still hold the first render and pass as
    // equal.
    std::fill(outLeft.begin(), outLeft.end(), 9.0f);
    float* none[2] = {nullptr, nullptr};
    ASSERT_EQ(other.process(none, outputs, 128), kResultOk);
    EXPECT_EQ(outLeft, fromSilence);
    // No input array at all and no output channels: there is no sample to look at, so the returned
    // status is the whole check.
    ASSERT_EQ(other.process(nullptr, none, 128), kResultOk);
}

}  // namespace
