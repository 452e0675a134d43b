// With the editor open and the user dragging a knob on the host's UI
// thread, the audio thread still neither allocates nor locks: the editor's
// values and the meter cross between the two through the plug-in's cells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Interposer.h"
#include "PluginLibrary.h"

// Last: Xlib's macros would rename things above.
#include <X11/Xlib.h>

#include "X11Pointer.h"

namespace {

using namespace kez::vst;
using interposer::Counts;
using interposer::describe;
using interposer::quiet;

// The editor's edits as the host hears them, from the UI thread.
std::atomic<int> automated{0};

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    if (opcode == audioMasterAutomate) ++automated;
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(Vst2EditorRealtime, TheAudioThreadStaysQuietWhileTheEditorIsDragged)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no display: run under tests/support/with-virtual-display.sh";
    const ::Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 400, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    const host::PluginLibrary plugin(GRUMWELL_LIBRARY_PATH);
    AEffect* effect = plugin.open(hostCallback);
    ASSERT_NE(effect, nullptr);
    host::start(effect, 48000.0f, 256, 5);  // every stage on
    ASSERT_EQ(host::dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 1);
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    ASSERT_EQ(count, 1u);
    const ::Window editor = children[0];
    XFree(children);

    std::vector<float> left(256), right(256);
    for (size_t i = 0; i < left.size(); ++i) left[i] = right[i] = 0.9f * std::sin(0.05f * static_cast<float>(i));
    float* io[2] = {left.data(), right.data()};
    effect->processReplacing(effect, io, io, 256);  // the first block may prepare

    std::atomic<bool> playing{true};
    Counts audio;
    long blocks = 0;
    std::thread audioThread([&] {
        interposer::arm();
        while (playing.load()) {
            effect->processReplacing(effect, io, io, 256);
            ++blocks;
        }
        audio = interposer::disarm();
    });

    // Drags up and down across the editor, with the host's idle calls, so
    // that edits, automation reads and the meter all move while it plays.
    for (int sweep = 0; sweep < 6; ++sweep) {
        const int x = 40 + 110 * sweep, y = 100;
        sendPointerEvent(display, editor, ButtonPress, Button1, 0, x, y, 1000u + 1000u * sweep);
        for (int step = 1; step <= 8; ++step) {
            const int dy = sweep % 2 == 0 ? -5 * step : 5 * step;
            sendPointerEvent(display, editor, MotionNotify, Button1, Button1Mask, x, y + dy, 1000u + 1000u * sweep + step);
            host::dispatch(effect, effEditIdle);
            usleep(5000);
        }
        sendPointerEvent(display, editor, ButtonRelease, Button1, Button1Mask, x, y - 40, 1900u + 1000u * sweep);
        host::dispatch(effect, effEditIdle);
    }
    playing.store(false);
    audioThread.join();

    EXPECT_GT(blocks, 10) << "the audio thread played while the editor was used";
    EXPECT_GT(automated.load(), 10) << "the drags edited parameters";
    EXPECT_TRUE(quiet(audio)) << blocks << " blocks with the editor open: " << describe(audio);
    host::dispatch(effect, effEditClose);
    host::stop(effect);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

}  // namespace
