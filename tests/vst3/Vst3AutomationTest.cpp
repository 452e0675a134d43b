// Every point of a VST 3 host's parameter queues is heard at its offset:
// renders with points inside blocks equal the VST 2.4 library changed
// between split blocks at the same frames, and the CLAP plug-in given the
// same automation, bit for bit; every factory program, the shared
// automation scenarios, in place and not. Ramps with a point every few
// frames, where the block path joins changes less than a span apart, sound
// the same in both formats that carry them.
#include <cmath>
#include <memory>
#include <string>

#include "../clap/ClapRender.h"
#include "../support/AutomationScenarios.h"
#include "../support/Vst2Reference.h"
#include "Vst3Fixture.h"

namespace {

using namespace automation;
using reference::normalizedOf;
using vst3test::bundle;
using vst3test::kProgram;

constexpr int32_t kProgramCount = grumwell::kNumPrograms;

// The program arrives as a host sends a preset choice: to the controller,
// and as a change of the program parameter in the first block. Separate
// buffers come with a playing transport, in place without one.
// `stamp(index, frames, changes)` adds a block's points.
template <typename Stamp>
Stereo renderVst3With(int32_t program, bool inPlace, Stamp&& stamp)
{
    vst3host::Instance fx(bundle());
    fx.start(kSampleRate, kMaxBlock);
    const double choice = static_cast<double>(program) / (kProgramCount - 1);
    EXPECT_EQ(vst3host::call<vst3host::tresult>(fx.controller, vst3host::slot::setParamNormalized, uint32_t{kProgram},
                                                choice),
              vst3host::kResultOk);
    vst3host::HostParameterChanges changes;
    vst3host::ProcessContext time{};
    time.state = 0x2 | 0x400;  // playing, tempo valid
    time.sampleRate = kSampleRate;
    time.tempo = 128.0;
    return inBlocks([&](int index, float** inputs, float** outputs, int32_t frames) {
        changes.clear();
        if (index == 0) changes.add(kProgram, 0, choice);
        stamp(index, frames, changes);
        if (inPlace) {
            std::copy(inputs[0], inputs[0] + frames, outputs[0]);
            std::copy(inputs[1], inputs[1] + frames, outputs[1]);
            EXPECT_EQ(fx.process(outputs, outputs, frames, &changes), vst3host::kResultOk);
        } else {
            EXPECT_EQ(fx.process(inputs, outputs, frames, &changes, &time), vst3host::kResultOk);
        }
        time.projectTimeSamples += frames;
    });
}

// A VST 3 host sends normalized values: the one the framework stores for
// the plain value the other formats are given.
Stereo renderVst3(int32_t program, const Scenario& scenario, bool inPlace)
{
    return renderVst3With(program, inPlace, [&](int index, int32_t frames, vst3host::HostParameterChanges& changes) {
        for (const Timed& t : changesIn(scenario, index, frames))
            changes.add(t.change->id, static_cast<int32_t>(t.frame),
                        static_cast<double>(normalizedOf(t.change->id, t.change->plain)));
    });
}

Stereo renderVst2(int32_t program, const Scenario& scenario)
{
    reference::Vst2Reference vst2;
    vst2.start(kSampleRate, static_cast<int32_t>(kMaxBlock), program);
    return renderSplitAtChanges(vst2, scenario);
}

Tally* const againstVst2 = addTally("VST 3 renders compared with the VST 2.4 library");
Tally* const againstClap = addTally("VST 3 renders compared with CLAP");

// Counts what one comparison covered; the number of differing samples.
long tallied(Tally& tally, const Stereo& expected, const Stereo& actual)
{
    const Difference left = compare(expected.left, actual.left), right = compare(expected.right, actual.right);
    EXPECT_EQ(left.count, 0u) << "left differs from frame " << left.first;
    EXPECT_EQ(right.count, 0u) << "right differs from frame " << right.first;
    const auto differing = static_cast<long>(left.count + right.count);
    tally.renders += 1;
    tally.samples += 2L * kFrames;
    tally.differing += differing;
    return differing;
}

class Vst3Automation : public testing::TestWithParam<std::tuple<int32_t, size_t>> {};

TEST_P(Vst3Automation, EqualsTheVst2LibraryAndClapBitForBit)
{
    const auto [program, scenarioIndex] = GetParam();
    const Scenario& scenario = kScenarios[scenarioIndex];
    const Stereo vst2 = renderVst2(program, scenario);
    ASSERT_GT(rms(vst2.left), 0.05);
    ASSERT_GT(rms(vst2.right), 0.05);
    long differing = 0;
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
        const Stereo vst3 = renderVst3(program, scenario, inPlace);
        {
            SCOPED_TRACE("against the VST 2.4 library");
            differing += tallied(*againstVst2, vst2, vst3);
        }
        SCOPED_TRACE("against CLAP");
        differing += tallied(*againstClap, claptest::renderClap(program, scenario, inPlace), vst3);
    }
    RecordProperty("samples_differing", static_cast<int>(differing));
}

