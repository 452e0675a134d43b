// The VST 3 adapter around the test effect, driven directly: the block path
// it shares with the other formats, the host's transport, program changes
// through the parameter queues, and parameter kinds Grumwell does not have.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PluginIdentity.h"
#include "TestEffect.h"
#include "vst3/Vst3Controller.h"
#include "vst3/Vst3Processor.h"
#include "vst3/Vst3Text.h"

// The VST 3 classes need an identity; the tests here never read it.
const kez::PluginIdentity& kez::pluginIdentity()
{
    static constexpr PluginIdentity identity{
        .name = "Test Effect",
        .vendor = "Kez Test Vendor",
        .version = {1, 2, 34},
        .vst2UniqueId = 0x4B657A54,  // 'KezT'
        .vst3ProcessorId = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        .vst3ControllerId = {{17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}},
        .vst3SubCategories = "Fx",
        .lv2Uri = "urn:kez:test-effect",
        .lv2Classes = nullptr,
        .clapId = "org.example.kez-test-effect",
        .clapFeatures = nullptr,
        .description = "",
        .homepage = "",
        .maintainer = "",
        .licenseUri = "",
    };
    return identity;
}

namespace {

using namespace kez::vst3;
using kez::test::EffectOptions;
using kez::test::TestEffect;

// One queue per changed parameter, one point each.
class Changes final : public IParameterChanges {
public:
    class Queue final : public IParamValueQueue {
    public:
        Queue(ParamID id, double value) : parameter(id), point(value) {}
        tresult queryInterface(const char*, void** object) override
        {
            *object = nullptr;
            return kNoInterface;
        }
        uint32_t addRef() override { return 1; }
        uint32_t release() override { return 1; }
        ParamID getParameterId() override { return parameter; }
        int32_t getPointCount() override { return 1; }
        tresult getPoint(int32_t index, int32_t& offset, ParamValue& value) override
        {
            if (index != 0) return kInvalidArgument;
            offset = 0;
            value = point;
            return kResultOk;
        }
        tresult addPoint(int32_t, ParamValue, int32_t&) override { return kResultFalse; }

        ParamID parameter;
        double point;
    };

