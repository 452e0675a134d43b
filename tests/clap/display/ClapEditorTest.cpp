// The plug-in's editor on a display, embedded in the orders real hosts use
// (Qtractor's, Carla's, Bitwig's), with the host's timer and descriptor
// watch turned by the test itself. The editor's window is inspected and
// dragged through the display like any other client's; what it shows is
// compared with the picture of a twin editor built from the same core and
// given the same values. Its edits are read back as the host's output
// events.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ClapModule.h"
#include "DisplayVariable.h"
#include "GrumwellParameters.h"
#include "Plugin.h"
#include "PluginFactory.h"
#include "ui/Editor.h"

// Last: Xlib's macros (None, Bool, Status...) would rename things above.
#include "HostWindowTest.h"
#include "X11Pointer.h"

namespace {

using namespace claphost;

// Loads the plug-in library on the first call and hands the same module to every test after that.
// The pointer is static, so the library stays loaded until the program ends and outlives the
// instances the tests create on their stacks.
const Module& module()
{
    static const std::unique_ptr<Module> loaded = std::make_unique<Module>(GRUMWELL_CLAP_LIBRARY);
    return *loaded;
}

// The meter's read-only parameter follows the controls.
Id meterId(const Instance& fx) { return fx.params->count(fx.plugin) - 1; }

// Stands where the host would be for the twin editor and records which parameter was edited, and
// in which order. The value is dropped because findKnob() only needs the type and id of each edit.
// Unlike the real host's log, this one grows until findKnob() clears it.
struct TwinHost final : kez::ui::EditorHost {
    void beginEdit(int32_t index) override { edits.push_back({kParamGestureBegin, static_cast<Id>(index)}); }
    void performEdit(int32_t index, float) override { edits.push_back({kParamValueEvent, static_cast<Id>(index)}); }
    void endEdit(int32_t index) override { edits.push_back({kParamGestureEnd, static_cast<Id>(index)}); }
    std::vector<SeenEvent> edits;
};

// Selects the call sequence in open() and, in close(), whether hide comes before destroy. The
// Bitwig order calls neither show nor hide.
enum class Order { Qtractor, Carla, Bitwig };

struct HostCase {
    const char* name;
    Order order;
    // Decides which services the host has for the plug-in. The test also reads it back: with fds
    // set it expects exactly one watched descriptor, without it none.
    HostOffers offers;
    // Edits then leave with the next block; otherwise through a flush the
    // plug-in asks for.
    bool processing;
};

// Shared by both test classes below. openDisplay() has to run before anything else, since twinOf()
// and findKnob() dereference the twin plug-in it creates and open() embeds into the parent window
// it opens.
class ClapEditorFixture : protected HostWindow {
protected:
    void openDisplay()
    {
        openHostWindow();
        twinPlugin.reset(kez::createPlugin());
    }
    void closeDisplay() { closeHostWindow(); }

    static const Gui& guiOf(const Instance& fx)
    {
        const Gui* gui = fx.extension<Gui>(kGuiId);
        if (gui == nullptr) throw std::runtime_error("no gui extension");
        return *gui;
    }

    // One turn of the host's main loop: each registered descriptor that is
    // readable, then each registered timer. Copied first: the plug-in may
    // register or unregister from inside.
    static void turn(const Instance& fx)
    {
        const std::map<int, uint32_t> fds = fx.host.gui.fds;
        const auto* watch = fx.extension<PosixFdSupport>(kPosixFdSupportId);
        for (const auto& [fd, flags] : fds) {
            pollfd ready{fd, POLLIN, 0};
            // A timeout of 0 makes this a question rather than a wait: a descriptor with nothing
            // to read is skipped, and the turn never blocks. The watch pointer is only used when
            // the plug-in has registered a descriptor, so the loop is also fine for hosts that
            // offer timers alone.
            if (poll(&ready, 1, 0) == 1) watch->onFd(fx.plugin, fd, kFdRead);
        }
        const std::map<Id, uint32_t> timers = fx.host.gui.timers;
        const auto* timer = fx.extension<TimerSupport>(kTimerSupportId);
        for (const auto& entry : timers) timer->onTimer(fx.plugin, entry.first);
    }

