#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interposer.h"
#include "PluginLibrary.h"

namespace {

using namespace kez::vst;
using interposer::Counts;
using interposer::Failure;

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Attempt {
    long nth;
    AEffect* effect;
    Counts counts;
};

// Each allocation that opening an instance makes is failed in turn, once on
// its own and once with everything after it failing too. The exception this
// raises inside the library has to end in a null result, with every byte
// taken so far given back. When nothing can be allocated at all, the
// runtime falls back on its emergency exception storage, which it guards
// with a mutex: the lock count then shows that the library's lock calls are
// counted too.
TEST(AllocationFailureTest, EachFailedAllocationWhileOpeningEndsInNullWithoutLeaks)
{
    const host::PluginLibrary library(GRUMWELL_LIBRARY_PATH);
    interposer::arm();
    AEffect* normal = library.open(hostCallback);
    const Counts normalCounts = interposer::disarm();
    ASSERT_NE(normal, nullptr);
    host::stop(normal);
    ASSERT_GT(normalCounts.allocations, 0) << "the counters do not see the library's allocations";

    for (Failure failure : {Failure::Only, Failure::FromThere}) {
        const bool fromThere = failure == Failure::FromThere;
        std::vector<Attempt> attempts;
        for (long nth = 1; nth <= normalCounts.allocations; ++nth) {
            interposer::arm(failure, nth);
            AEffect* effect = library.open(hostCallback);
            attempts.push_back({nth, effect, interposer::disarm()});
            if (effect != nullptr) host::stop(effect);
        }
        for (const Attempt& a : attempts) {
            SCOPED_TRACE(std::string(fromThere ? "from" : "only") + " allocation " + std::to_string(a.nth) + " of " +
                         std::to_string(normalCounts.allocations));
            EXPECT_EQ(a.effect, nullptr);
            EXPECT_GE(a.counts.failed, 1);
            EXPECT_EQ(a.counts.allocations, a.counts.frees);
            if (fromThere && a.nth == 1) {
                EXPECT_GT(a.counts.locks, 0) << "no heap even for the exception: it comes from the emergency storage";
            }
        }
    }

    // Nothing of the failures lingers: the next instance opens and runs.
    AEffect* effect = library.open(hostCallback);
    ASSERT_NE(effect, nullptr);
    host::start(effect, 44100.0f, 64, 2);
    float left[64] = {0.5f}, right[64] = {-0.5f}, outLeft[64], outRight[64];
    float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
    effect->processReplacing(effect, inputs, outputs, 64);
    EXPECT_NE(outLeft[0], 0.0f);
    host::stop(effect);
}

}  // namespace
