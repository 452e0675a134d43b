// A VST 3 state whose last size field claims far more bytes than the stream
// holds, as a damaged project file gives: the processor and the controller
// take memory for what arrives, not for what the field claims.
#include <gtest/gtest.h>

#include <cstring>

#include "Interposer.h"
#include "Vst3Module.h"

namespace {

using namespace vst3host;

// The offset of the size field that ends a saved state: the last one whose
// value counts exactly the bytes after it.
size_t finalSizeField(const std::vector<uint8_t>& state)
{
    for (size_t at = state.size() - 4;; --at) {
        uint32_t size = 0;
        std::memcpy(&size, state.data() + at, 4);
        if (size == state.size() - at - 4) return at;
        if (at == 0) return state.size();
    }
}

TEST(Vst3StateAllocation, ASizeFieldClaimingMoreThanTheStreamHoldsIsNotAllocated)
{
    const Module module(GRUMWELL_VST3_BUNDLE);
    Instance fx(module);
    HostStream saved;
    ASSERT_EQ(call<tresult>(fx.component, slot::getState, &saved), kResultOk);
    std::vector<uint8_t> damaged = saved.bytes;
    const size_t field = finalSizeField(damaged);
    ASSERT_LT(field, damaged.size()) << "no size field ends the saved state";
    const uint32_t claimed = 15u << 20;
    std::memcpy(damaged.data() + field, &claimed, 4);

    struct Target {
        const char* name;
        void* object;
        int slot;
    };
    for (const Target& t : {Target{"processor", fx.component, slot::setState},
                            Target{"controller", fx.controller, slot::setComponentState}}) {
        SCOPED_TRACE(t.name);
        HostStream stream(damaged);
        interposer::arm();
        call<tresult>(t.object, t.slot, &stream);
        const interposer::Counts counts = interposer::disarm();
        EXPECT_LT(counts.largest, size_t{1} << 20);
    }
}

}  // namespace
