// The VST 3 adapter around the test effect, driven directly: the block path
// it shares with the other formats, the host's transport, program changes
// through the parameter queues, and parameter kinds Grumwell does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "PluginIdentity.h"
#include "TestEffect.h"
#include "vst3/Vst3Controller.h"
#include "vst3/Vst3Parameters.h"
#include "vst3/Vst3Processor.h"
#include "vst3/Vst3Text.h"

// The VST 3 classes need an identity; the tests here never read it.
const kez::PluginIdentity& kez::pluginIdentity()
{
    // The function returns a reference, so the object has to outlive the call; static storage
    // gives it that.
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
    // The reference counts are constant because the test owns these objects by value; a release
    // from the plug-in must not delete them.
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
        // The single point sits at offset 0, so a change made this way applies from the block's
        // first frame. Another index is refused without touching the outputs.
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
    // The pointer goes into the vector and is valid until another queue is added, so tests fill
    // the list before they process.
    IParamValueQueue* getParameterData(int32_t index) override { return &queues.at(static_cast<size_t>(index)); }
    // Returning null is how this list refuses new queues. The meter test passes it as an output
    // list to play a host with no room.
    IParamValueQueue* addParameterData(const ParamID&, int32_t&) override { return nullptr; }

    std::vector<Queue> queues;
};

// Records what the plug-in reports back: a queue per id, its points in order.
class Reported final : public IParameterChanges {
public:
    class Queue final : public IParamValueQueue {
    public:
        explicit Queue(ParamID id) : parameter(id) {}
        tresult queryInterface(const char*, void** object) override
        {
            *object = nullptr;
            return kNoInterface;
        }
        uint32_t addRef() override { return 1; }
        uint32_t release() override { return 1; }
        ParamID getParameterId() override { return parameter; }
        int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
        // The tests read the points member directly, so nothing needs this call to answer.
        tresult getPoint(int32_t, int32_t&, ParamValue&) override { return kNotImplemented; }
        // Points are kept in the order they arrive, without sorting by offset, and index tells the
        // caller where the new one went.
        tresult addPoint(int32_t offset, ParamValue value, int32_t& index) override
        {
            index = static_cast<int32_t>(points.size());
            points.emplace_back(offset, value);
            return kResultOk;
        }

        ParamID parameter;
        std::vector<std::pair<int32_t, double>> points;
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
    // An id seen before gets its existing queue back, so two reports for one parameter end up as
    // two points in one queue, and the number of queues is the number of distinct ids.
    IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i) {
            if (queues[i].parameter == id) {
                index = static_cast<int32_t>(i);
                return &queues[i];
            }
        }
        index = static_cast<int32_t>(queues.size());
        return &queues.emplace_back(id);
    }

    // A deque, because adding at its end leaves the existing elements in place. The plug-in may
    // still hold a pointer to an earlier queue, which a growing vector would invalidate.
    std::deque<Queue> queues;
};

