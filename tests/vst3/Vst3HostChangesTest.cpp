// How the processor reads a block's parameter changes from a host whose
// queue count is not the number of queues it holds: it reads the queues
// that exist and stops at the first one refused, so a count far past them
// costs nothing, and the block sounds as with an honest count.
#include <climits>

#include "Vst3Fixture.h"

namespace {

using namespace vst3test;

struct ClaimedCase {
    const char* name;
    int32_t claimed;
    bool applied;  // whether the one queue held reaches the processor
};

const ClaimedCase kClaimedCases[] = {
    {"far past the queues held", INT32_MAX, true},
    {"a thousand", 1000, true},
    {"one past the queues held", 2, true},
    {"none", 0, false},
    {"negative", -1, false},
    {"the most negative", INT32_MIN, false},
};

std::vector<uint8_t> stateAfter(HostParameterChanges& changes)
{
    Instance fx(bundle());
    fx.start(44100.0, 64);
    std::vector<float> left(64, 0.25f), right(64, -0.25f);
    float* channels[2] = {left.data(), right.data()};
    EXPECT_EQ(fx.process(channels, channels, 64, &changes), kResultOk);
    return componentState(fx);
}

TEST(Vst3HostChanges, AClaimedQueueCountIsReadOnlyAsFarAsQueuesExist)
{
    HostParameterChanges none;
    const std::vector<uint8_t> untouched = stateAfter(none);
    HostParameterChanges honest;
    honest.add(kMix, 0, 0.25);
    const std::vector<uint8_t> changed = stateAfter(honest);
    ASSERT_NE(changed, untouched);

    for (const ClaimedCase& c : kClaimedCases) {
        SCOPED_TRACE(c.name);
        HostParameterChanges careless;
        careless.add(kMix, 0, 0.25);
        careless.claimedCount = c.claimed;
        EXPECT_EQ(stateAfter(careless), c.applied ? changed : untouched);
        // Each of the processor's passes over the list asks for the queue
        // held and, at most, the one after it.
        EXPECT_LE(careless.dataRequests, int64_t{2 * 2});
    }
}

}  // namespace
