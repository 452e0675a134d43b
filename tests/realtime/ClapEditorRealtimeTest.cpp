// The CLAP plug-in's audio thread stays free of heap and lock calls while
// its editor is open and the user drags a knob in it: the editor's edits
// reach process through the queue between the two threads, and process
// sends them to the host. The host's main thread (the test's) turns the
// editor's timer and descriptor; a thread of its own processes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "ClapModule.h"
#include "Interposer.h"

// Last: Xlib's macros would rename things above.
#include <X11/Xlib.h>

#include "X11Pointer.h"

namespace {

using namespace claphost;

// One turn() is one pass of the host's main loop, made on the caller's thread without blocking. It
// keeps a reference, so the Instance has to outlive it.
class HostLoop {
public:
    explicit HostLoop(const Instance& instance) : fx(instance) {}

    // Each readable descriptor, then each timer, as a host's main loop turns.
    void turn() const
    {
        // Both maps are copied because a callback may register or drop entries, which could
        // invalidate an iterator into the live map.
        const std::map<int, uint32_t> fds = fx.host.gui.fds;
        for (const auto& entry : fds) {
            pollfd ready{entry.first, POLLIN, 0};
            if (poll(&ready, 1, 0) == 1) watch->onFd(fx.plugin, entry.first, kFdRead);
        }
        // Every timer fires once per turn whatever period it asked for, so the number of turns
        // sets the editor's pace, not the clock.
        const std::map<Id, uint32_t> timers = fx.host.gui.timers;
        for (const auto& entry : timers) timer->onTimer(fx.plugin, entry.first);
    }

private:
    // Has to stay the first member: the two initialisers below read it, and members initialise in
    // declaration order.
    const Instance& fx;
    const TimerSupport* timer = fx.extension<TimerSupport>(kTimerSupportId);
    const PosixFdSupport* watch = fx.extension<PosixFdSupport>(kPosixFdSupportId);
};

size_t gesturesBegun(const EventSink& sink)
{
    size_t n = 0;
    for (size_t i = 0; i < sink.logged; ++i) n += sink.log[i].type == kParamGestureBegin;
    return n;
}

TEST(ClapEditorRealtime, AudioThreadNeitherAllocatesNorLocksWhileTheEditorIsDragged)
{
    ASSERT_TRUE(interposer::allocatorInterposed());
    ASSERT_TRUE(interposer::locksInterposed());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const ::Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1000, 760, 0, 0, 0);
    XMapWindow(display, parent);
    // The plug-in receives only the window's id, not this connection, so the server must know the
    // window before setParent uses it.
    XSync(display, False);

    constexpr uint32_t kFrames = 256;
    std::vector<float> left(kFrames, 0.5f), right(kFrames, -0.5f), outLeft(kFrames), outRight(kFrames);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    // Outside the inner block, so the instance is gone before the module that holds its code.
    const Module module(GRUMWELL_CLAP_LIBRARY_PATH);
    {
        Instance fx(module, HostOffers{.timers = true, .fds = true});
        const auto* gui = fx.extension<Gui>(kGuiId);
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(gui->create(fx.plugin, kX11, false));
        const GuiWindow window{kX11, {.x11 = parent}};
        ASSERT_TRUE(gui->setParent(fx.plugin, &window));
        ASSERT_TRUE(gui->show(fx.plugin));
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui->getSize(fx.plugin, &width, &height));
        ::Window root = 0, up = 0, *list = nullptr;
        unsigned int count = 0;
        ASSERT_NE(XQueryTree(display, parent, &root, &up, &list, &count), 0);
        ASSERT_EQ(count, 1u);
        const ::Window child = list[0];
        XFree(list);
        fx.start(48000.0, kFrames);
        fx.process(inputs, outputs, kFrames);  // first block: may prepare
        const HostLoop loop(fx);

        // A place where a drag edits something, probed through the window.
        Time time = 0;
        // -1 means not found yet. Both loops test it, so the first hit ends the whole scan.
        int knobX = -1, knobY = -1;
        for (int y = 40; y < static_cast<int>(height) && knobX < 0; y += 16) {
            for (int x = 8; x < static_cast<int>(width) && knobX < 0; x += 16) {
                fx.sink.clearLog();
                // X event times are in milliseconds. Steps of 5000 keep presses sent moments apart
                // from passing for a double click.
                time += 5000;
                sendPointerEvent(display, child, ButtonPress, Button1, 0, x, y, time);
                sendPointerEvent(display, child, MotionNotify, Button1, Button1Mask, x, y - 20, time + 10);
                sendPointerEvent(display, child, ButtonRelease, Button1, Button1Mask, x, y - 20, time + 20);
                // The turn comes first: the editor queues its edits there and process passes them
                // to the sink. Swapped, a gesture would surface in the next probe's log and be
                // credited to the wrong position.
                loop.turn();
                fx.process(inputs, outputs, kFrames);
                if (gesturesBegun(fx.sink) > 0) knobX = x, knobY = y;
            }
        }
        ASSERT_GE(knobX, 0) << "no control answered a drag";

        // Drops the probe's own gesture, which would otherwise count towards the six expected
        // below.
        fx.sink.clearLog();
        std::atomic<bool> stop{false};
        std::atomic<long> blocks{0};
        interposer::Counts audio;
        std::thread audioThread([&] {
            // Counting is per thread, so arming here leaves out the main thread's Xlib and editor
            // calls. Until the join, only this thread calls process, and the main thread leaves
            // the sink alone.
            interposer::arm();
            while (!stop.load(std::memory_order_acquire)) {
                fx.process(inputs, outputs, kFrames);
                blocks.fetch_add(1, std::memory_order_relaxed);
                usleep(500);
            }
            audio = interposer::disarm();
        });
        // Even rounds drag up, odd ones down, each from knobY: 12 steps of 3 pixels end 36 away,
        // where the release is sent.
        for (int round = 0; round < 6; ++round) {
            const int direction = round % 2 == 0 ? -1 : 1;
            time += 5000;
            sendPointerEvent(display, child, ButtonPress, Button1, 0, knobX, knobY, time);
            for (int step = 1; step <= 12; ++step) {
                sendPointerEvent(display, child, MotionNotify, Button1, Button1Mask, knobX,
                                 knobY + direction * 3 * step, time + static_cast<Time>(step));
                loop.turn();
                usleep(2000);
            }
            sendPointerEvent(display, child, ButtonRelease, Button1, Button1Mask, knobX, knobY + direction * 36,
                             time + 20);
            loop.turn();
        }
        for (int i = 0; i < 5; ++i) {
            usleep(5000);
            loop.turn();
        }
        // Leaves the audio thread time for further blocks, so edits still queued after the last
        // turn reach the sink.
        usleep(20000);
        stop.store(true, std::memory_order_release);
        // Only after the join may this thread read the plain counters and the sink's log.
        audioThread.join();

        EXPECT_GT(blocks.load(), 0);
        EXPECT_GE(gesturesBegun(fx.sink), 6u) << "the drags went out through process";
        EXPECT_TRUE(interposer::quiet(audio)) << interposer::describe(audio);
        // The editor goes before its parent window, since X destroys child windows along with
        // their parent.
        gui->destroy(fx.plugin);
    }
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

}  // namespace