    // A few turns, with time for the server to deliver what either side sent.
    void settle(const Instance& fx)
    {
        // Each round first makes the server finish the test's own requests, then lets the plug-in
        // react, then leaves 20 ms for the answers to travel. Several rounds are needed because
        // one step can cause the next, such as an edit that leads to a repaint on a later timer
        // call. Timers fire once per round whatever their period, so four rounds mean four timer
        // calls per timer.
        for (int i = 0; i < 4; ++i) {
            XSync(display, False);
            turn(fx);
            usleep(20000);
        }
        XSync(display, False);
    }

    XWindowAttributes attributesOf(::Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        return attributes;
    }

    // The twin, given every value the instance reports and its rate.
    std::unique_ptr<kez::ui::Editor> twinOf(const Instance& fx, int scale, double rate)
    {
        // Builds a new editor on each call, so nothing from an earlier picture can linger in it.
        // The instance reports plain values while the editor takes normalized ones, so each value
        // passes through the twin plug-in, which converts it. The meter is set separately because
        // its id lies after the controls. The twin plug-in keeps the copied values after the call.
        auto twin = kez::ui::createEditor(*twinPlugin, twinHost, scale);
        twin->setSampleRate(rate);
        for (int32_t i = 0; i < twinPlugin->numParameters(); ++i) {
            twinPlugin->setPlain(i, static_cast<float>(fx.value(static_cast<Id>(i))));
            twin->setParameter(i, twinPlugin->normalizedValue(i));
        }
        twin->setMeter(0, static_cast<float>(fx.value(meterId(fx))));
        return twin;
    }

    // The editor's picture as the display shows it, next to the twin's.
    void expectShowsTwin(const Instance& fx, ::Window window, int scale, double rate, const char* what)
    {
        // The picture is compared only as far as the parent window reaches, since the parent clips
        // whatever part of the child lies beyond its edges. Both pictures are cut to the same
        // width and height, so the pixel lists stay comparable.
        const XWindowAttributes attributes = attributesOf(window);
        const int width = std::min(attributes.width, kParentWidth), height = std::min(attributes.height, kParentHeight);
        EXPECT_EQ(grab(window, width, height), rgb(twinOf(fx, scale, rate)->paint(), width, height)) << what;
    }

    // A place on a knob of a continuous parameter, found with the twin:
    // where pressing and dragging upwards edits it.
    bool findKnob(const Instance& fx, int& x, int& y, Id& id)
    {
        // Scans the twin in steps of 6 pixels and tries a whole press, drag and release at each
        // point, so the real editor is left untouched while searching. On success x, y and id
        // describe the hit; when it returns false they hold leftovers of the scan and mean
        // nothing.
        auto twin = kez::ui::createEditor(*twinPlugin, twinHost, 1);
        uint32_t time = 0;
        for (y = 60; y < twin->height(); y += 6) {
            for (x = 4; x < twin->width(); x += 6) {
                twinHost.edits.clear();
                // Sets successive presses 5000 apart in event time, so that two tries on
                // neighbouring points are not taken for a double click.
                time += 5000;
                twin->mouseDown(x, y, kez::ui::MouseButton::Left, kez::ui::kNoModifier, time);
                twin->mouseMove(x, y - 40, kez::ui::kNoModifier);
                twin->mouseUp(x, y - 40, kez::ui::MouseButton::Left, kez::ui::kNoModifier);
                // A usable drag gives at least three edits: begin, one or more values, end. Points
                // that hit nothing, or that react without changing a value in between, are passed
                // over, and so are stepped parameters further down.
                if (twinHost.edits.size() < 3 || twinHost.edits[0].type != kParamGestureBegin) continue;
                id = twinHost.edits[0].id;
                ParamInfo info{};
                fx.params->getInfo(fx.plugin, id, &info);
                if ((info.flags & kParamIsStepped) == 0) return true;
            }
        }
        return false;
    }

