// The VST 3 bundle computes exactly what the VST 2.4 library computes: every
// factory program, with automation, through both libraries as hosts load
// them, compared bit for bit.
#include <cstring>

#include "../support/StereoTestSignal.h"
#include "PluginLibrary.h"
#include "Vst3Fixture.h"

namespace {

using namespace vst3test;

constexpr double kSampleRate = 44100.0;
constexpr int32_t kMaxBlock = 1024;
constexpr int32_t kFrames = 22050;
// Uneven blocks, so block boundaries fall differently through the signal.
constexpr int32_t kBlockSizes[] = {512, 77, 1, 300, 1024, 129};

using testsignal::compare;
using testsignal::Difference;
using testsignal::rms;
using testsignal::Stereo;

Stereo testSignal() { return testsignal::testSignal(kFrames, kSampleRate); }

// Host-side changes before chosen blocks, as normalized values.
struct Automation {
    int block;
    uint32_t id;
    float value;
};
const Automation kAutomation[] = {
    {9, kVolume, 0.3f}, {9, kCutoff, 0.4f}, {15, kTube, 0.8f}, {15, kFilterOn, 1.0f},
    {21, kCompOn, 0.0f}, {26, kMix, 0.55f}, {26, kAmount, 0.9f}, {31, kPhat, 1.0f},
};

intptr_t vst2Host(kez::vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kez::vst::audioMasterVersion ? 2400 : 0;
}

template <typename Block>
void inBlocks(const Stereo& in, Stereo& out, Block&& block)
{
    out = testsignal::renderInBlocks(in, kBlockSizes, block);
}

// Where a program chosen while playing takes over, between two blocks.
constexpr int kSwitchBlock = 12;
constexpr int32_t kNoSwitch = -1;

Stereo renderVst2(int32_t program, bool automate, int32_t switchTo = kNoSwitch)
{
    const host::PluginLibrary library(GRUMWELL_LIBRARY);
    kez::vst::AEffect* effect = library.open(vst2Host);
    EXPECT_NE(effect, nullptr);
    host::start(effect, static_cast<float>(kSampleRate), kMaxBlock, program);
    Stereo out;
    inBlocks(testSignal(), out, [&](int index, float** inputs, float** outputs, int32_t frames) {
        if (index == kSwitchBlock && switchTo != kNoSwitch)
            host::dispatch(effect, kez::vst::effSetProgram, 0, switchTo);
        if (automate)
            for (const Automation& a : kAutomation)
                if (a.block == index) effect->setParameter(effect, static_cast<int32_t>(a.id), a.value);
        effect->processReplacing(effect, inputs, outputs, frames);
    });
    host::stop(effect);
    return out;
}

// A program arrives as a host sends a preset choice: to the controller,
// and as a change of the program parameter in the next block.
Stereo renderVst3(int32_t program, bool automate, int32_t switchTo = kNoSwitch)
{
    Instance fx(bundle());
    fx.start(kSampleRate, kMaxBlock);
    const auto choose = [&fx](int32_t chosen) {
        const double choice = chosen / 5.0;
        EXPECT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, uint32_t{kProgram}, choice), kResultOk);
        return choice;
    };
    const double choice = choose(program);
    HostParameterChanges changes;
    ProcessContext time{};
    time.state = 0x2 | 0x400;  // playing, tempo valid
    time.sampleRate = kSampleRate;
    time.tempo = 128.0;
    Stereo out;
    inBlocks(testSignal(), out, [&](int index, float** inputs, float** outputs, int32_t frames) {
        changes.clear();
        if (index == 0) changes.add(kProgram, 0, choice);
        if (index == kSwitchBlock && switchTo != kNoSwitch) changes.add(kProgram, 0, choose(switchTo));
        if (automate)
            for (const Automation& a : kAutomation)
                if (a.block == index) changes.add(a.id, 0, static_cast<double>(a.value));
        EXPECT_EQ(fx.process(inputs, outputs, frames, &changes, &time), kResultOk);
        time.projectTimeSamples += frames;
    });
    return out;
}

class RenderTest : public testing::TestWithParam<std::tuple<int32_t, bool>> {};

TEST_P(RenderTest, EqualsTheVst2LibraryBitForBit)
{
    const auto [program, automate] = GetParam();
    const Stereo vst2 = renderVst2(program, automate);
    const Stereo vst3 = renderVst3(program, automate);
    ASSERT_GT(rms(vst2.left), 0.05);
    ASSERT_GT(rms(vst2.right), 0.05);
    const Difference left = compare(vst2.left, vst3.left), right = compare(vst2.right, vst3.right);
    EXPECT_EQ(left.count, 0u) << "left differs from frame " << left.first;
    EXPECT_EQ(right.count, 0u) << "right differs from frame " << right.first;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, RenderTest,
                         testing::Combine(testing::Range(0, 6), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int32_t, bool>>& case_) {
                             return "Program" + std::to_string(std::get<0>(case_.param)) +
                                    (std::get<1>(case_.param) ? "Automated" : "");
                         });

// A program chosen while playing loads its values and resets the effect at
// the same point of the signal as a VST 2.4 program change does.
class ProgramSwitchTest : public testing::TestWithParam<int32_t> {};

TEST_P(ProgramSwitchTest, EqualsAVst2ProgramChangeBitForBit)
{
    const int32_t program = GetParam(), before = (GetParam() + 3) % 6;
    const Stereo vst2 = renderVst2(before, false, program);
    const Stereo vst3 = renderVst3(before, false, program);
    const Difference left = compare(vst2.left, vst3.left), right = compare(vst2.right, vst3.right);
    EXPECT_EQ(left.count, 0u) << "left differs from frame " << left.first;
    EXPECT_EQ(right.count, 0u) << "right differs from frame " << right.first;
    EXPECT_FALSE(testsignal::bitEqual(vst3, renderVst3(before, false))) << "the switch changed nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramSwitchTest, testing::Range(0, 6),
                         [](const testing::TestParamInfo<int32_t>& case_) {
                             return "To" + std::to_string(case_.param);
                         });

// The renders above only prove something if programs sound different.
TEST(RenderTest, ProgramsDiffer)
{
    EXPECT_NE(compare(renderVst3(2, false).left, renderVst3(5, false).left).count, 0u);
}

// Hosts may process in place: input and output pointers the same.
TEST(RenderTest, InPlaceEqualsSeparateBuffers)
{
    Stereo separate, inPlace;
    for (Stereo* out : {&separate, &inPlace}) {
        Instance fx(bundle());
        fx.start(kSampleRate, kMaxBlock);
        HostParameterChanges changes;
        const bool sameBuffers = out == &inPlace;
        inBlocks(testSignal(), *out, [&](int index, float** inputs, float** outputs, int32_t frames) {
            changes.clear();
            if (index == 0) changes.add(kProgram, 0, 0.8);
            if (sameBuffers) {
                std::memcpy(outputs[0], inputs[0], sizeof(float) * static_cast<size_t>(frames));
                std::memcpy(outputs[1], inputs[1], sizeof(float) * static_cast<size_t>(frames));
                EXPECT_EQ(fx.process(outputs, outputs, frames, &changes), kResultOk);
            } else {
                EXPECT_EQ(fx.process(inputs, outputs, frames, &changes), kResultOk);
            }
        });
    }
    EXPECT_EQ(compare(separate.left, inPlace.left).count, 0u);
    EXPECT_EQ(compare(separate.right, inPlace.right).count, 0u);
}

}  // namespace