// Owns a processor for the length of a test and keeps a view of the effect inside it, so that a
// test can set the effect up and read what it recorded.
struct Fixture {
    explicit Fixture(const EffectOptions& options = {})
    {
        auto owned = std::make_unique<TestEffect>(options);
        // The plain pointer has to be taken before ownership moves into the processor. It is for
        // looking only and must not be deleted here.
        effect = owned.get();
        processor = Processor::create(std::move(owned));
    }
    ~Fixture() { processor->release(); }
    // A copy would hold the same processor and release it a second time.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Builds one bus of two channels each way, so both arrays must hold two pointers. The change
    // lists and the context may be null, which stands for a host that sends none.
    tresult process(float** inputs, float** outputs, int32_t frames, Changes* changes = nullptr,
                    ProcessContext* context = nullptr, IParameterChanges* reported = nullptr)
    {
        AudioBusBuffers in{};
        in.numChannels = 2;
        in.channelBuffers32 = inputs;
        AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = outputs;
        // Value initialization zeroes every field not set below, so the plug-in does not read
        // leftovers from the stack.
        ProcessData data{};
        data.numSamples = frames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = changes;
        data.outputParameterChanges = reported;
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
    // The setup comes before activation, since its sample rate and largest block are what the
    // effect is prepared with. The count of one shows that the two calls together prepare it once.
    ASSERT_EQ(fx.processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(fx.processor->setActive(1), kResultOk);
    ASSERT_EQ(fx.effect->prepareCalls.size(), 1u);
    EXPECT_EQ(fx.effect->prepareCalls[0], std::make_pair(48000.0, int32_t{256}));

    // The outputs start at 9, so the silence checked below must have been written by the adapter
    // before the effect ran.
    std::vector<float> left(64, 0.25f), right(64, -0.5f), outLeft(64, 9.0f), outRight(64, 9.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ProcessContext time{};
    // Each valid flag vouches for its own fields. The cycle flag is left out, so the effect must
    // see a cycle start of 0, and without the recording flag it must not see recording.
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
    // Recorded while the effect was processing, so it shows the mode was on during the call and
    // not merely around it.
    EXPECT_TRUE(first.flushToZero);
    EXPECT_EQ(first.block.numSamples, 64);
    // The rate comes from the setup; the context's own rate was left at 0.
    EXPECT_EQ(first.block.sampleRate, 48000.0);
    // The event pointer is set even with no events, so an effect can form its range without a null
    // check.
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
    // Without a context the effect gets 120 as its tempo, not the 97 of the block before.
    EXPECT_EQ(second.block.tempo, 120.0);
    EXPECT_EQ(fx.effect->prepareCalls.size(), 1u) << "prepared once";
}

// A program arrives as a change of the program parameter; values beside it
// in the same block land on top of it, and the effect is reset once.
TEST(Vst3Adapter, ProgramChangesResetBeforeTheNextBlock)
{
    Fixture fx;
    fx.processor->setActive(1);
    // Taken after activation, which may reset the effect itself, so the comparison counts the
    // program change alone.
    const int resetsBefore = fx.effect->resets;
    Changes changes;
    // Parameter ids are their indices, and the program parameter takes the next one after the
    // last.
    const ParamID programId = static_cast<ParamID>(fx.effect->numParameters());
    // Queued ahead of the program on purpose. Applied in queue order, the program would overwrite
    // 0.9 with its 0.5; the test passes if the program goes first whatever the order.
    changes.queues.emplace_back(kez::test::kGain, 0.9);
    changes.queues.emplace_back(programId, 0.0);  // "Init", whose gain is 0.5
    std::vector<float> samples(8, 1.0f);
    float* channels[2] = {samples.data(), samples.data()};
    ASSERT_EQ(fx.process(channels, channels, 8, &changes), kResultOk);
    EXPECT_EQ(fx.effect->resets, resetsBefore + 1);
    EXPECT_EQ(fx.effect->currentProgram(), 0);
    EXPECT_FLOAT_EQ(fx.effect->plainValue(kez::test::kGain), 0.9f);
    EXPECT_FLOAT_EQ(fx.effect->plainValue(kez::test::kSteps), 7.0f) << "from the program";
    // A block without changes must not repeat the reset, so the request has to be used up by the
    // block that carried it.
    ASSERT_EQ(fx.process(channels, channels, 8), kResultOk);
    EXPECT_EQ(fx.effect->resets, resetsBefore + 1) << "once";
}

// An exception must not cross the interface into a host that may be built with another compiler.
// The processor catches it and answers with an error code.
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
    // In VST 3 a step count of 0 means continuous and n means n + 1 values, so a switch has 1 and
    // the three modes have 2.
    struct Row {
        int32_t index;
        int32_t stepCount;
        int32_t flags;
    };
    const Row rows[] = {{kez::test::kGain, 0, kParamCanAutomate},     {kez::test::kActive, 1, kParamCanAutomate},
                        {kez::test::kSteps, 10, kParamCanAutomate},   {kez::test::kMode, 2, kParamCanAutomate | kParamIsList},
                        {kez::test::kReversed, 0, 0},                 {kez::test::kFixed, 0, kParamCanAutomate}};
    for (const Row& r : rows) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(r.index, info), kResultOk);
        EXPECT_EQ(info.stepCount, r.stepCount) << r.index;
        EXPECT_EQ(info.flags, r.flags) << r.index;
    }
    // The one extra is the program parameter, which follows the effect's own.
    EXPECT_EQ(controller->getParameterCount(), kez::test::kNumTestParameters + 1);
    ParameterInfo program{};
    ASSERT_EQ(controller->getParameterInfo(kez::test::kNumTestParameters, program), kResultOk);
    EXPECT_EQ(program.stepCount, kez::test::kNumTestPrograms - 1);