INSTANTIATE_TEST_SUITE_P(EveryProgramAndScenario, Vst3Automation,
                         testing::Combine(testing::Range(0, kProgramCount),
                                          testing::Range<size_t>(0, std::size(kScenarios))),
                         [](const testing::TestParamInfo<std::tuple<int32_t, size_t>>& case_) {
                             return "Program" + std::to_string(std::get<0>(case_.param)) +
                                    kScenarios[std::get<1>(case_.param)].name;
                         });

// Ramps as hosts draw them, a point every `step` frames, in the 77- and
// 1024-frame blocks: sixteen points per parameter and block (what the test
// host's queues hold), three parameters crossing each other's points.
struct Ramp {
    const char* name;
    int32_t step;
};
const Ramp kRamps[] = {{"EveryFrame", 1}, {"EverySecondFrame", 2}, {"EveryFifthFrame", 5}, {"EveryNinthFrame", 9}};

struct RampLane {
    uint32_t id;
    int32_t firstFrame;
    double from, to;
};
const RampLane kLanes[] = {{kCutoff, 20, 400.0, 9000.0}, {kMix, 23, 100.0, 30.0}, {kVolume, 40, -12.0, 6.0}};
constexpr int32_t kPointsPerLane = 16;

// Each lane's points of a block, in frame order; those past the block too.
template <typename Add>
void stampRamps(const Ramp& ramp, int index, Add&& add)
{
    if (index % 6 != 1 && index % 6 != 4) return;
    for (const RampLane& lane : kLanes)
        for (int32_t k = 0; k < kPointsPerLane; ++k)
            add(lane.id, lane.firstFrame + k * ramp.step, lane.from + (lane.to - lane.from) * k / (kPointsPerLane - 1));
}

class Vst3Ramps : public testing::TestWithParam<std::tuple<int32_t, size_t>> {};

TEST_P(Vst3Ramps, SoundTheSameThroughClap)
{
    const auto [program, rampIndex] = GetParam();
    const Ramp& ramp = kRamps[rampIndex];
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
        const Stereo vst3 =
            renderVst3With(program, inPlace, [&](int index, int32_t, vst3host::HostParameterChanges& changes) {
                stampRamps(ramp, index, [&](uint32_t id, int32_t frame, double plain) {
                    changes.add(id, frame, static_cast<double>(normalizedOf(id, plain)));
                });
            });
        // CLAP takes events in time order.
        const Stereo clap = claptest::renderClapWith(program, inPlace, [&](int index, int32_t, claphost::EventList& events) {
            std::vector<Change> points;
            stampRamps(ramp, index, [&](uint32_t id, int32_t frame, double plain) {
                points.push_back({index, frame, id, plain});
            });
            std::stable_sort(points.begin(), points.end(),
                             [](const Change& a, const Change& b) { return a.frame < b.frame; });
            for (const Change& c : points) events.add(c.id, static_cast<uint32_t>(c.frame), c.plain);
        });
        tallied(*againstClap, clap, vst3);
        EXPECT_FALSE(bitEqual(vst3, renderVst3(program, kScenarios[0], inPlace))) << "the ramps changed nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgramAndRamp, Vst3Ramps,
                         testing::Combine(testing::Range(0, kProgramCount),
                                          testing::Range<size_t>(0, std::size(kRamps))),
                         [](const testing::TestParamInfo<std::tuple<int32_t, size_t>>& case_) {
                             return "Program" + std::to_string(std::get<0>(case_.param)) +
                                    kRamps[std::get<1>(case_.param)].name;
                         });

}  // namespace

