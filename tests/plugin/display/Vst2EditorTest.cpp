// The library's editor on a display, driven as Linux hosts drive a VST 2.4
// editor: a parent window of the host's own, the editor opcodes in the
// orders hosts send them, effEditIdle as the host's timer, and the editor's
// window inspected and clicked through the display like any other client's.
// What it shows is compared with the picture of a twin editor built from
// the same core, given the same values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BlockHandOff.h"
#include "GrumwellParameters.h"
#include "Plugin.h"
#include "PluginFactory.h"
#include "PluginLibrary.h"
#include "ui/Editor.h"
#include "ui/PngFile.h"
#include "vst2/Vst2Abi.h"

// Last: Xlib's macros (None, Bool, Status...) would rename things above.
#include "HostWindowTest.h"
#include "X11Pointer.h"

namespace {

using namespace kez::vst;

const host::PluginLibrary& library()
{
    static const host::PluginLibrary loaded(GRUMWELL_LIBRARY);
    return loaded;
}

// What the plug-in asked of its host, in order.
struct HostCall {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

struct HostLog {
    std::vector<HostCall> calls;
    // The calls about edits and sizes alone.
    std::vector<HostCall> editorCalls() const
    {
        std::vector<HostCall> found;
        for (const HostCall& c : calls)
            if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterAutomate || c.opcode == audioMasterEndEdit ||
                c.opcode == audioMasterSizeWindow)
                found.push_back(c);
        return found;
    }
};

intptr_t answerAsHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void*, float opt)
{
    if (opcode == audioMasterVersion) return 2400;
    if (effect == nullptr || effect->user == nullptr) return 0;
    static_cast<HostLog*>(effect->user)->calls.push_back({opcode, index, value, opt});
    return opcode == audioMasterSizeWindow ? 1 : 0;
}

// An editor's edits, for the twin that finds where to drag.
struct TwinHost final : kez::ui::EditorHost {
    void beginEdit(int32_t index) override { begun.push_back(index); }
    void performEdit(int32_t, float) override {}
    void endEdit(int32_t) override {}
    std::vector<int32_t> begun;
};

class Vst2Editor : public HostWindowTest {
protected:
    void SetUp() override
    {
        HostWindowTest::SetUp();
        if (HasFatalFailure()) return;
        effect = library().open(answerAsHost);
        ASSERT_NE(effect, nullptr);
        effect->user = &log;
        twinPlugin.reset(kez::createPlugin());
    }
    void TearDown() override
    {
        if (effect != nullptr) dispatch(effClose);
        HostWindowTest::TearDown();
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // effEditGetRect's width and height; false when it gave none.
    bool rect(int& width, int& height)
    {
        ERect* r = nullptr;
        if (dispatch(effEditGetRect, 0, 0, &r) != 1 || r == nullptr) return false;
        width = r->right - r->left;
        height = r->bottom - r->top;
        return true;
    }

    // A few of the host's idle calls, as a 25 Hz timer would send them,
    // with time for the server to deliver what either side sent.
    void idle()
    {
        for (int i = 0; i < 4; ++i) {
            XSync(display, False);
            dispatch(effEditIdle);
            usleep(20000);
        }
        XSync(display, False);
    }

    // The twin, showing the values the host reads back, drawn at `scale`
    // for `rate`, with the meter at `meter` dB.
    std::unique_ptr<kez::ui::Editor> twin(int scale = 1, double rate = 44100.0, float meter = 0.0f)
    {
        auto made = kez::ui::createEditor(*twinPlugin, twinHost, scale);
        made->setSampleRate(rate);
        for (int32_t i = 0; i < effect->numParams; ++i) made->setParameter(i, effect->getParameter(effect, i));
        made->setMeter(0, meter);
        return made;
    }

    // A place on a knob of a continuous parameter, found with the twin:
    // where pressing and dragging upwards edits it.
    bool findKnob(kez::ui::Editor& editor, int& x, int& y, int32_t& index)
    {
        uint32_t time = 0;
        for (y = 60; y < editor.height(); y += 6) {
            for (x = 4; x < editor.width(); x += 6) {
                twinHost.begun.clear();
                time += 5000;
                editor.mouseDown(x, y, kez::ui::MouseButton::Left, kez::ui::kNoModifier, time);
                editor.mouseMove(x, y - 40, kez::ui::kNoModifier);
                editor.mouseUp(x, y - 40, kez::ui::MouseButton::Left, kez::ui::kNoModifier);
                if (twinHost.begun.empty()) continue;
                index = twinHost.begun[0];
                if (twinPlugin->parameter(index).kind == kez::ParameterKind::Continuous) return true;
            }
        }
        return false;
    }

    // The one window the editor opened in the parent, at the rectangle's
    // size and shown.
    ::Window shownWindow(int width, int height)
    {
        const std::vector<::Window> shown = children();
        EXPECT_EQ(shown.size(), 1u);
        if (shown.size() != 1) return 0;
        XWindowAttributes attributes{};
        EXPECT_NE(XGetWindowAttributes(display, shown[0], &attributes), 0);
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
        EXPECT_EQ(attributes.map_state, IsViewable);
        return shown[0];
    }

    AEffect* effect = nullptr;
    HostLog log;
    std::unique_ptr<kez::Plugin> twinPlugin;
    TwinHost twinHost;
};

// The orders hosts open an editor in: the rectangle after opening only, or
// before and after; the same size either way, and one window in the parent.
TEST_F(Vst2Editor, OpensInTheOrdersHostsUse)
{
    ASSERT_NE(effect->flags & effFlagsHasEditor, 0);
    struct Order {
        const char* hosts;
        bool rectFirst;
    };
    const Order orders[] = {{"open, then the rectangle", false}, {"the rectangle, open, the rectangle", true}};
    for (const Order& order : orders) {
        SCOPED_TRACE(order.hosts);
        int width = 0, height = 0;
        if (order.rectFirst) {
            ASSERT_TRUE(rect(width, height));
        }
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, parentPointer()), 1);
        int openWidth = 0, openHeight = 0;
        ASSERT_TRUE(rect(openWidth, openHeight));
        if (order.rectFirst) {
            EXPECT_EQ(openWidth, width);
            EXPECT_EQ(openHeight, height);
        }
        EXPECT_GT(openWidth, 1);
        EXPECT_GT(openHeight, 1);
        const ::Window window = shownWindow(openWidth, openHeight);
        ASSERT_NE(window, 0u);
        idle();
        EXPECT_EQ(grab(window, openWidth, openHeight), rgb(twin()->paint())) << "the editor's own picture";
        dispatch(effEditClose);
        EXPECT_TRUE(children().empty()) << "closing takes the window away";
    }
    dispatch(effEditClose);  // with nothing open
    EXPECT_TRUE(log.editorCalls().empty()) << "opening and idling tell the host nothing";
}