    char16 text[128];
    ASSERT_EQ(controller->getParamStringByValue(kez::test::kCustom, 0.8, text), kResultOk);
    EXPECT_EQ(fromUtf16(text), "High") << "the effect's own text";
    // With three modes, 0.5 falls on the middle one; 1.0 is the last, which is what "Fold" gives
    // back below.
    ASSERT_EQ(controller->getParamStringByValue(kez::test::kMode, 0.5, text), kResultOk);
    EXPECT_EQ(fromUtf16(text), "Hard");
    // Held in strings because the interface takes a pointer to non-const text, which a literal
    // would not convert to.
    std::u16string fold = u"Fold", nope = u"Nope";
    double normalized = -1.0;
    ASSERT_EQ(controller->getParamValueByString(kez::test::kMode, fold.data(), normalized), kResultOk);
    EXPECT_EQ(normalized, 1.0);
    EXPECT_EQ(controller->getParamValueByString(kez::test::kMode, nope.data(), normalized), kResultFalse);
    // 0.55 of 10 steps is 5.5, between two values; the answer must be a whole step, here 6, and
    // not the value in between.
    EXPECT_EQ(controller->normalizedParamToPlain(kez::test::kSteps, 0.55), 6.0);
    controller->release();

    EffectOptions noPrograms;
    noPrograms.withPrograms = false;
    Controller* plain = Controller::create(std::make_unique<TestEffect>(noPrograms));
    EXPECT_EQ(plain->getParameterCount(), kez::test::kNumTestParameters) << "no program parameter to offer";
    EXPECT_EQ(plain->getProgramListCount(), 0) << "nor a program list";
    // The root unit is there even without programs, but it must name no program list, or a host
    // would go looking for one.
    UnitInfo root{};
    ASSERT_EQ(plain->getUnitInfo(0, root), kResultOk);
    EXPECT_EQ(root.programListId, kNoProgramListId);
    EXPECT_EQ(plain->getProgramName(kProgramListId, 0, text), kResultFalse);
    plain->release();
}

