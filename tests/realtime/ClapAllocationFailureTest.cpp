// Creating a CLAP instance when memory runs out: each allocation that
// create_plugin and the plug-in's init make is failed in turn, and the
// answer has to be a refusal (no instance, or an init that says false) with
// every byte taken so far given back once the host destroys what it got.
#include <gtest/gtest.h>

#include <string>

#include "ClapModule.h"
#include "Interposer.h"

namespace {

using namespace claphost;
using interposer::Counts;
using interposer::Failure;

struct Attempt {
    bool created = false;
    bool initialised = false;
};

// What a host does: create, init, and destroy an instance that refused init.
Attempt createAndInit(const Module& module, const HostRecord& host, bool destroy)
{
    Attempt a;
    const Plugin* plugin = module.factory->createPlugin(module.factory, host.record(), module.pluginId());
    a.created = plugin != nullptr;
    if (plugin == nullptr) return a;
    a.initialised = plugin->init(plugin);
    if (destroy || !a.initialised) plugin->destroy(plugin);
    return a;
}

TEST(ClapAllocationFailure, EachFailedAllocationWhileCreatingEndsInARefusalWithoutLeaks)
{
    const Module module(GRUMWELL_CLAP_LIBRARY_PATH);
    const HostRecord host;
    interposer::arm();
    const Attempt normal = createAndInit(module, host, true);
    const Counts normalCounts = interposer::disarm();
    ASSERT_TRUE(normal.initialised);
    ASSERT_GT(normalCounts.allocations, 0) << "the counters do not see the plug-in's allocations";
    ASSERT_EQ(normalCounts.frees, normalCounts.allocations) << "destroy gives back what create and init took";

    for (Failure failure : {Failure::Only, Failure::FromThere}) {
        for (long nth = 1; nth <= normalCounts.allocations; ++nth) {
            SCOPED_TRACE(std::string(failure == Failure::FromThere ? "from" : "only") + " allocation " +
                         std::to_string(nth) + " of " + std::to_string(normalCounts.allocations));
            interposer::arm(failure, nth);
            const Attempt a = createAndInit(module, host, true);
            const Counts counts = interposer::disarm();
            EXPECT_FALSE(a.created && a.initialised);
            EXPECT_GE(counts.failed, 1);
            EXPECT_EQ(counts.allocations, counts.frees);
        }
    }

    // Nothing of the failures lingers: the next instance starts and runs.
    Instance fx(module);
    ASSERT_TRUE(fx.loadPreset("2"));
    fx.start(44100.0, 64);
    float left[64] = {0.5f}, right[64] = {-0.5f}, outLeft[64], outRight[64];
    float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
    EXPECT_EQ(fx.process(inputs, outputs, 64), kProcessContinue);
    EXPECT_NE(outLeft[0], 0.0f);
}

}  // namespace
