// A host's window on the test's display, as a test plays it: a top-level
// window of its own, which a plug-in's editor opens inside, with what the
// host's toolkit can learn of the editor's window through its own
// connection; and a fixture that opens it around each test. X errors of the test's own requests fail the test instead of
// ending it. Include after the project's headers: Xlib defines macros such
// as None and Bool.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "X11Inspect.h"

class HostWindow {
protected:
    // Within the virtual display's screen, where every pixel can be read.
    static constexpr int kParentWidth = 1000;
    static constexpr int kParentHeight = 760;

    void openHostWindow()
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no display: run under tests/support/with-virtual-display.sh";
        errors = 0;
        XSetErrorHandler(countError);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kParentWidth, kParentHeight, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void closeHostWindow()
    {
        if (display == nullptr) return;
        EXPECT_EQ(errors, 0);
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }

    void* parentPointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent)); }
    std::vector<Window> children() { return windowsIn(display, parent); }
    std::vector<uint32_t> grab(Window window, int width, int height)
    {
        return windowColours(display, window, width, height);
    }
    static std::vector<uint32_t> rgb(const kez::ui::Pixels& picture, int width = -1, int height = -1)
    {
        return pictureColours(picture, width, height);
    }

    Display* display = nullptr;
    Window parent = 0;

private:
    static int countError(Display*, XErrorEvent*)
    {
        ++errors;
        return 0;
    }
    static inline int errors = 0;
};

class HostWindowTest : public ::testing::Test, protected HostWindow {
protected:
    void SetUp() override { openHostWindow(); }
    void TearDown() override { closeHostWindow(); }
};