namespace {

// What one block's queues leave in the processor: its state, and the values
// it reports when the block selected a program, as they stand at the
// block's end.
struct QueuePoint {
    uint32_t id;
    int32_t offset;
    double value;
};

struct QueueCase {
    const char* name;
    std::vector<QueuePoint> points;  // in the host's list order
    bool selects;                    // whether the block loads a program
    double volume;                   // the volume reported, normalized; < 0 for the program's own
};

constexpr int32_t kWarmth = 1;
constexpr double kWarmthChoice = static_cast<double>(kWarmth) / (kProgramCount - 1);
constexpr double kProgramsVolume = -1.0;

const QueueCase kQueueCases[] = {
    {"ProgramAlone", {{kProgram, 0, kWarmthChoice}}, true, kProgramsVolume},
    {"ValueBesideTheProgramLandsOnTop", {{kVolume, 0, 0.25}, {kProgram, 0, kWarmthChoice}}, true, 0.25},
    {"LaterPointOfAQueueWins", {{kProgram, 0, kWarmthChoice}, {kVolume, 5, 0.2}, {kVolume, 50, 0.7}}, true, 0.7},
    {"ProgramLaterInTheBlockOverValue", {{kVolume, 0, 0.2}, {kProgram, 30, kWarmthChoice}}, true, kProgramsVolume},
    {"NaNRefused", {{kProgram, 0, kWarmthChoice}, {kVolume, 10, std::nan("")}}, true, kProgramsVolume},
    {"InfinityHeldToTheRange", {{kProgram, 0, kWarmthChoice}, {kVolume, 10, HUGE_VAL}}, true, 1.0},
    {"NegativeOffsetAtTheStart", {{kProgram, 0, kWarmthChoice}, {kVolume, -40, 0.3}}, true, 0.3},
    {"PastTheBlock", {{kProgram, 0, kWarmthChoice}, {kVolume, 4000, 0.6}}, true, 0.6},
    {"UnknownAndMeterIdsIgnored",
     {{kProgram, 0, kWarmthChoice}, {9999, 3, 0.5}, {vst3test::kGainReduction, 3, 0.5}, {0xFFFFFFFFu, 4, 0.1}},
     true, kProgramsVolume},
    {"NaNProgramSelectsNothing", {{kProgram, 0, std::nan("")}, {kVolume, 0, 0.4}}, false, 0.4},
};

void PrintTo(const QueueCase& c, std::ostream* out) { *out << c.name; }

class Vst3Queues : public testing::TestWithParam<QueueCase> {};

TEST_P(Vst3Queues, LeaveTheValuesOfTheirLastPoints)
{
    const QueueCase& c = GetParam();
    vst3host::Instance fx(bundle());
    fx.start(kSampleRate, kMaxBlock);
    vst3host::HostParameterChanges changes, reported;
    for (const QueuePoint& p : c.points) changes.add(p.id, p.offset, p.value);
    std::vector<float> left(64, 0.1f), right(64, 0.1f);
    float* channels[2] = {left.data(), right.data()};
    ASSERT_EQ(fx.process(channels, channels, 64, &changes, nullptr, &reported), vst3host::kResultOk);
    for (float sample : left) ASSERT_TRUE(std::isfinite(sample));

    const std::unique_ptr<kez::Plugin> warmth(kez::createPlugin());
    warmth->setProgram(kWarmth);
    const auto expected = static_cast<float>(c.volume < 0.0 ? warmth->normalizedValue(kVolume) : c.volume);
    // What the processor holds, from its state.
    const std::unique_ptr<kez::Plugin> held(kez::createPlugin());
    const std::vector<uint8_t> state = vst3test::componentState(fx);
    ASSERT_TRUE(held->setChunk(state.data(), state.size()));
    EXPECT_EQ(held->normalizedValue(kVolume), expected);

    // A program sets every value at once, which the host learns after the block.
    const vst3host::HostQueue* volume = vst3test::reportFor(reported, kVolume);
    if (!c.selects) {
        EXPECT_EQ(volume, nullptr) << "no program, no report of every value";
        return;
    }
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->values[0], static_cast<double>(expected));
}

INSTANTIATE_TEST_SUITE_P(HostLists, Vst3Queues, testing::ValuesIn(kQueueCases),
                         [](const testing::TestParamInfo<QueueCase>& case_) { return std::string(case_.param.name); });

}  // namespace
