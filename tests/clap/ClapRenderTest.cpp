// The CLAP plug-in computes exactly what the VST 2.4 library computes: every
// factory program, loaded as a preset, under parameter changes that land
// anywhere in a block, in place and not, compared bit for bit. The VST 2.4
// side is driven as a host with sample-accurate automation drives it:
// shorter blocks with setParameter between them at each change's frame.
#include <string>

#include "ClapRender.h"

namespace {

using namespace claptest;

Stereo renderVst2(int32_t program, const Scenario& scenario)
{
    Vst2Reference vst2;
    vst2.start(kSampleRate, static_cast<int32_t>(kMaxBlock), program);
    return renderSplitAtChanges(vst2, scenario);
}

Tally* const tally = addTally("CLAP renders compared with the VST 2.4 library");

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
