// The X11 window that shows an editor, on a virtual display: where it sits,
// what it shows, and which mouse events reach the editor.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "host/DisplayVariable.h"
#include "host/X11Pointer.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/Editor.h"
#include "ui/x11/X11EditorWindow.h"

namespace {

using kez::ui::Editor;
using kez::ui::MouseButton;
using kez::ui::Pixels;
using kez::ui::X11EditorWindow;

// An editor that paints a pattern that changes with a counter and writes
// down every event it gets.
class PatternEditor final : public Editor {
public:
    int width() const override { return 120 * factor; }
    int height() const override { return 80 * factor; }
    int scale() const override { return factor; }
    void setScale(int f) override
    {
        factor = f;
        dirty = true;
    }
    // Ignores the index: whichever parameter is set moves the one level line.
    void setParameter(int32_t, float normalized) override
    {
        level = normalized;
        dirty = true;
    }
    void setMeter(int32_t, float) override {}
    void setSampleRate(double) override {}
    void mouseDown(int x, int y, MouseButton button, uint32_t modifiers, uint32_t) override
    {
        events.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " " + name(button) + " " +
                         std::to_string(modifiers));
    }
    void mouseMove(int x, int y, uint32_t modifiers) override
    {
        events.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(modifiers));
    }
    void mouseUp(int x, int y, MouseButton button, uint32_t) override
    {
        events.push_back("up " + std::to_string(x) + "," + std::to_string(y) + " " + name(button));
    }
    void wheel(int x, int y, float steps, uint32_t modifiers) override
    {
        events.push_back("wheel " + std::to_string(x) + "," + std::to_string(y) + " " +
                         std::to_string(static_cast<int>(steps)) + " " + std::to_string(modifiers));
    }
    bool needsPaint() const override { return dirty; }
    const Pixels& paint() override
    {
        picture.resize(width(), height());
        // Rows below the level line are lit: a change of level changes a
        // band of rows, not the whole picture.
        const int lit = static_cast<int>(level * static_cast<float>(height()));
        // At scale 1 a level of 0.25 lights rows 60 to 79 and 0.75 rows 20 to 79, so that change
        // touches rows 20 to 59. Elsewhere the colour depends on both x and y, which shows up a
        // shifted picture. At scale 2 x * 2 reaches 478 and spills into the alpha bits, which are
        // all set already.
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                picture.data[static_cast<size_t>(y * width() + x)] =
                    y >= height() - lit ? 0xff20c040u : 0xff000000u | static_cast<uint32_t>((x * 2) << 16 | y * 3);
        // Cleared here, so needsPaint stays false until the next setScale or setParameter; the
        // paints counter lets a test see that no painting took place.
        dirty = false;
        ++paints;
        return picture;
    }

    std::vector<std::string> events;
    int paints = 0;
    Pixels picture;

private:
    static std::string name(MouseButton button)
    {
        return button == MouseButton::Left ? "left" : button == MouseButton::Middle ? "middle" : "right";
    }
    int factor = 1;
    float level = 0.25f;
    bool dirty = true;
};

class X11EditorWindowTest : public ::testing::Test {
protected:
    // GoogleTest skips the test's body when this fails but still runs TearDown, which is why that
    // one checks for a null display.
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "these tests run on a virtual display (tests/support/with-virtual-display.sh)";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(display, parent);
        // Only the window's id goes to open(), so the server must know the window before then;
        // XSync waits until it has handled the requests.
        XSync(display, False);
    }
    void TearDown() override
    {
        if (display == nullptr) return;
        // A test that destroys the parent itself sets it to 0, since destroying it twice would be
        // an X error, and Xlib's default handler ends the process on one.
        if (parent != 0) XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }

    // The window's pixels as the server holds them, in the editor's format.
    std::vector<uint32_t> grab(unsigned long window, int width, int height)
    {
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (image == nullptr) return pixels;
        // The alpha is forced to opaque, which is also what PatternEditor paints. Comparing the
        // rest as it stands needs a visual with red, green and blue in the low 24 bits, in that
        // order.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(0xff000000u | static_cast<uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return pixels;
    }

    Display* display = nullptr;
    ::Window parent = 0;
    PatternEditor editor;
};

