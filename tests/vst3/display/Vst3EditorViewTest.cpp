// The module's editor view on a display, driven as a Linux host drives it:
// the host's own window as parent, a frame whose run loop the test turns
// itself, the view's window inspected and clicked through the display like
// any other client's. What it shows is compared with the picture of a twin
// editor built from the same core, given the same values.
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Plugin.h"
#include "PluginFactory.h"
#include "Vst3Fixture.h"
#include "Vst3HostFrame.h"
#include "ui/Editor.h"

// Last: Xlib's macros (None, Bool, Status...) would rename things above.
#include "HostWindowTest.h"
#include "X11Pointer.h"

namespace vst3test {
namespace {

struct TwinHost final : kez::ui::EditorHost {
    void beginEdit(int32_t index) override { edits.push_back({'b', static_cast<uint32_t>(index), 0.0}); }
    void performEdit(int32_t index, float value) override
    {
        edits.push_back({'p', static_cast<uint32_t>(index), value});
    }
    void endEdit(int32_t index) override { edits.push_back({'e', static_cast<uint32_t>(index), 0.0}); }
    std::vector<HostEdit> edits;
};

uint32_t referencesOf(void* object)
{
    call<uint32_t>(object, slot::addRef);
    return call<uint32_t>(object, slot::release);
}

class Vst3EditorView : public HostWindowTest {
protected:
    void SetUp() override
    {
        HostWindowTest::SetUp();
        if (HasFatalFailure()) return;
        frame.runLoop = &loop;
        twinPlugin.reset(kez::createPlugin());
    }

    // A few turns of the host's main loop, with time for the server to
    // deliver what either side sent.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            XSync(display, False);
            loop.turn();
            usleep(20000);
        }
        XSync(display, False);
    }

    // The twin, showing what the controller holds, drawn for `rate` when
    // one is given.
    std::unique_ptr<kez::ui::Editor> twinOf(const Instance& fx, int scale, double rate = 0.0)
    {
        auto twin = kez::ui::createEditor(*twinPlugin, twinHost, scale);
        if (rate > 0.0) twin->setSampleRate(rate);
        for (int32_t i = 0; i < twinPlugin->numParameters(); ++i)
            twin->setParameter(i, static_cast<float>(paramNormalized(fx, static_cast<uint32_t>(i))));
        const double meter = paramNormalized(fx, kGainReduction);
        twin->setMeter(0, static_cast<float>(call<double>(fx.controller, slot::normalizedParamToPlain,
                                                          kGainReduction, meter)));
        return twin;
    }

    // A place on a knob, found with the twin: where pressing and dragging
    // upwards edits a continuous parameter.
    bool findKnob(const Instance& fx, kez::ui::Editor& twin, int& x, int& y, uint32_t& id)
    {
        uint32_t time = 0;
        for (y = 60; y < twin.height(); y += 6) {
            for (x = 4; x < twin.width(); x += 6) {
                twinHost.edits.clear();
                time += 5000;
                twin.mouseDown(x, y, kez::ui::MouseButton::Left, kez::ui::kNoModifier, time);
                twin.mouseMove(x, y - 40, kez::ui::kNoModifier);
                twin.mouseUp(x, y - 40, kez::ui::MouseButton::Left, kez::ui::kNoModifier);
                if (twinHost.edits.size() < 3 || twinHost.edits[0].kind != 'b') continue;
                id = twinHost.edits[0].id;
                ParameterInfo info{};
                call<tresult>(fx.controller, slot::getParameterInfo, static_cast<int32_t>(id), &info);
                if (info.stepCount == 0) return true;
            }
        }
        return false;
    }

    HostRunLoop loop;
    HostPlugFrame frame;
    std::unique_ptr<kez::Plugin> twinPlugin;
    TwinHost twinHost;
};

