#include "X11EditorWindow.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "../Editor.h"
#include "Xlib.h"

namespace kez::ui {

namespace {

// X errors go to one handler for the whole process, which the host may use
// too and whose default ends the process. Around the calls that can fail
// because the host's window went first (creating and destroying ours), errors
// are taken here and the host's handler is put back afterwards.
class ErrorTrap {
public:
    ErrorTrap(const Xlib& calls, Display* connection) : x(calls), display(connection)
    {
        failed = false;
        previous = x.XSetErrorHandler(&ErrorTrap::ignore);
    }
    ~ErrorTrap()
    {
        x.XSync(display, False);
        x.XSetErrorHandler(previous);
    }
    // Whether an error arrived since the trap was set; waits for the server.
    bool anyError()
    {
        x.XSync(display, False);
        return failed;
    }

private:
    static int ignore(Display*, XErrorEvent*)
    {
        failed = true;
        return 0;
    }
    static inline bool failed = false;
    const Xlib& x;
    Display* display;
    XErrorHandler previous;
};

MouseButton buttonOf(unsigned int button)
{
    if (button == Button2) return MouseButton::Middle;
    if (button == Button3) return MouseButton::Right;
    return MouseButton::Left;
}

uint32_t modifiersOf(unsigned int state)
{
    uint32_t modifiers = kNoModifier;
    if ((state & ShiftMask) != 0) modifiers |= kShift;
    if ((state & ControlMask) != 0) modifiers |= kControl;
    return modifiers;
}

// Wheel buttons as X reports them: 4 up, 5 down. 6 and 7 (sideways) are left
// alone.
constexpr unsigned int kWheelUp = 4;
constexpr unsigned int kWheelDown = 5;

class EditorWindow final : public X11EditorWindow {
public:
    EditorWindow(const Xlib& calls, Display* connection, Editor& picture) : x(calls), display(connection), editor(picture) {}

    ~EditorWindow() override
    {
        {
            ErrorTrap trap(x, display);
            if (gc != nullptr) x.XFreeGC(display, gc);
            if (id != 0) x.XDestroyWindow(display, id);
            if (colormap != 0) x.XFreeColormap(display, colormap);
        }
        x.XCloseDisplay(display);
    }

    bool create(unsigned long parent, const char* title)
    {
        const int screen = x.XDefaultScreen(display);
        // The picture is 24-bit colour in 32-bit pixels, which a TrueColor
        // visual of depth 24 takes without conversion.
        XVisualInfo visual{};
        if (x.XMatchVisualInfo(display, screen, 24, TrueColor, &visual) == 0) return false;
        topLevel = parent == 0;
        ::Window parentWindow = topLevel ? x.XRootWindow(display, screen) : parent;

        ErrorTrap trap(x, display);
        colormap = x.XCreateColormap(display, parentWindow, visual.visual, AllocNone);
        XSetWindowAttributes attributes{};
        attributes.colormap = colormap;
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                StructureNotifyMask;
        id = x.XCreateWindow(display, parentWindow, 0, 0, static_cast<unsigned>(editor.width()),
                             static_cast<unsigned>(editor.height()), 0, 24, InputOutput, visual.visual,
                             CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
        gc = x.XCreateGC(display, id, 0, nullptr);
        if (trap.anyError()) return false;

        // An embedding host maps the window when it shows it; the XEmbed
        // info says so (version 0, mapped).
        const long embedInfo[2] = {0, 1};
        const Atom xembed = x.XInternAtom(display, "_XEMBED_INFO", False);
        x.XChangeProperty(display, id, xembed, xembed, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(embedInfo), 2);
        if (topLevel) {
            x.XStoreName(display, id, title);
            deleteWindow = x.XInternAtom(display, "WM_DELETE_WINDOW", False);
            x.XSetWMProtocols(display, id, &deleteWindow, 1);
            fixSizeHints();
        } else {
            x.XMapWindow(display, id);
        }
        x.XFlush(display);
        return !trap.anyError();
    }

    int fd() const override { return x.XConnectionNumber(display); }
    unsigned long window() const override { return id; }
    bool closeRequested() const override { return closing; }

    void setVisible(bool visible) override
    {
        if (visible) {
            closing = false;
            x.XMapWindow(display, id);
        } else {
            x.XUnmapWindow(display, id);
        }
        x.XSync(display, False);
    }

    void followEditorSize() override
    {
        x.XResizeWindow(display, id, static_cast<unsigned>(editor.width()), static_cast<unsigned>(editor.height()));
        if (topLevel) fixSizeHints();
        shown.clear();
        x.XSync(display, False);
    }

    void handleEvents() override
    {
        bool exposed = false;
        while (x.XPending(display) > 0) {
            XEvent event;
            x.XNextEvent(display, &event);
            exposed = dispatch(event) || exposed;
        }
        if (exposed) shown.clear();
        // Waits until the server has drawn it: a host that looks at the
        // window through its own connection then sees what the editor shows.
        if (editor.needsPaint() || shown.empty()) {
            show(editor.paint());
            x.XSync(display, False);
        }
    }

private:
    // True when the event asks for the picture again.
    bool dispatch(const XEvent& event)
    {
        switch (event.type) {
        case Expose:
            return true;
        case ButtonPress: {
            const XButtonEvent& b = event.xbutton;
            if (b.button == kWheelUp || b.button == kWheelDown)
                editor.wheel(b.x, b.y, b.button == kWheelUp ? 1.0f : -1.0f, modifiersOf(b.state));
            else if (b.button <= Button3)
                editor.mouseDown(b.x, b.y, buttonOf(b.button), modifiersOf(b.state), static_cast<uint32_t>(b.time));
            return false;
        }
        case ButtonRelease: {
            const XButtonEvent& b = event.xbutton;
            if (b.button <= Button3) editor.mouseUp(b.x, b.y, buttonOf(b.button), modifiersOf(b.state));
            return false;
        }
        case MotionNotify:
            editor.mouseMove(event.xmotion.x, event.xmotion.y, modifiersOf(event.xmotion.state));
            return false;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow && deleteWindow != 0) {
                closing = true;
                x.XUnmapWindow(display, id);
            }
            return false;
        default:
            return false;
        }
    }