TEST_F(X11EditorWindowTest, ShowsTheEditorsPictureAsAChildOfTheHostsWindow)
{
    ASSERT_TRUE(X11EditorWindow::available());
    auto window = X11EditorWindow::open(editor, parent);
    ASSERT_NE(window, nullptr);

    ::Window root = 0, parentOfView = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, window->window(), &root, &parentOfView, &children, &count);
    // Xlib allocates the child list even though only the parent is wanted here, so it has to be
    // freed.
    if (children != nullptr) XFree(children);
    EXPECT_EQ(parentOfView, parent);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window->window(), &attributes);
    EXPECT_EQ(attributes.width, 120);
    EXPECT_EQ(attributes.height, 80);
    // Viewable means that the window and all its ancestors are mapped, so a view in a host's
    // window shows without setVisible, and SetUp has to map the parent.
    EXPECT_EQ(attributes.map_state, IsViewable);

    // The picture is there straight after open, before any call to handleEvents.
    EXPECT_EQ(grab(window->window(), 120, 80), editor.picture.data);

    // A new value repaints only what changed, and the window follows.
    editor.setParameter(0, 0.75f);
    window->handleEvents();
    EXPECT_EQ(grab(window->window(), 120, 80), editor.picture.data);
    const int paints = editor.paints;
    window->handleEvents();
    EXPECT_EQ(editor.paints, paints) << "nothing changed, nothing is painted";
}

TEST_F(X11EditorWindowTest, PassesMouseEventsOnInWindowCoordinates)
{
    auto window = X11EditorWindow::open(editor, parent);
    ASSERT_NE(window, nullptr);
    const unsigned long id = window->window();
    // One handleEvents call takes in all seven events. Button1Mask does not reach the editor, and
    // Control arrives as 2 though X's own mask is 4; buttons 4 and 5 turn into wheel steps of 1
    // and -1.
    sendPointerEvent(display, id, ButtonPress, Button1, 0, 10, 20);
    sendPointerEvent(display, id, MotionNotify, 0, Button1Mask | ShiftMask, 12, 5);
    sendPointerEvent(display, id, ButtonRelease, Button1, Button1Mask, 12, 5);
    sendPointerEvent(display, id, ButtonPress, Button3, ControlMask, 30, 40);
    sendPointerEvent(display, id, ButtonPress, 4, 0, 50, 60);
    sendPointerEvent(display, id, ButtonPress, 5, ShiftMask, 50, 60);
    sendPointerEvent(display, id, ButtonPress, 6, 0, 50, 60);  // sideways wheel: nothing
    window->handleEvents();
    const std::vector<std::string> expected = {
        "down 10,20 left 0", "move 12,5 1", "up 12,5 left", "down 30,40 right 2", "wheel 50,60 1 0",
        "wheel 50,60 -1 1",
    };
    EXPECT_EQ(editor.events, expected);
}

TEST_F(X11EditorWindowTest, FollowsTheEditorsSizeAndSurvivesTheHostsWindowGoingFirst)
{
    auto window = X11EditorWindow::open(editor, parent);
    ASSERT_NE(window, nullptr);
    editor.setScale(2);
    // setScale changes only the editor, so the window has to be told to take the new size, 240 by
    // 160.
    window->followEditorSize();
    window->handleEvents();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window->window(), &attributes);
    EXPECT_EQ(attributes.width, 240);
    EXPECT_EQ(attributes.height, 160);
    EXPECT_EQ(grab(window->window(), 240, 160), editor.picture.data);

    // Hosts may destroy their window before closing the view's: ours is gone
    // with it, and closing must neither fail nor end the process.
    XDestroyWindow(display, parent);
    parent = 0;
    // Destroying the parent destroys its child windows too; waiting here makes sure that both are
    // gone before the view is used again and closed.
    XSync(display, False);
    window->handleEvents();
    window.reset();
    SUCCEED();
}

TEST_F(X11EditorWindowTest, TopLevelWindowShowsOnRequestAndReportsItsClosing)
{
    // A parent of 0 asks for a top-level window, which stays unmapped until setVisible, unlike a
    // view inside a host's window.
    auto window = X11EditorWindow::open(editor, 0, "Pattern");
    ASSERT_NE(window, nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window->window(), &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    window->setVisible(true);
    XSync(display, False);
    XGetWindowAttributes(display, window->window(), &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);
    char* title = nullptr;
    XFetchName(display, window->window(), &title);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Pattern");
    XFree(title);

    // What a window manager sends when the user closes the window.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window->window();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    // With an empty event mask XSendEvent delivers to the client that created the window, so the
    // message reaches the view's side and not this test.
    XSendEvent(display, window->window(), False, NoEventMask, &event);
    XSync(display, False);
    // The message is only queued so far; closeRequested changes once handleEvents has read it.
    EXPECT_FALSE(window->closeRequested());
    window->handleEvents();
    EXPECT_TRUE(window->closeRequested());
}

// Stands outside the fixture, whose SetUp insists on a display. Two ways of having none are tried,
// no display named and one named that does not answer, and open has to return null for both.
TEST(X11EditorWindowWithoutDisplay, NothingOpensWhereThereIsNoDisplay)
{
    PatternEditor editor;
    {
        DisplayVariable none(nullptr);
        EXPECT_FALSE(X11EditorWindow::available());
        EXPECT_EQ(X11EditorWindow::open(editor, 0), nullptr);
    }
    DisplayVariable unanswered(":4095");  // a display no server answers for
    EXPECT_EQ(X11EditorWindow::open(editor, 0), nullptr);
}

}  // namespace
