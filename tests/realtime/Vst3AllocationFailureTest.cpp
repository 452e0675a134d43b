// Creating a VST 3 object when memory runs out: each allocation the factory
// makes is failed in turn, and the answer has to be a refusal with every
// byte taken so far given back.
#include <gtest/gtest.h>

#include <string>

#include "Interposer.h"
#include "Vst3Module.h"

namespace {

using namespace vst3host;
using interposer::Counts;
using interposer::Failure;

// For the component class and the controller class in turn, a normal creation is counted first,
// and that count sets how many positions the failure loops walk through. Each position is then
// tried in both failure modes. Only module.create() runs while armed, so the strings built for the
// traces are neither counted nor made to fail.
TEST(Vst3AllocationFailure, EachFailedAllocationWhileCreatingEndsInARefusalWithoutLeaks)
{
    const Module module(GRUMWELL_VST3_BUNDLE);
    struct Class {
        const char* category;
        const Iid& interface;
    };
    for (const Class& c : {Class{"Audio Module Class", iid::IComponent},
                           Class{"Component Controller Class", iid::IEditController}}) {
        SCOPED_TRACE(c.category);
        const Iid cid = module.classOf(c.category);
        interposer::arm();
        void* normal = module.create(cid, c.interface);
        const Counts normalCounts = interposer::disarm();
        ASSERT_NE(normal, nullptr);
        release(normal);
        ASSERT_GT(normalCounts.allocations, 0) << "the counters do not see the library's allocations";

        for (Failure failure : {Failure::Only, Failure::FromThere}) {
            // If a normal creation takes 5 allocations, nth runs from 1 to 5 in each mode.
            for (long nth = 1; nth <= normalCounts.allocations; ++nth) {
                SCOPED_TRACE(std::string(failure == Failure::FromThere ? "from" : "only") + " allocation " +
                             std::to_string(nth));
                // Starts as success, so the check below fails unless create() stores another
                // result.
                tresult result = kResultOk;
                interposer::arm(failure, nth);
                void* object = module.create(cid, c.interface, &result);
                const Counts counts = interposer::disarm();
                EXPECT_EQ(object, nullptr);
                EXPECT_NE(result, kResultOk);
                EXPECT_GE(counts.failed, 1);
                // Compared before any release, so the refused creation must have freed everything
                // itself.
                EXPECT_EQ(counts.allocations, counts.frees);
                if (object != nullptr) release(object);
            }
        }
    }
}

}  // namespace
