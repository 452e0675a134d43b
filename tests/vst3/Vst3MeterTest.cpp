// The gain-reduction meter as a VST 3 host sees it: a read-only parameter
// after the program-change parameter, reported by the processor once per
// block as an output change, and held by the controller as the host passes
// it on. Its readings are checked against the effect's own, taken through
// the framework over the same blocks.
#include <algorithm>
#include <cmath>
#include <memory>

#include "../support/StereoTestSignal.h"
#include "BlockHandOff.h"
#include "PluginFactory.h"
#include "ThreadLocale.h"
#include "Vst3Fixture.h"

namespace {

using namespace vst3test;

constexpr int32_t kCanAutomate = 0x1, kIsReadOnly = 0x2;
constexpr double kSampleRate = 44100.0;
constexpr int32_t kMaxBlock = 1024;
constexpr int32_t kBlockSizes[] = {512, 77, 1, 300, 1024, 129};
constexpr float kMeterRangeDb = 60.0f;

int32_t programNamed(const char* name)
{
    for (int32_t p = 0; p < grumwell::kNumPrograms; ++p)
        if (std::string(grumwell::kPrograms[p].name) == name) return p;
    throw std::runtime_error(std::string("no program ") + name);
}

// A loud tone that the compressor of the heavier programs works on.
testsignal::Stereo loudTone(int32_t frames)
{
    const auto length = static_cast<size_t>(frames);
    testsignal::Stereo s{std::vector<float>(length), std::vector<float>(length)};
    for (int32_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSampleRate);
        s.left[static_cast<size_t>(i)] = 0.95f * std::sin(6.2831853f * 220.0f * t);
        s.right[static_cast<size_t>(i)] = 0.9f * std::sin(6.2831853f * 330.0f * t);
    }
    return s;
}

TEST(Vst3Meter, IsAReadOnlyParameterAfterTheProgramParameter)
{
    Instance fx(bundle());
    ASSERT_EQ(call<int32_t>(fx.controller, slot::getParameterCount), static_cast<int32_t>(kGainReduction) + 1);
    ParameterInfo info{};
    ASSERT_EQ(call<tresult>(fx.controller, slot::getParameterInfo, static_cast<int32_t>(kGainReduction), &info),
              kResultOk);
    EXPECT_EQ(info.id, kGainReduction);
    EXPECT_EQ(ascii(info.title), "Gain Reduction");
    EXPECT_EQ(ascii(info.units), "dB");
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, kIsReadOnly);
    EXPECT_EQ(info.flags & kCanAutomate, 0) << "hosts reject a read-only parameter that automates";
    EXPECT_EQ(paramNormalized(fx, kGainReduction), 0.0) << "nothing measured yet";
}

// Every block brings exactly one point for the meter, at its start, with
// the effect's reading over that block; a block of no frames measures
// nothing and reports nothing.
TEST(Vst3Meter, EveryBlockReportsTheEffectsReading)
{
    const int32_t darkRitual = programNamed("Dark Ritual");
    Instance fx(bundle());
    fx.start(kSampleRate, kMaxBlock);

    // The same effect through the framework alone, as the reference.
    const std::unique_ptr<kez::Plugin> reference(kez::createPlugin());
    reference->setSampleRate(kSampleRate);
    reference->setMaxBlockSize(kMaxBlock);
    reference->setProgram(darkRitual);
    reference->activate();

    HostParameterChanges changes, reported;
    int blocks = 0;
    double deepest = 0.0;
    const auto oneBlock = [&](int index, float** inputs, float** outputs, int32_t frames) {
        SCOPED_TRACE("block " + std::to_string(index));
        changes.clear();
        reported.clear();
        if (index == 0) changes.add(kProgram, 0, darkRitual / 5.0);
        ASSERT_EQ(fx.process(inputs, outputs, frames, &changes, nullptr, &reported), kResultOk);

        std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
        float* referenceOut[2] = {left.data(), right.data()};
        kez::ProcessBlock block;
        block.inputs = inputs;
        block.outputs = referenceOut;
        block.numSamples = frames;
        kez::runBlock(*reference, block);
        reference->publishMeters();

        const HostQueue* meter = reportFor(reported, kGainReduction);
        ASSERT_NE(meter, nullptr);
        ASSERT_EQ(meter->count, 1);
        EXPECT_EQ(meter->offsets[0], 0);
        EXPECT_GE(meter->values[0], 0.0);
        EXPECT_LE(meter->values[0], 1.0);
        EXPECT_EQ(meter->values[0], static_cast<double>(reference->meterValue(0)) / kMeterRangeDb);
        deepest = std::max(deepest, meter->values[0]);
        ++blocks;
    };
    const testsignal::Stereo out = testsignal::renderInBlocks(loudTone(22050), kBlockSizes, oneBlock);
    EXPECT_GT(blocks, 40);
    EXPECT_GT(deepest * kMeterRangeDb, 1.0) << "the compressor works on the tone, and the meter shows it";
    EXPECT_GT(testsignal::rms(out.left), 0.05);

    changes.clear();
    reported.clear();
    ASSERT_EQ(fx.process(nullptr, nullptr, 0, &changes, nullptr, &reported), kResultOk);
    EXPECT_EQ(reportFor(reported, kGainReduction), nullptr);
}

// Hosts pass the processor's output on to the controller, which keeps it
// for its value and shows it in the user's locale.
TEST(Vst3Meter, TheControllerHoldsWhatTheHostPassesOn)
{
    Instance fx(bundle());
    EXPECT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, kGainReduction, 0.25), kResultOk);
    EXPECT_EQ(paramNormalized(fx, kGainReduction), 0.25);
    EXPECT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, kGainReduction, 1.5), kResultOk);
    EXPECT_EQ(paramNormalized(fx, kGainReduction), 1.0);
    EXPECT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, kGainReduction, std::nan("")), kResultOk);
    EXPECT_EQ(paramNormalized(fx, kGainReduction), 1.0) << "a NaN changes nothing";

    EXPECT_EQ(call<double>(fx.controller, slot::normalizedParamToPlain, kGainReduction, 0.5), 30.0);
    EXPECT_DOUBLE_EQ(call<double>(fx.controller, slot::plainParamToNormalized, kGainReduction, 12.0), 0.2);
    EXPECT_EQ(valueText(fx, kGainReduction, 0.25), "15.0");
    EXPECT_EQ(valueText(fx, kGainReduction, 0.0), "0.0");
    EXPECT_EQ(valueText(fx, kGainReduction, 1.0), "60.0");
    std::u16string typed = u"12 dB";
    double normalized = -1.0;
    ASSERT_EQ(call<tresult>(fx.controller, slot::getParamValueByString, kGainReduction, typed.data(), &normalized),
              kResultOk);
    EXPECT_DOUBLE_EQ(normalized, 0.2);
    {
        const host::ThreadLocale german(host::kCommaLocale);
        ASSERT_TRUE(german.available());
        EXPECT_EQ(valueText(fx, kGainReduction, 15.5 / 60.0), "15,5");
    }
    EXPECT_EQ(fx.handler.calls, 0);
}

}  // namespace