TEST_F(Vst3EditorView, ShowsTheEditorFollowsTheHostAndSendsTheUsersEdits)
{
    Instance fx(bundle());
    const uint32_t controllerReferences = referencesOf(fx.controller);
    void* view = call<void*>(fx.controller, slot::createView, "editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(referencesOf(fx.controller), controllerReferences + 1);
    EXPECT_EQ(call<tresult>(view, slot::isPlatformTypeSupported, "X11EmbedWindowID"), kResultTrue);
    EXPECT_TRUE(children().empty()) << "nothing is shown before attached";
    ASSERT_EQ(call<tresult>(view, slot::setFrame, &frame), kResultOk);
    void* scaling = queryInterface(view, iid::IPlugViewContentScaleSupport);
    ASSERT_NE(scaling, nullptr);
    EXPECT_EQ(call<tresult>(scaling, slot::setContentScaleFactor, 1.0f), kResultTrue);
    release(scaling);
    ViewRect size{};
    ASSERT_EQ(call<tresult>(view, slot::getSize, &size), kResultOk);
    const int width = size.right - size.left, height = size.bottom - size.top;
    EXPECT_EQ(call<tresult>(view, slot::canResize), kResultFalse);

    ASSERT_EQ(call<tresult>(view, slot::attached, reinterpret_cast<void*>(static_cast<uintptr_t>(parent)),
                            "X11EmbedWindowID"),
              kResultOk);
    ASSERT_EQ(loop.watches.size(), 1u);
    ASSERT_EQ(loop.timers.size(), 1u);
    EXPECT_GE(loop.timers[0].milliseconds, 16u);
    EXPECT_LE(loop.timers[0].milliseconds, 40u);
    EXPECT_EQ(loop.references, 2) << "the run loop's reference is held while attached";
    const std::vector<::Window> shown = children();
    ASSERT_EQ(shown.size(), 1u);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, shown[0], &attributes), 0);
    EXPECT_EQ(attributes.width, width);
    EXPECT_EQ(attributes.height, height);
    EXPECT_EQ(attributes.map_state, IsViewable);

    settle();
    std::unique_ptr<kez::ui::Editor> twin = twinOf(fx, 1);
    ASSERT_EQ(twin->width(), width);
    const std::vector<uint32_t> first = grab(shown[0], width, height);
    EXPECT_EQ(first, rgb(twin->paint())) << "the view shows the editor's picture";

    // Automation and the meter, as the host passes them on.
    ASSERT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, uint32_t{kCutoff}, 0.125), kResultOk);
    ASSERT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, kGainReduction, 0.5), kResultOk);
    settle();
    const std::vector<uint32_t> followed = grab(shown[0], width, height);
    EXPECT_NE(followed, first);
    twin = twinOf(fx, 1);
    EXPECT_EQ(followed, rgb(twin->paint())) << "the view follows the host's values and meter";
    EXPECT_TRUE(fx.handler.edits.empty()) << "the host's own changes never come back to it";

    // The user drags a knob upwards in the view's own window.
    int x = 0, y = 0;
    uint32_t id = 0;
    ASSERT_TRUE(findKnob(fx, *twin, x, y, id)) << "no knob to drag";
    const double before = paramNormalized(fx, id);
    sendPointerEvent(display, shown[0], ButtonPress, Button1, 0, x, y, 1000);
    sendPointerEvent(display, shown[0], MotionNotify, Button1, Button1Mask, x, y - 20, 1010);
    sendPointerEvent(display, shown[0], MotionNotify, Button1, Button1Mask, x, y - 40, 1020);
    sendPointerEvent(display, shown[0], ButtonRelease, Button1, Button1Mask, x, y - 40, 1030);
    settle();
    const std::vector<HostEdit>& edits = fx.handler.edits;
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front(), (HostEdit{'b', id, 0.0}));
    EXPECT_EQ(edits.back(), (HostEdit{'e', id, 0.0}));
    for (size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i].kind, 'p');
        EXPECT_EQ(edits[i].id, id);
    }
    const double dragged = edits[edits.size() - 2].value;
    EXPECT_NE(dragged, before);
    EXPECT_EQ(paramNormalized(fx, id), dragged) << "the controller holds what the host was sent";
    EXPECT_NE(grab(shown[0], width, height), followed);

    ASSERT_EQ(call<tresult>(view, slot::removed), kResultOk);
    EXPECT_TRUE(loop.watches.empty());
    EXPECT_TRUE(loop.timers.empty());
    EXPECT_EQ(loop.references, 1);
    EXPECT_TRUE(children().empty()) << "the view's window is gone";
    call<tresult>(view, slot::setFrame, static_cast<void*>(nullptr));
    EXPECT_EQ(release(view), 0u);
    EXPECT_EQ(referencesOf(fx.controller), controllerReferences);
    EXPECT_EQ(frame.references, 1);
}