    // Y grows downwards in X11, so a positive distance drags up. With a distance of 40 the pointer
    // moves to y - 10, y - 20, y - 30 and y - 40 at times 1010 to 1040 and is released at 1100.
    // The button mask is 0 for the press and Button1Mask from then on, because an X event carries
    // the button state from just before it.
    void drag(::Window window, int x, int y, int distance)
    {
        sendPointerEvent(display, window, ButtonPress, Button1, 0, x, y, 1000);
        for (int step = 1; step <= 4; ++step)
            sendPointerEvent(display, window, MotionNotify, Button1, Button1Mask, x, y - distance * step / 4,
                             1000 + 10 * static_cast<Time>(step));
        sendPointerEvent(display, window, ButtonRelease, Button1, Button1Mask, x, y - distance, 1100);
    }

    // The editor's events the host took since the log was cleared; the
    // meter's readings left aside.
    static std::vector<SeenEvent> editsSeen(const Instance& fx)
    {
        // Only the first `logged` entries are read. The meter's events have to go because they
        // come from the audio, not from the user, and would otherwise turn up between the edits
        // and upset the checks on their order and number.
        std::vector<SeenEvent> seen;
        for (size_t i = 0; i < fx.sink.logged; ++i)
            if (fx.sink.log[i].id != meterId(fx)) seen.push_back(fx.sink.log[i]);
        return seen;
    }

    std::unique_ptr<kez::Plugin> twinPlugin;
    TwinHost twinHost;
};

// Runs one long scenario for each HostCase. The order, the offered services and whether audio is
// running all come from the parameter, so the test body branches on these and not on a host's
// name.
class ClapEditor : public ::testing::TestWithParam<HostCase>, protected ClapEditorFixture {
protected:
    void SetUp() override { openDisplay(); }
    void TearDown() override { closeDisplay(); }

    // The host's calls up to a shown editor, in its order; the child must be
    // there, mapped and at get_size's size as soon as set_parent returns,
    // show or no show.
    void open(const Instance& fx, Order order, uint32_t& width, uint32_t& height)
    {
        const Gui& gui = guiOf(fx);
        const GuiWindow window{kX11, {.x11 = parent}};
        // A failing ASSERT in here leaves only the lambda, and open() carries on with its next
        // call. The failure is still recorded, which is why callers wrap open() in
        // ASSERT_NO_FATAL_FAILURE to stop the test before it uses a window that isn't there.
        auto parented = [&] {
            ASSERT_TRUE(gui.setParent(fx.plugin, &window));
            const std::vector<::Window> shown = children();
            ASSERT_EQ(shown.size(), 1u) << "the child is made in set_parent";
            EXPECT_EQ(attributesOf(shown[0]).map_state, IsViewable) << "and mapped";
        };
        // Starts with everything set to true, so the checks for false below can only pass if the
        // plug-in has really written to the record.
        ResizeHints hints{true, true, true, 1, 1};
        switch (order) {
        case Order::Qtractor:
            ASSERT_TRUE(gui.isApiSupported(fx.plugin, kX11, false));
            ASSERT_TRUE(gui.create(fx.plugin, kX11, false));
            parented();
            EXPECT_FALSE(gui.canResize(fx.plugin));
            if (gui.getResizeHints(fx.plugin, &hints)) {
                EXPECT_FALSE(hints.canResizeHorizontally);
                EXPECT_FALSE(hints.canResizeVertically);
            }
            ASSERT_TRUE(gui.getSize(fx.plugin, &width, &height));
            EXPECT_TRUE(gui.show(fx.plugin));
            break;
        case Order::Carla:
            ASSERT_TRUE(gui.isApiSupported(fx.plugin, kX11, false));
            // Here a scale of 1.0 arrives between create and set_parent, and the size is read only
            // once the window exists.
            ASSERT_TRUE(gui.create(fx.plugin, kX11, false));
            EXPECT_FALSE(gui.canResize(fx.plugin));
            EXPECT_TRUE(gui.setScale(fx.plugin, 1.0));
            parented();
            ASSERT_TRUE(gui.getSize(fx.plugin, &width, &height));
            EXPECT_TRUE(gui.show(fx.plugin));
            break;
        case Order::Bitwig: {
            // Both start with the opposite of the expected answer, so a call that returns true
            // without filling them in is caught.
            const char* api = nullptr;
            bool floating = true;
            ASSERT_TRUE(gui.getPreferredApi(fx.plugin, &api, &floating));
            ASSERT_NE(api, nullptr);
            EXPECT_STREQ(api, kX11);
            EXPECT_FALSE(floating);
            ASSERT_TRUE(gui.create(fx.plugin, api, false));
            ASSERT_TRUE(gui.isApiSupported(fx.plugin, api, false));
            ASSERT_TRUE(gui.getSize(fx.plugin, &width, &height)) << "asked before set_parent";
            EXPECT_FALSE(gui.canResize(fx.plugin));
            parented();
            // The size promised before set_parent has to be the one that holds afterwards, because
            // a host in this order has already laid out its own window by the first answer.
            uint32_t w = 0, h = 0;
            ASSERT_TRUE(gui.getSize(fx.plugin, &w, &h));
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, height);
            break;  // never show
        }
        }
    }

