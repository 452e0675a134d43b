// An editor shown in an X11 window of its own, on a display connection of its
// own, as a child of a window the host owns (or a top-level window when there
// is none). libX11 is loaded at run time, so that a library using this needs
// only the C library at load time and stays loadable where there is no X11.
// Every call belongs to the host's UI thread.
#pragma once

#include <cstdint>
#include <memory>

namespace kez::ui {

class Editor;

class X11EditorWindow {
public:
    // Cheap and opens nothing: whether $DISPLAY names a display and libX11
    // can be loaded. A host may ask for views often just to learn whether
    // there is one.
    static bool available();

    // Shows `editor` in a new window inside `parent` (an X11 window id; 0
    // for a top-level window, unmapped until setVisible, titled `title`), at
    // the editor's size. Null when libX11 or the display cannot be opened.
    // The editor outlives the window.
    static std::unique_ptr<X11EditorWindow> open(Editor& editor, unsigned long parent, const char* title = "");

    virtual ~X11EditorWindow() = default;

    // The display connection's file descriptor, for a host's run loop: it
    // becomes readable when events arrive.
    virtual int fd() const = 0;
    // The window's X11 id.
    virtual unsigned long window() const = 0;
    // Takes every pending event (Xlib may hold some already read), passes
    // mouse events to the editor, then puts on screen whatever the editor
    // has to paint. Also call it after setParameter or setMeter.
    virtual void handleEvents() = 0;
    // Follows the editor's size after a change of its scale.
    virtual void followEditorSize() = 0;
    // Maps or unmaps the window, a child or a top-level one.
    virtual void setVisible(bool visible) = 0;
    // True once the user closed a top-level window with the window manager.
    virtual bool closeRequested() const = 0;
};

}  // namespace kez::ui