    tresult queryInterface(const char*, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getParameterCount() override { return static_cast<int32_t>(queues.size()); }
    IParamValueQueue* getParameterData(int32_t index) override { return &queues.at(static_cast<size_t>(index)); }
    IParamValueQueue* addParameterData(const ParamID&, int32_t&) override { return nullptr; }

    std::vector<Queue> queues;
};

struct Fixture {
    explicit Fixture(const EffectOptions& options = {})
    {
        auto owned = std::make_unique<TestEffect>(options);
        effect = owned.get();
        processor = Processor::create(std::move(owned));
    }
    ~Fixture() { processor->release(); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    tresult process(float** inputs, float** outputs, int32_t frames, Changes* changes = nullptr,
                    ProcessContext* context = nullptr)
    {
        AudioBusBuffers in{};
        in.numChannels = 2;
        in.channelBuffers32 = inputs;
        AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = outputs;
        ProcessData data{};
        data.numSamples = frames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = changes;
        data.processContext = context;
        return processor->process(data);
    }

    TestEffect* effect;
    Processor* processor;
};

TEST(Vst3Adapter, BlocksRunTheSharedPathWithTheHostsTransport)
{
    Fixture fx;
    ProcessSetup setup{0, kSample32, 256, 48000.0};
    ASSERT_EQ(fx.processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(fx.processor->setActive(1), kResultOk);
    ASSERT_EQ(fx.effect->prepareCalls.size(), 1u);
    EXPECT_EQ(fx.effect->prepareCalls[0], std::make_pair(48000.0, int32_t{256}));

    std::vector<float> left(64, 0.25f), right(64, -0.5f), outLeft(64, 9.0f), outRight(64, 9.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ProcessContext time{};
    time.state = kContextPlaying | kContextTempoValid | kContextProjectTimeMusicValid | kContextTimeSigValid |
                 kContextBarPositionValid;
    time.projectTimeSamples = 4800;
    time.tempo = 97.0;
    time.projectTimeMusic = 6.5;
    time.barPositionMusic = 4.0;
    time.timeSigNumerator = 7;
    time.timeSigDenominator = 8;
    ASSERT_EQ(fx.process(inputs, outputs, 64, nullptr, &time), kResultOk);
    ASSERT_EQ(fx.effect->blocks.size(), 1u);
    const kez::test::RecordedBlock& first = fx.effect->blocks[0];
    EXPECT_TRUE(first.flushToZero);
    EXPECT_EQ(first.block.numSamples, 64);
    EXPECT_EQ(first.block.sampleRate, 48000.0);
    EXPECT_NE(first.block.events, nullptr);
    EXPECT_EQ(first.block.numEvents, 0);
    EXPECT_TRUE(first.block.hasTransport);
    EXPECT_TRUE(first.block.isPlaying);
    EXPECT_FALSE(first.block.isRecording);
    EXPECT_EQ(first.block.samplePosition, 4800.0);
    EXPECT_EQ(first.block.tempo, 97.0);
    EXPECT_EQ(first.block.ppqPosition, 6.5);
    EXPECT_EQ(first.block.barStartPosition, 4.0);
    EXPECT_EQ(first.block.cycleStart, 0.0) << "no cycle given";
    EXPECT_EQ(first.block.timeSigNumerator, 7);
    EXPECT_EQ(first.block.timeSigDenominator, 8);
    EXPECT_EQ(first.outputsAtStart[0], std::vector<float>(64, 0.0f)) << "separate outputs start silent";
    EXPECT_EQ(outLeft[0], 0.25f) << "the effect's own output";

    // In place and without transport.
    ASSERT_EQ(fx.process(inputs, inputs, 16), kResultOk);
    const kez::test::RecordedBlock& second = fx.effect->blocks[1];
    EXPECT_EQ(second.outputsAtStart[1], std::vector<float>(16, -0.5f)) << "an in-place channel keeps its input";
    EXPECT_FALSE(second.block.hasTransport);
    EXPECT_EQ(second.block.tempo, 120.0);
    EXPECT_EQ(fx.effect->prepareCalls.size(), 1u) << "prepared once";
}

// A program arrives as a change of the program parameter; values beside it
// in the same block land on top of it, and the effect is reset once.
TEST(Vst3Adapter, ProgramChangesResetBeforeTheNextBlock)
{
    Fixture fx;
    fx.processor->setActive(1);
    const int resetsBefore = fx.effect->resets;
    Changes changes;
    const ParamID programId = static_cast<ParamID>(fx.effect->numParameters());
    changes.queues.emplace_back(kez::test::kGain, 0.9);
    changes.queues.emplace_back(programId, 0.0);  // "Init", whose gain is 0.5
    std::vector<float> samples(8, 1.0f);
    float* channels[2] = {samples.data(), samples.data()};
    ASSERT_EQ(fx.process(channels, channels, 8, &changes), kResultOk);
    EXPECT_EQ(fx.effect->resets, resetsBefore + 1);
    EXPECT_EQ(fx.effect->currentProgram(), 0);
    EXPECT_FLOAT_EQ(fx.effect->plainValue(kez::test::kGain), 0.9f);
    EXPECT_FLOAT_EQ(fx.effect->plainValue(kez::test::kSteps), 7.0f) << "from the program";
    ASSERT_EQ(fx.process(channels, channels, 8), kResultOk);
    EXPECT_EQ(fx.effect->resets, resetsBefore + 1) << "once";
}

TEST(Vst3Adapter, AnExceptionInProcessStopsAtTheInterface)
{
    Fixture fx;
    fx.effect->throwInProcess = true;
    std::vector<float> samples(8, 1.0f);
    float* channels[2] = {samples.data(), samples.data()};
    EXPECT_EQ(fx.process(channels, channels, 8), kInternalError);
}

TEST(Vst3Adapter, EveryParameterKindReachesTheHost)
{
    Controller* controller = Controller::create(std::make_unique<TestEffect>(EffectOptions{}));
    struct Row {
        int32_t index;
        int32_t stepCount;
        int32_t flags;
    };
    const Row rows[] = {{kez::test::kGain, 0, kParamCanAutomate},     {kez::test::kActive, 1, kParamCanAutomate},
                        {kez::test::kSteps, 10, kParamCanAutomate},   {kez::test::kMode, 2, kParamCanAutomate},
                        {kez::test::kReversed, 0, 0},                 {kez::test::kFixed, 0, kParamCanAutomate}};
    for (const Row& r : rows) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(r.index, info), kResultOk);
        EXPECT_EQ(info.stepCount, r.stepCount) << r.index;
        EXPECT_EQ(info.flags, r.flags) << r.index;
    }
    EXPECT_EQ(controller->getParameterCount(), kez::test::kNumTestParameters + 1);
    ParameterInfo program{};
    ASSERT_EQ(controller->getParameterInfo(kez::test::kNumTestParameters, program), kResultOk);
    EXPECT_EQ(program.stepCount, kez::test::kNumTestPrograms - 1);

    char16 text[128];
    ASSERT_EQ(controller->getParamStringByValue(kez::test::kCustom, 0.8, text), kResultOk);
    EXPECT_EQ(fromUtf16(text), "High") << "the effect's own text";
    ASSERT_EQ(controller->getParamStringByValue(kez::test::kMode, 0.5, text), kResultOk);
    EXPECT_EQ(fromUtf16(text), "Hard");
    std::u16string fold = u"Fold", nope = u"Nope";
    double normalized = -1.0;
    ASSERT_EQ(controller->getParamValueByString(kez::test::kMode, fold.data(), normalized), kResultOk);
    EXPECT_EQ(normalized, 1.0);
    EXPECT_EQ(controller->getParamValueByString(kez::test::kMode, nope.data(), normalized), kResultFalse);
    EXPECT_EQ(controller->normalizedParamToPlain(kez::test::kSteps, 0.55), 6.0);
    controller->release();

    EffectOptions noPrograms;
    noPrograms.withPrograms = false;
    Controller* plain = Controller::create(std::make_unique<TestEffect>(noPrograms));
    EXPECT_EQ(plain->getParameterCount(), kez::test::kNumTestParameters) << "no program parameter to offer";
    plain->release();
}

TEST(Vst3Adapter, BusesFollowThePluginsChannels)
{
    EffectOptions mono;
    mono.numInputs = mono.numOutputs = 1;
    EXPECT_TRUE(Processor::supports(TestEffect(mono)));
    Fixture fx(mono);
    SpeakerArrangement monoBus = kSpeakerArrMono, stereoBus = kSpeakerArrStereo;
    EXPECT_EQ(fx.processor->setBusArrangements(&monoBus, 1, &monoBus, 1), kResultTrue);
    EXPECT_EQ(fx.processor->setBusArrangements(&stereoBus, 1, &stereoBus, 1), kResultFalse);

    EffectOptions three;
    three.numOutputs = 3;
    EXPECT_FALSE(Processor::supports(TestEffect(three))) << "more channels than a bus of ours carries";
}

}  // namespace