// A drag in the editor's window is one gesture to the host, which reads the
// value back; what the host sets, a program and the rate show at the next
// idle; the editor opens again after closing.
TEST_F(Vst2Editor, SendsTheUsersEditsAndFollowsTheHost)
{
    dispatch(effSetSampleRate, 0, 0, nullptr, 22050.0f);
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, parentPointer()), 1);
    int width = 0, height = 0;
    ASSERT_TRUE(rect(width, height));
    const ::Window window = shownWindow(width, height);
    ASSERT_NE(window, 0u);
    idle();
    std::unique_ptr<kez::ui::Editor> expected = twin(1, 22050.0);
    EXPECT_EQ(grab(window, width, height), rgb(expected->paint())) << "drawn for the host's rate";

    int x = 0, y = 0;
    int32_t index = -1;
    ASSERT_TRUE(findKnob(*expected, x, y, index)) << "no knob to drag";
    const float before = effect->getParameter(effect, index);
    sendPointerEvent(display, window, ButtonPress, Button1, 0, x, y, 1000);
    sendPointerEvent(display, window, MotionNotify, Button1, Button1Mask, x, y - 20, 1010);
    sendPointerEvent(display, window, MotionNotify, Button1, Button1Mask, x, y - 40, 1020);
    sendPointerEvent(display, window, ButtonRelease, Button1, Button1Mask, x, y - 40, 1030);
    idle();
    const std::vector<HostCall> edits = log.editorCalls();
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(edits.back().opcode, audioMasterEndEdit);
    for (const HostCall& c : edits) EXPECT_EQ(c.index, index);
    for (size_t i = 1; i + 1 < edits.size(); ++i) EXPECT_EQ(edits[i].opcode, audioMasterAutomate);
    const float dragged = edits[edits.size() - 2].opt;
    EXPECT_GT(dragged, before) << "dragged upwards";
    EXPECT_EQ(effect->getParameter(effect, index), dragged) << "the plug-in holds what the host was told";
    EXPECT_EQ(grab(window, width, height), rgb(twin(1, 22050.0)->paint()));

    // Automation, a program and a session's chunk: the picture follows each,
    // and nothing goes back.
    void* chunk = nullptr;
    const intptr_t chunkSize = dispatch(effGetChunk, 0, 0, &chunk);
    ASSERT_GT(chunkSize, 0);
    const std::vector<uint8_t> saved(static_cast<const uint8_t*>(chunk), static_cast<const uint8_t*>(chunk) + chunkSize);
    const std::vector<uint32_t> afterDrag = grab(window, width, height);
    log.calls.clear();
    effect->setParameter(effect, grumwell::kCutoff, 0.125f);
    idle();
    EXPECT_EQ(grab(window, width, height), rgb(twin(1, 22050.0)->paint())) << "the host's value";
    dispatch(effSetProgram, 0, 5);
    idle();
    const std::vector<uint32_t> program = grab(window, width, height);
    EXPECT_EQ(program, rgb(twin(1, 22050.0)->paint())) << "the program's values";
    ASSERT_EQ(dispatch(effSetChunk, 0, chunkSize, const_cast<uint8_t*>(saved.data())), 1);
    idle();
    EXPECT_EQ(grab(window, width, height), afterDrag) << "the chunk's values";
    dispatch(effSetProgram, 0, 5);
    idle();
    EXPECT_TRUE(log.editorCalls().empty()) << "the host's own changes never come back to it";

    // Closed and opened again, as a host that reopens does: the same picture.
    dispatch(effEditClose);
    EXPECT_TRUE(children().empty());
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, parentPointer()), 1);
    const ::Window again = shownWindow(width, height);
    ASSERT_NE(again, 0u);
    idle();
    EXPECT_EQ(grab(again, width, height), program);
}