    // In the Bitwig order destroy meets an editor that is still visible, with its timer still
    // registered, and has to clear up everything hide would have released.
    void close(const Instance& fx, Order order)
    {
        const Gui& gui = guiOf(fx);
        if (order != Order::Bitwig) {
            EXPECT_TRUE(gui.hide(fx.plugin));
        }
        gui.destroy(fx.plugin);
    }
};

// Walks one instance through a whole session: open, first picture, preset, host value, user drag,
// hide and show, close, and a second opening. The steps build on each other, so each picture check
// also covers what the earlier steps left behind. The twin is built anew from the instance's
// current values at each check.
TEST_P(ClapEditor, ShowsTheEditorFollowsTheHostAndSendsTheUsersEdits)
{
    const HostCase& host = GetParam();
    Instance fx(module(), host.offers);
    // A stopped instance is never started with a rate, so its editor is expected to draw with the
    // rate a newly created core reports. The twin must get the same one, or the pictures could
    // differ in whatever depends on it.
    const double rate = host.processing ? 48000.0 : twinPlugin->sampleRate();
    constexpr uint32_t kFrames = 256;
    if (host.processing) fx.start(rate, kFrames);
    std::vector<float> loud(kFrames, 0.9f), outLeft(kFrames), outRight(kFrames);
    float* inputs[2] = {loud.data(), loud.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    // The host's changes: through a block while processing, else a flush.
    auto deliver = [&](const EventList& events) {
        if (host.processing)
            fx.process(inputs, outputs, kFrames, &events);
        else
            fx.flush(events);
    };

    uint32_t width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(open(fx, host.order, width, height));
    const std::vector<::Window> shown = children();
    ASSERT_EQ(shown.size(), 1u);
    const ::Window child = shown[0];
    EXPECT_EQ(attributesOf(child).width, static_cast<int>(width));
    EXPECT_EQ(attributesOf(child).height, static_cast<int>(height));
    ASSERT_EQ(fx.host.gui.timers.size(), 1u) << "one repaint timer, from set_parent on";
    const uint32_t period = fx.host.gui.timers.begin()->second;
    // The period is in milliseconds: 16 to 40 means between 62.5 and 25 repaints a second.
    EXPECT_GE(period, 16u);
    EXPECT_LE(period, 40u);
    EXPECT_EQ(fx.host.gui.fds.size(), host.offers.fds ? 1u : 0u);
    if (host.offers.fds) {
        EXPECT_EQ(fx.host.gui.fds.begin()->second, kFdRead);
    }

    settle(fx);
    expectShowsTwin(fx, child, 1, rate, "the editor's picture");

    // A preset, then a value and (while processing) a meter reading on top.
    ASSERT_TRUE(fx.loadPreset("3"));
    settle(fx);
    expectShowsTwin(fx, child, 1, rate, "after a preset load");
    EventList events;
    ParamInfo cutoff{};
    ASSERT_TRUE(fx.params->getInfo(fx.plugin, grumwell::kCutoff, &cutoff));
    events.add(cutoff.id, 0, cutoff.minValue + 0.2 * (cutoff.maxValue - cutoff.minValue));
    // The picture from before the change is needed because the twin copies its values from the
    // instance. If the host's value never arrived, instance and twin would still agree, and only
    // the difference from this picture shows that something moved.
    const std::vector<uint32_t> beforeValue = grab(child, static_cast<int>(width), static_cast<int>(height));
    deliver(events);
    // 40 blocks of 256 frames are 10240 frames, about 213 ms at 48 kHz, of loud input for the
    // meter to read. No block runs between here and the comparison, so the meter value the twin is
    // given stays put.
    if (host.processing)
        for (int i = 0; i < 40; ++i) fx.process(inputs, outputs, kFrames);
    settle(fx);
    EXPECT_NE(grab(child, static_cast<int>(width), static_cast<int>(height)), beforeValue);
    expectShowsTwin(fx, child, 1, rate, "after the host's value");

    // The user drags a knob upwards in the editor's own window.
    int x = 0, y = 0;
    Id id = 0;
    ASSERT_TRUE(findKnob(fx, x, y, id)) << "no knob to drag";
    const double before = fx.value(id);
    ParamInfo dragged{};
    ASSERT_TRUE(fx.params->getInfo(fx.plugin, id, &dragged));
    // Picks the direction with more room, so the drag is sure to change the value even when the
    // preset left the knob at one end. For a range of 0 to 1 and a value of 0.9, 0.9 is not below
    // 0.1, so the drag goes downwards.
    const bool upwards = before - dragged.minValue < dragged.maxValue - before;
    const int flushesBefore = fx.host.calls.flushRequests;
    // Empties the log after all the host's own changes, so what editsSeen() finds from here on
    // stems from the drag.
    fx.sink.clearLog();
    drag(child, x, y, upwards ? 40 : -40);
    settle(fx);
    EXPECT_NE(fx.value(id), before) << "the plug-in takes the edit at once";
    if (host.processing) {
        EXPECT_EQ(fx.host.calls.flushRequests, flushesBefore) << "the next block takes the edits";
        fx.process(inputs, outputs, kFrames);
    } else {
        // Without blocks the edits have to wait for a flush. The plug-in asks for one, and nothing
        // may reach the log before the host grants it. The first flush meets a sink that refuses
        // events, so the edits must stay queued; the second has to deliver them complete and in
        // order.
        EXPECT_GT(fx.host.calls.flushRequests, flushesBefore);
        EXPECT_TRUE(editsSeen(fx).empty());
        fx.sink.refuses = true;
        fx.flush(EventList{});
        fx.sink.refuses = false;
        EXPECT_TRUE(editsSeen(fx).empty());
        fx.flush(EventList{});  // what the refused flush kept
    }
    const std::vector<SeenEvent> edits = editsSeen(fx);
    // The smallest full gesture is begin, value, end. A drag in several moves may give more
    // values, but they must all lie between the one begin and the one end and carry the same id.
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().type, kParamGestureBegin);
    EXPECT_EQ(edits.back().type, kParamGestureEnd);
    for (const SeenEvent& edit : edits) EXPECT_EQ(edit.id, id);
    for (size_t i = 1; i + 1 < edits.size(); ++i) EXPECT_EQ(edits[i].type, kParamValueEvent) << i;
    // The entry before the closing end is the last value sent. The comparison is exact, since a
    // rounded value would leave the host's automation and the plug-in slightly apart.
    EXPECT_EQ(edits[edits.size() - 2].value, fx.value(id)) << "the host hears the value the plug-in holds";
    fx.sink.clearLog();
    settle(fx);
    if (host.processing)
        fx.process(inputs, outputs, kFrames);
    else
        fx.flush(EventList{});
    EXPECT_TRUE(editsSeen(fx).empty()) << "each edit goes out once";
    expectShowsTwin(fx, child, 1, rate, "after the drag");

    // Show and hide, each twice.
    const Gui& gui = guiOf(fx);
    // Calling hide or show a second time must change nothing: after two of each, exactly one more
    // registration is expected than before. A show that registered blindly would leave two timers
    // running, and destroy would have to find both.
    const int registrations = fx.host.gui.timerRegistrations;
    EXPECT_TRUE(gui.hide(fx.plugin));
    EXPECT_TRUE(gui.hide(fx.plugin));
    EXPECT_EQ(attributesOf(child).map_state, IsUnmapped);
    EXPECT_TRUE(fx.host.gui.timers.empty()) << "a hidden editor repaints nothing";
    EXPECT_TRUE(fx.host.gui.fds.empty());
    EXPECT_TRUE(gui.show(fx.plugin));
    EXPECT_TRUE(gui.show(fx.plugin));
    EXPECT_EQ(attributesOf(child).map_state, IsViewable);
    EXPECT_EQ(fx.host.gui.timers.size(), 1u);
    EXPECT_EQ(fx.host.gui.timerRegistrations, registrations + 1);
    EXPECT_EQ(fx.host.gui.fds.size(), host.offers.fds ? 1u : 0u);
    settle(fx);
    expectShowsTwin(fx, child, 1, rate, "shown again");

    close(fx, host.order);
    EXPECT_TRUE(fx.host.gui.timers.empty());
    EXPECT_TRUE(fx.host.gui.fds.empty());
    // Checked after hide and destroy have both run, since each of them has reason to give the
    // timer and descriptor back. Only the first to do so may unregister them.
    EXPECT_EQ(fx.host.gui.strayUnregisters, 0);
    EXPECT_TRUE(children().empty()) << "destroy removes the window";

    // The host opens its editor again.
    ASSERT_NO_FATAL_FAILURE(open(fx, host.order, width, height));
    settle(fx);
    ASSERT_EQ(children().size(), 1u);
    expectShowsTwin(fx, children()[0], 1, rate, "a second editor");
    close(fx, host.order);
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(fx.host.gui.strayUnregisters, 0);
}

