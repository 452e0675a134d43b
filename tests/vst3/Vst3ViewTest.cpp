// The module's editor where no editor can be shown: with no display named,
// the controller gives no view (the host then shows its own controls), and
// for a name other than the editor's never. Showing one on a display is
// display/Vst3EditorViewTest.cpp.
#include <cstdlib>
#include <optional>
#include <string>

#include "DisplayVariable.h"
#include "Vst3Fixture.h"

namespace vst3test {
namespace {

TEST(Vst3View, NoViewWithoutADisplayAndNoneButTheEditor)
{
    Instance fx(bundle());
    {
        const DisplayVariable none(nullptr);
        EXPECT_EQ(call<void*>(fx.controller, slot::createView, "editor"), nullptr);
        EXPECT_EQ(call<void*>(fx.controller, slot::createView, static_cast<const char*>(nullptr)), nullptr);
    }
    {
        const DisplayVariable empty("");
        EXPECT_EQ(call<void*>(fx.controller, slot::createView, "editor"), nullptr);
    }
    for (const char* display : {static_cast<const char*>(nullptr), ":0"}) {
        const DisplayVariable named(display);
        for (const char* name : {"other", "", "Editor"})
            EXPECT_EQ(call<void*>(fx.controller, slot::createView, name), nullptr) << name;
    }
    // The host's last way to ask: the controller itself is no view.
    void* face = reinterpret_cast<void*>(1);
    EXPECT_EQ(call<tresult>(fx.controller, slot::queryInterface, iid::IPlugView.bytes, &face), kNoInterface);
    EXPECT_EQ(face, nullptr);
}

}  // namespace
}  // namespace vst3test