// A meter is a read-only parameter after the program parameter, or after
// the parameters when there are no programs. Every block reports the
// effect's reading over the meter's range, held within it, at the block's
// start; a block of no frames reads nothing.
TEST(Vst3Adapter, MetersAreReportedOncePerBlockOverTheirRange)
{
    for (const bool withPrograms : {true, false}) {
        SCOPED_TRACE(withPrograms ? "with programs" : "without programs");
        EffectOptions metered;
        metered.withMeter = true;
        metered.withPrograms = withPrograms;
        // The meter's id moves down by one when there is no program parameter, so ids stay without
        // a gap and the count is the meter's id plus one.
        const ParamID meterId = kez::test::kNumTestParameters + (withPrograms ? 1 : 0);

        Controller* controller = Controller::create(std::make_unique<TestEffect>(metered));
        ASSERT_EQ(controller->getParameterCount(), static_cast<int32_t>(meterId) + 1);
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(static_cast<int32_t>(meterId), info), kResultOk);
        EXPECT_EQ(info.id, meterId);
        EXPECT_EQ(fromUtf16(info.title), "Level Out");
        EXPECT_EQ(fromUtf16(info.units), "dB");
        EXPECT_EQ(info.flags, kParamIsReadOnly);
        // The meter runs from -30 to 30 dB, so normalized is (dB + 30) / 60. 0 dB gives 0.5, 0.25
        // gives -15 and 0.1 gives -24, while 45 dB is held at 1.
        EXPECT_EQ(info.defaultNormalizedValue, 0.5) << "0 dB, where the meter starts";
        EXPECT_EQ(controller->getParamNormalized(meterId), 0.5);
        EXPECT_EQ(controller->normalizedParamToPlain(meterId, 0.25), -15.0);
        EXPECT_EQ(controller->plainParamToNormalized(meterId, 45.0), 1.0);
        char16 text[128];
        ASSERT_EQ(controller->getParamStringByValue(meterId, 0.1, text), kResultOk);
        EXPECT_EQ(fromUtf16(text), "-24.0");
        controller->release();

        // The processor gets an effect of its own, separate from the controller's above, as the
        // two halves of a VST 3 plug-in do not share one.
        Fixture fx(metered);
        fx.processor->setActive(1);
        std::vector<float> samples(8, 1.0f);
        float* channels[2] = {samples.data(), samples.data()};
        const float nan = std::nanf("");
        // 15 dB gives 45 / 60 = 0.75 and -6 dB gives 24 / 60 = 0.4. 99 is held at the top. NaN
        // compares false with both limits, so it needs a rule of its own and is reported as 0.
        const std::pair<float, double> readings[] = {
            {15.0f, 0.75}, {-30.0f, 0.0}, {99.0f, 1.0}, {nan, 0.0}, {-6.0f, 0.4},
        };
        for (const auto& [reading, normalized] : readings) {
            fx.effect->meterReading = reading;
            // A fresh list for each reading, so that one queue with one point means one report per
            // block and not a sum over the loop.
            Reported reported;
            ASSERT_EQ(fx.process(channels, channels, 8, nullptr, nullptr, &reported), kResultOk);
            ASSERT_EQ(reported.queues.size(), 1u) << reading;
            EXPECT_EQ(reported.queues[0].parameter, meterId);
            ASSERT_EQ(reported.queues[0].points.size(), 1u);
            EXPECT_EQ(reported.queues[0].points[0].first, 0);
            // 0.4 has no exact binary form, so a small tolerance allows for rounding in the
            // conversion.
            EXPECT_NEAR(reported.queues[0].points[0].second, normalized, 1e-12) << reading;
        }
        // Hosts may call with no frames just to pass parameters on; no audio ran, so there is no
        // new reading to report.
        Reported flush;
        ASSERT_EQ(fx.process(channels, channels, 0, nullptr, nullptr, &flush), kResultOk);
        EXPECT_TRUE(flush.queues.empty());
        Changes noRoom;  // a host whose list takes nothing
        // Having no queue for the meter must not fail the block, since the audio was still
        // processed.
        EXPECT_EQ(fx.process(channels, channels, 8, nullptr, nullptr, &noRoom), kResultOk);
    }
}

TEST(Vst3Adapter, BusesFollowThePluginsChannels)
{
    EffectOptions mono;
    mono.numInputs = mono.numOutputs = 1;
    EXPECT_TRUE(Processor::supports(TestEffect(mono)));
    Fixture fx(mono);
    // The calls take a pointer and a count for each direction, so a single variable serves as an
    // array of one bus.
    SpeakerArrangement monoBus = kSpeakerArrMono, stereoBus = kSpeakerArrStereo;
    EXPECT_EQ(fx.processor->setBusArrangements(&monoBus, 1, &monoBus, 1), kResultTrue);
    // The stereo request is turned down with kResultFalse; a host can then ask again with an
    // arrangement that fits the effect's one channel.
    EXPECT_EQ(fx.processor->setBusArrangements(&stereoBus, 1, &stereoBus, 1), kResultFalse);

    EffectOptions three;
    three.numOutputs = 3;
    // Checked on the effect alone, before a processor is made for it.
    EXPECT_FALSE(Processor::supports(TestEffect(three))) << "more channels than a bus of ours carries";
}

}  // namespace
