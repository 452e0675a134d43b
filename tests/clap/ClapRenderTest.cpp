// The CLAP plug-in computes exactly what the VST 2.4 library computes: every
// factory program, loaded as a preset, under parameter changes that land
// anywhere in a block, in place and not, compared bit for bit. The VST 2.4
// side is driven as a host with sample-accurate automation drives it:
// shorter blocks with setParameter between them at each change's frame.
#include <cstdio>
#include <string>

#include "ClapFixture.h"
#include "Signals.h"
#include "Vst2Reference.h"

namespace {

using namespace claptest;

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
const Scenario kScenarios[] = {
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
std::vector<Timed> changesIn(const Scenario& scenario, int block, int32_t frames)
{
    std::vector<Timed> out;
    for (const Change& c : scenario.changes)
        if (c.block == block) out.push_back({static_cast<uint32_t>(c.frame < 0 ? frames + c.frame : c.frame), &c});
    std::stable_sort(out.begin(), out.end(), [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
    return out;
}

Stereo renderVst2(int32_t program, const Scenario& scenario)
{
    Vst2Reference vst2;
    vst2.start(kSampleRate, static_cast<int32_t>(kMaxBlock), program);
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

// The program arrives as a host loads a preset it found through discovery.
// Separate buffers come with a transport, as from a playing host; in place
// without one, as from a free-running one.
Stereo renderClap(int32_t program, const Scenario& scenario, bool inPlace)
{
    Instance fx(module());
    EXPECT_TRUE(fx.activate(kSampleRate, kMaxBlock));
    EXPECT_TRUE(fx.loadPreset(key(program).c_str()));
    EXPECT_TRUE(fx.startProcessing());
    TransportEvent transport{};
    transport.header = {sizeof(TransportEvent), 0, kCoreEventSpace, 9, 0};
    transport.flags = 0x1 | 0x10;  // tempo, playing
    transport.tempo = 128.0;
    EventList events;
    return inBlocks([&](int index, float** inputs, float** outputs, int32_t frames) {
        events.clear();
        for (const Timed& t : changesIn(scenario, index, frames)) events.add(t.change->id, t.frame, t.change->plain);
        const auto count = static_cast<uint32_t>(frames);
        if (inPlace) {
            std::copy(inputs[0], inputs[0] + frames, outputs[0]);
            std::copy(inputs[1], inputs[1] + frames, outputs[1]);
            EXPECT_EQ(fx.process(outputs, outputs, count, &events), kProcessContinue);
        } else {
            EXPECT_EQ(fx.process(inputs, outputs, count, &events, &transport), kProcessContinue);
        }
    });
}

// What every comparison here covered, printed when the program ends so a
// run's log states how much was compared on that build.
struct Tally : testing::Environment {
    long renders = 0;
    long samples = 0;
    long differing = 0;
    void TearDown() override
    {
        std::printf("CLAP renders compared with the VST 2.4 library: %ld renders, %ld samples compared, "
                    "%ld samples differ\n",
                    renders, samples, differing);
    }
};
Tally* const tally = static_cast<Tally*>(testing::AddGlobalTestEnvironment(new Tally));

class ClapRender : public testing::TestWithParam<std::tuple<int32_t, size_t>> {};

TEST_P(ClapRender, EqualsTheVst2LibraryBitForBit)
{
    const auto [program, scenarioIndex] = GetParam();
    const Scenario& scenario = kScenarios[scenarioIndex];
    const Stereo vst2 = renderVst2(program, scenario);
    ASSERT_GT(rms(vst2.left), 0.05);
    ASSERT_GT(rms(vst2.right), 0.05);
    long differing = 0;
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
        const Stereo clap = renderClap(program, scenario, inPlace);
        const Difference left = compare(vst2.left, clap.left), right = compare(vst2.right, clap.right);
        EXPECT_EQ(left.count, 0u) << "left differs from frame " << left.first;
        EXPECT_EQ(right.count, 0u) << "right differs from frame " << right.first;
        differing += static_cast<long>(left.count + right.count);
        tally->renders += 1;
        tally->samples += 2L * kFrames;
    }
    tally->differing += differing;
    RecordProperty("samples_differing", static_cast<int>(differing));
}

INSTANTIATE_TEST_SUITE_P(EveryProgramAndScenario, ClapRender,
                         testing::Combine(testing::Range(0, kProgramCount),
                                          testing::Range<size_t>(0, std::size(kScenarios))),
                         [](const testing::TestParamInfo<std::tuple<int32_t, size_t>>& case_) {
                             return "Program" + std::to_string(std::get<0>(case_.param)) +
                                    kScenarios[std::get<1>(case_.param)].name;
                         });

// The renders above only prove something if programs sound different and
// every scenario's changes are heard.
TEST(ClapRenderCoverage, ProgramsDiffer)
{
    std::vector<Stereo> renders;
    for (int32_t p = 0; p < kProgramCount; ++p) renders.push_back(renderClap(p, kScenarios[0], false));
    for (int32_t a = 0; a < kProgramCount; ++a)
        for (int32_t b = a + 1; b < kProgramCount; ++b)
            EXPECT_FALSE(bitEqual(renders[static_cast<size_t>(a)], renders[static_cast<size_t>(b)]))
                << "programs " << a << " and " << b;
}

TEST(ClapRenderCoverage, EveryScenarioChangesTheSound)
{
    const Stereo steady = renderVst2(3, kScenarios[0]);
    for (size_t s = 1; s < std::size(kScenarios); ++s)
        EXPECT_FALSE(bitEqual(steady, renderVst2(3, kScenarios[s]))) << kScenarios[s].name;
}

}  // namespace