// A scale asked for once attached: the host is asked to make room, and the
// window follows in the onSize it calls from inside.
TEST_F(Vst3EditorView, AScaleAfterAttachingResizesThroughTheHost)
{
    Instance fx(bundle());
    void* view = call<void*>(fx.controller, slot::createView, static_cast<const char*>(nullptr));
    ASSERT_NE(view, nullptr);
    call<tresult>(view, slot::setFrame, &frame);
    ViewRect small{};
    ASSERT_EQ(call<tresult>(view, slot::getSize, &small), kResultOk);
    ASSERT_EQ(call<tresult>(view, slot::attached, reinterpret_cast<void*>(static_cast<uintptr_t>(parent)),
                            "X11EmbedWindowID"),
              kResultOk);
    settle();
    void* scaling = queryInterface(view, iid::IPlugViewContentScaleSupport);
    ASSERT_NE(scaling, nullptr);
    EXPECT_EQ(call<tresult>(scaling, slot::setContentScaleFactor, 2.0f), kResultTrue);
    release(scaling);
    ASSERT_EQ(frame.resizes.size(), 1u);
    EXPECT_EQ(frame.resizes[0].right - frame.resizes[0].left, 2 * (small.right - small.left));
    EXPECT_EQ(frame.resizes[0].bottom - frame.resizes[0].top, 2 * (small.bottom - small.top));
    ViewRect large{};
    ASSERT_EQ(call<tresult>(view, slot::getSize, &large), kResultOk);
    EXPECT_EQ(large.right, frame.resizes[0].right);
    settle();
    const std::vector<::Window> shown = children();
    ASSERT_EQ(shown.size(), 1u);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, shown[0], &attributes), 0);
    EXPECT_EQ(attributes.width, large.right - large.left);
    EXPECT_EQ(attributes.height, large.bottom - large.top);
    // Only what the parent shows of it can be read back.
    std::unique_ptr<kez::ui::Editor> twin = twinOf(fx, 2);
    const int visibleWidth = std::min(attributes.width, kParentWidth);
    const int visibleHeight = std::min(attributes.height, kParentHeight);
    EXPECT_EQ(grab(shown[0], visibleWidth, visibleHeight), rgb(twin->paint(), visibleWidth, visibleHeight));

    call<tresult>(view, slot::removed);
    call<tresult>(view, slot::setFrame, static_cast<void*>(nullptr));
    EXPECT_EQ(release(view), 0u);
}

// The curve is drawn for the rate the processor runs at: the view picks up
// the rate the processor's set-up sent its controller at its next tick.
TEST_F(Vst3EditorView, TheCurveIsDrawnForTheProcessorsRate)
{
    Instance fx(bundle());
    // A cutoff high enough for the rate to show in the curve.
    ASSERT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, uint32_t{kCutoff}, 1.0), kResultOk);
    void* view = call<void*>(fx.controller, slot::createView, "editor");
    ASSERT_NE(view, nullptr);
    call<tresult>(view, slot::setFrame, &frame);
    ViewRect size{};
    ASSERT_EQ(call<tresult>(view, slot::getSize, &size), kResultOk);
    const int width = size.right - size.left, height = size.bottom - size.top;
    ASSERT_EQ(call<tresult>(view, slot::attached, reinterpret_cast<void*>(static_cast<uintptr_t>(parent)),
                            "X11EmbedWindowID"),
              kResultOk);
    settle();
    const std::vector<::Window> shown = children();
    ASSERT_EQ(shown.size(), 1u);
    const std::vector<uint32_t> assumed = grab(shown[0], width, height);
    EXPECT_EQ(assumed, rgb(twinOf(fx, 1)->paint())) << "before a set-up, the editor's own rate";

    fx.start(22050.0, 512);
    settle();
    const std::vector<uint32_t> drawn = grab(shown[0], width, height);
    EXPECT_NE(drawn, assumed);
    EXPECT_EQ(drawn, rgb(twinOf(fx, 1, 22050.0)->paint())) << "drawn for the processor's rate";

    call<tresult>(view, slot::removed);
    call<tresult>(view, slot::setFrame, static_cast<void*>(nullptr));
    EXPECT_EQ(release(view), 0u);
}

}  // namespace
}  // namespace vst3test