    // Sends only the rows that differ from what the window shows already:
    // a meter moving redraws a strip, not the whole picture.
    void show(const Pixels& picture)
    {
        const size_t count = picture.data.size();
        const bool whole = shown.size() != count;
        int first = 0;
        int last = picture.height - 1;
        if (!whole) {
            const auto rowDiffers = [&](int row) {
                const size_t start = static_cast<size_t>(row) * static_cast<size_t>(picture.width);
                return std::memcmp(&picture.data[start], &shown[start], sizeof(uint32_t) * static_cast<size_t>(picture.width)) != 0;
            };
            while (first <= last && !rowDiffers(first)) ++first;
            while (last >= first && !rowDiffers(last)) --last;
            if (first > last) return;
        }
        XImage image{};
        image.width = picture.width;
        image.height = picture.height;
        image.format = ZPixmap;
        image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(picture.data.data()));
        image.byte_order = LSBFirst;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = LSBFirst;
        image.bitmap_pad = 32;
        image.depth = 24;
        image.bytes_per_line = picture.width * 4;
        image.bits_per_pixel = 32;
        image.red_mask = 0xff0000;
        image.green_mask = 0x00ff00;
        image.blue_mask = 0x0000ff;
        if (x.XInitImage(&image) == 0) return;
        x.XPutImage(display, id, gc, &image, 0, first, 0, first, static_cast<unsigned>(picture.width),
                    static_cast<unsigned>(last - first + 1));
        shown = picture.data;
    }

    // A floating editor keeps the editor's size: the window manager may not
    // stretch it.
    void fixSizeHints()
    {
        XSizeHints hints{};
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = editor.width();
        hints.min_height = hints.max_height = editor.height();
        x.XSetWMNormalHints(display, id, &hints);
    }

    const Xlib& x;
    Display* display;
    Editor& editor;
    ::Window id = 0;
    Colormap colormap = 0;
    GC gc = nullptr;
    Atom deleteWindow = 0;
    bool topLevel = false;
    bool closing = false;
    // What the window shows; empty when it must be sent whole.
    std::vector<uint32_t> shown;
};

}  // namespace

bool X11EditorWindow::available()
{
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && name[0] != '\0' && xlib() != nullptr;
}

std::unique_ptr<X11EditorWindow> X11EditorWindow::open(Editor& editor, unsigned long parent, const char* title)
{
    const Xlib* x = xlib();
    if (x == nullptr) return nullptr;
    Display* display = x->XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    auto window = std::make_unique<EditorWindow>(*x, display, editor);
    if (!window->create(parent, title != nullptr ? title : "")) return nullptr;
    window->handleEvents();
    return window;
}

}  // namespace kez::ui