constexpr HostOffers kTimersAndFds{.timers = true, .fds = true};
constexpr HostOffers kTimersOnly{.timers = true};

// Pairs each of the three orders with running and stopped audio. In the Bitwig cases no descriptor
// is ever watched, so the drag can only be noticed from the timer call. The name of each case
// becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ClapEditor,
    ::testing::Values(HostCase{"QtractorProcessing", Order::Qtractor, kTimersAndFds, true},
                      HostCase{"QtractorStopped", Order::Qtractor, kTimersAndFds, false},
                      HostCase{"CarlaProcessing", Order::Carla, {.timers = true, .fds = true, .firstTimerId = 1}, true},
                      HostCase{"CarlaStopped", Order::Carla, {.timers = true, .fds = true, .firstTimerId = 1}, false},
                      HostCase{"BitwigProcessing", Order::Bitwig, kTimersOnly, true},
                      HostCase{"BitwigStopped", Order::Bitwig, kTimersOnly, false}),
    [](const ::testing::TestParamInfo<HostCase>& each) { return std::string(each.param.name); });

// For tests that make their own instance with particular offers instead of running once per host.
class ClapEditorHost : public ::testing::Test, protected ClapEditorFixture {
protected:
    void SetUp() override { openDisplay(); }
    void TearDown() override { closeDisplay(); }
};

