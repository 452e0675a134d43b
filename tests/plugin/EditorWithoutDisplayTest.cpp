// Where no editor can be shown (no display named, or none answering), the
// host learns it from effEditOpen and keeps its own controls; the rest of
// the editor's opcodes stay harmless.
#include "DisplayVariable.h"
#include "TestHost.h"

namespace {

using namespace host;

TEST(EditorWithoutDisplay, OpenIsRefusedAndTheRestStaysHarmless)
{
    const char* displays[] = {nullptr, "", ":4093"};
    for (const char* name : displays) {
        SCOPED_TRACE(name != nullptr ? name : "(unset)");
        const DisplayVariable display(name);
        Instance fx;
        ASSERT_NE(fx.effect->flags & effFlagsHasEditor, 0) << "the flag never depends on the display";
        ERect* rect = nullptr;
        ASSERT_EQ(fx.dispatch(effEditGetRect, 0, 0, &rect), 1) << "the size is known without a display";
        ASSERT_NE(rect, nullptr);
        EXPECT_GT(rect->right - rect->left, 1);
        EXPECT_GT(rect->bottom - rect->top, 1);
        EXPECT_EQ(fx.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{0x400001})), 0);
        fx.dispatch(effEditIdle);
        fx.dispatch(effEditClose);
        EXPECT_EQ(fx.dispatch(effEditGetRect, 0, 0, nullptr), 0);
        EXPECT_EQ(fx.dispatch(effEditOpen, 0, 0, nullptr), 0) << "no parent window";
        EXPECT_EQ(fx.log.otherRequests, 0) << "nothing was announced to the host";
    }
}

}  // namespace