// The meter shows what the blocks measured while the editor was open.
TEST_F(Vst2Editor, TheMeterShowsTheBlocksPlayedWhileOpen)
{
    host::start(effect, 44100.0f, 512, 2);  // "Drum Crush" compresses
    twinPlugin->setSampleRate(44100.0);
    twinPlugin->setProgram(2);
    twinPlugin->activate();

    // One block of a tone through both, the library and the twin; the
    // twin's reading of it.
    const auto play = [&](float amplitude) {
        std::vector<float> l(512), r(512);
        for (size_t i = 0; i < l.size(); ++i) l[i] = r[i] = amplitude * std::sin(0.05f * static_cast<float>(i));
        std::vector<float> tl = l, tr = r;
        float* io[2] = {l.data(), r.data()};
        effect->processReplacing(effect, io, io, 512);
        float* twinIo[2] = {tl.data(), tr.data()};
        kez::ProcessBlock twinBlock;
        twinBlock.inputs = twinIo;
        twinBlock.outputs = twinIo;
        twinBlock.numSamples = 512;
        kez::runBlock(*twinPlugin, twinBlock);
        return twinPlugin->meter(0).hold(twinPlugin->takeMeterReading(0));
    };
    // Loud blocks while no editor is open are no editor's reading.
    for (int block = 0; block < 3; ++block) play(1.0f);
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, parentPointer()), 1);
    int width = 0, height = 0;
    ASSERT_TRUE(rect(width, height));
    const ::Window window = shownWindow(width, height);
    ASSERT_NE(window, 0u);

    // The first block after opening only starts the readings afresh.
    play(0.9f);
    idle();
    EXPECT_EQ(grab(window, width, height), rgb(twin(1, 44100.0, 0.0f)->paint())) << "no reading yet";
    const float meter = play(0.9f);
    ASSERT_GT(meter, 0.5f) << "the program reduces the gain of this signal";
    idle();
    const std::vector<uint32_t> shown = grab(window, width, height);
    EXPECT_EQ(shown, rgb(twin(1, 44100.0, meter)->paint())) << "the reading of the block since";

    // What a user sees, kept beside the build for the documentation.
    kez::ui::Pixels screenshot;
    screenshot.resize(width, height);
    for (size_t i = 0; i < shown.size() && i < screenshot.data.size(); ++i) screenshot.data[i] = 0xff000000u | shown[i];
    EXPECT_TRUE(kez::ui::writePng(screenshot, GRUMWELL_SCREENSHOTS "/vst2-editor.png"));
}

// The host's content scale, before opening and while open: the rectangle
// follows, and an open window grows once the host is asked for room.
TEST_F(Vst2Editor, TheHostsScaleSizesTheEditor)
{
    int width = 0, height = 0;
    ASSERT_TRUE(rect(width, height));
    EXPECT_EQ(dispatch(effCanDo, 0, 0, const_cast<char*>("supportsViewDpiScaling")), 1);
    EXPECT_EQ(dispatch(effVendorSpecific, 0x50726553, 0x41654373, nullptr, 2.0f), 1);
    int large = 0, tall = 0;
    ASSERT_TRUE(rect(large, tall));
    EXPECT_EQ(large, 2 * width);
    EXPECT_EQ(tall, 2 * height);
    EXPECT_EQ(dispatch(effVendorSpecific, 0x50726553, 0, nullptr, 1.0f), 0) << "another vendor's call";
    EXPECT_EQ(dispatch(effVendorSpecific, 0x50726553, 0x41654373, nullptr, 1.0f), 1);
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, parentPointer()), 1);
    ASSERT_NE(shownWindow(width, height), 0u);
    idle();
    EXPECT_TRUE(log.editorCalls().empty());

    EXPECT_EQ(dispatch(effVendorSpecific, 0x50726553, 0x41654373, nullptr, 1.75f), 1);
    const std::vector<HostCall> asked = log.editorCalls();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].opcode, audioMasterSizeWindow);
    EXPECT_EQ(asked[0].index, 2 * width);
    EXPECT_EQ(asked[0].value, 2 * height);
    idle();
    const ::Window window = shownWindow(2 * width, 2 * height);
    ASSERT_NE(window, 0u);
    const int visibleWidth = std::min(2 * width, kParentWidth), visibleHeight = std::min(2 * height, kParentHeight);
    EXPECT_EQ(grab(window, visibleWidth, visibleHeight), rgb(twin(2)->paint(), visibleWidth, visibleHeight));
}

}  // namespace