// Without a timer the editor could not follow the host's values or move its
// meter; without a display it could not open at all.
TEST_F(ClapEditorHost, OffersAnEmbeddedX11EditorOnlyWithATimerAndADisplay)
{
    struct Case {
        const char* name;
        HostOffers offers;
        bool withDisplay;
        bool supported;
    };
    const Case cases[] = {
        {"timers and fds", {.timers = true, .fds = true}, true, true},
        {"timers", {.timers = true}, true, true},
        {"fds alone", {.fds = true}, true, false},
        {"neither", {}, true, false},
        {"no display", {.timers = true, .fds = true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the instance, so the variable holds its value from the instance's
        // creation until after its destruction. The test's own display connection is already open
        // and does not depend on it.
        const DisplayVariable variable(c.withDisplay ? std::getenv("DISPLAY") : nullptr);
        Instance fx(module(), c.offers);
        const Gui& gui = guiOf(fx);
        EXPECT_EQ(gui.isApiSupported(fx.plugin, kX11, false), c.supported);
        EXPECT_FALSE(gui.isApiSupported(fx.plugin, kX11, true)) << "no floating window";
        EXPECT_FALSE(gui.isApiSupported(fx.plugin, "wayland", false));
        EXPECT_FALSE(gui.isApiSupported(fx.plugin, nullptr, false));
        EXPECT_EQ(gui.create(fx.plugin, kX11, false), c.supported);
        if (c.supported) {
            EXPECT_FALSE(gui.create(fx.plugin, kX11, false)) << "one editor at a time";
            uint32_t width = 0, height = 0;
            EXPECT_TRUE(gui.getSize(fx.plugin, &width, &height)) << "valid right after create";
            EXPECT_GT(width, 0u);
            EXPECT_GT(height, 0u);
            EXPECT_FALSE(gui.setTransient(fx.plugin, nullptr));
            gui.suggestTitle(fx.plugin, "ignored");
            EXPECT_TRUE(fx.host.gui.timers.empty()) << "nothing to repaint before set_parent";
            gui.destroy(fx.plugin);
        }
        // Reached by both kinds of case, after destroy or after a refused create, and the answers
        // must be the same: without an editor, get_size and show report failure.
        uint32_t width = 0, height = 0;
        EXPECT_FALSE(gui.getSize(fx.plugin, &width, &height)) << "no editor, no size";
        EXPECT_FALSE(gui.show(fx.plugin));
    }
}

// Hosts that check the record before offering an editor need every slot.
TEST_F(ClapEditorHost, FillsEveryFunction)
{
    const Instance fx(module());
    const Gui& gui = guiOf(fx);
    // Casting to one pointer type lets a single loop check functions of different signatures. The
    // slot number in a failure message is the position in this list, from 0 for isApiSupported to
    // 14 for hide.
    const void* slots[] = {
        reinterpret_cast<const void*>(gui.isApiSupported), reinterpret_cast<const void*>(gui.getPreferredApi),
        reinterpret_cast<const void*>(gui.create),         reinterpret_cast<const void*>(gui.destroy),
        reinterpret_cast<const void*>(gui.setScale),       reinterpret_cast<const void*>(gui.getSize),
        reinterpret_cast<const void*>(gui.canResize),      reinterpret_cast<const void*>(gui.getResizeHints),
        reinterpret_cast<const void*>(gui.adjustSize),     reinterpret_cast<const void*>(gui.setSize),
        reinterpret_cast<const void*>(gui.setParent),      reinterpret_cast<const void*>(gui.setTransient),
        reinterpret_cast<const void*>(gui.suggestTitle),   reinterpret_cast<const void*>(gui.show),
        reinterpret_cast<const void*>(gui.hide)};
    for (size_t i = 0; i < std::size(slots); ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
    ASSERT_NE(fx.extension<TimerSupport>(kTimerSupportId), nullptr);
    EXPECT_NE(fx.extension<TimerSupport>(kTimerSupportId)->onTimer, nullptr);
    ASSERT_NE(fx.extension<PosixFdSupport>(kPosixFdSupportId), nullptr);
    EXPECT_NE(fx.extension<PosixFdSupport>(kPosixFdSupportId)->onFd, nullptr);
}

// Before set_parent a scale changes what get_size reports; after it the
// window follows and the host is asked to make room.
TEST_F(ClapEditorHost, ScalesByOneOrTwo)
{
    // The gui offer lets the host record the plug-in's resize requests, which the second half of
    // the test counts.
    Instance fx(module(), {.timers = true, .gui = true});
    const Gui& gui = guiOf(fx);
    ASSERT_TRUE(gui.create(fx.plugin, kX11, false));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui.getSize(fx.plugin, &width, &height));
    EXPECT_FALSE(gui.setScale(fx.plugin, 0.0));
    EXPECT_FALSE(gui.setScale(fx.plugin, std::nan("")));
    EXPECT_TRUE(gui.setScale(fx.plugin, 2.0));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui.getSize(fx.plugin, &w, &h));
    EXPECT_EQ(w, 2 * width);
    EXPECT_EQ(h, 2 * height);
    // Only the scales 1 and 2 are drawn, so 1.25 is accepted but gives the size of scale 1 again.
    // Zero and NaN above are refused outright.
    EXPECT_TRUE(gui.setScale(fx.plugin, 1.25)) << "drawn at the nearer scale";
    ASSERT_TRUE(gui.getSize(fx.plugin, &w, &h));
    EXPECT_EQ(w, width);
    EXPECT_TRUE(gui.setSize(fx.plugin, width, height));
    EXPECT_FALSE(gui.setSize(fx.plugin, width + 1, height)) << "one size per scale";
    // adjust_size rewrites the host's wish to the nearest size it can have, which is the only one:
    // width + 10 and height / 2 both come back as the plain width and height. set_size is stricter
    // and refuses anything else.
    uint32_t asked = width + 10, askedHeight = height / 2;
    EXPECT_TRUE(gui.adjustSize(fx.plugin, &asked, &askedHeight));
    EXPECT_EQ(asked, width);
    EXPECT_EQ(askedHeight, height);
    EXPECT_TRUE(fx.host.gui.resizeRequests.empty()) << "nothing to resize before set_parent";

    const GuiWindow window{kX11, {.x11 = parent}};
    ASSERT_TRUE(gui.setParent(fx.plugin, &window));
    EXPECT_FALSE(gui.setParent(fx.plugin, &window)) << "embedded once";
    settle(fx);
    EXPECT_TRUE(gui.setScale(fx.plugin, 2.0));
    ASSERT_EQ(fx.host.gui.resizeRequests.size(), 1u);
    EXPECT_EQ(fx.host.gui.resizeRequests[0], std::make_pair(2 * width, 2 * height));
    settle(fx);
    ASSERT_EQ(children().size(), 1u);
    const ::Window child = children()[0];
    EXPECT_EQ(attributesOf(child).width, static_cast<int>(2 * width));
    EXPECT_EQ(attributesOf(child).height, static_cast<int>(2 * height));
    expectShowsTwin(fx, child, 2, twinPlugin->sampleRate(), "at twice the size");
    EXPECT_TRUE(gui.setScale(fx.plugin, 2.0));
    EXPECT_EQ(fx.host.gui.resizeRequests.size(), 1u) << "an unchanged scale asks nothing";
    gui.destroy(fx.plugin);
}

// A host that destroys the instance with its editor still open gets its
// timer and descriptor back, and the window goes.
TEST_F(ClapEditorHost, DestroyingThePluginTakesTheEditorAlong)
{
    // Goes through the factory by hand because the plug-in is destroyed in the middle of the test,
    // while the host's records must survive to be inspected afterwards.
    HostRecord host(HostOffers{.timers = true, .fds = true});
    const Plugin* plugin = module().factory->createPlugin(module().factory, host.record(), module().pluginId());
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    const auto* gui = static_cast<const Gui*>(plugin->getExtension(plugin, kGuiId));
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->create(plugin, kX11, false));
    const GuiWindow window{kX11, {.x11 = parent}};
    ASSERT_TRUE(gui->setParent(plugin, &window));
    ASSERT_EQ(children().size(), 1u);
    EXPECT_EQ(host.gui.timers.size(), 1u);
    EXPECT_EQ(host.gui.fds.size(), 1u);
    // No hide and no gui destroy come first, so this one call has to release the timer, the
    // descriptor and the window. Neither plugin nor gui may be used after it.
    plugin->destroy(plugin);
    EXPECT_TRUE(host.gui.timers.empty());
    EXPECT_TRUE(host.gui.fds.empty());
    EXPECT_EQ(host.gui.strayUnregisters, 0);
    EXPECT_TRUE(children().empty());
}

}  // namespace
