// One editor as a format's window glue drives it: the editor itself, made on
// first need, the X11 window that shows it, what it was last given of the
// host's values, meters and rate, and the pump that handles the window's
// events and repaints what changed. The glue only translates: it passes the
// host's window, calls, values and timer in, and carries the user's edits
// out through the EditorHost it gives. Every call belongs to the host's UI
// thread (or the one thread a host gives its editor), never the audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Editor.h"

namespace kez {
class Plugin;
}

namespace kez::ui {

class X11EditorWindow;

// The host's side as a glue that polls holds it: values normalized, meter
// readings in their own unit, the rate the plug-in runs at (0 while unknown).
class EditorValues {
public:
    virtual ~EditorValues() = default;
    virtual float parameterValue(int32_t index) const = 0;
    virtual float meterReading(int32_t index) const = 0;
    virtual double sampleRate() const = 0;
};

// The same read from the instance the editor belongs to, where the glue
// edits the plug-in itself: its own cells, which any thread may read, and
// the rate it took.
class PluginValues : public EditorValues {
public:
    explicit PluginValues(const Plugin& plugin) : values(plugin) {}
    float parameterValue(int32_t index) const override;
    float meterReading(int32_t index) const override;
    double sampleRate() const override;

private:
    const Plugin& values;
};

class EditorSession {
public:
    // Opens nothing and makes no editor yet. `descriptions` is read for its
    // tables and texts only; it and `edits` outlive the session.
    EditorSession(const Plugin& descriptions, EditorHost& edits, int scale = 1);
    // Closes the window before the editor goes.
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Cheap: whether a window could be opened at all (a display named and
    // libX11 loadable).
    static bool available();

    // The editor, made at the session's scale when first needed; throws
    // std::bad_alloc. A new editor shows nothing of the host's until told.
    Editor& editor();
    bool made() const { return core != nullptr; }
    // The editor's size at its scale, in physical pixels; makes it.
    int width() { return editor().width(); }
    int height() { return editor().height(); }
    int scale() const { return factor; }
    // 1 or 2. True when a made editor changed size; the window follows only
    // in followEditorSize, where the host has made room.
    bool setScale(int wanted);

    // Shows the editor in a new window inside `parent` (an X11 window id; 0
    // for a top-level window titled `title`, unmapped until setVisible).
    // False when no window can be opened; a window already open stays.
    // Throws std::bad_alloc.
    bool open(unsigned long parent, const char* title = "");
    void close();
    bool isOpen() const { return window != nullptr; }
    // The open window's display connection, for a host's run loop, and its
    // X11 id; -1 and 0 when none is open.
    int fd() const;
    unsigned long windowId() const;
    // Maps or unmaps the window, for a host that shows and hides its editor
    // by calls of its own.
    void setVisible(bool visible);
    // True once the user closed a top-level window with the window manager.
    bool closeRequested() const;
    void followEditorSize();

    // The host's side, pushed by the glue: each reaches the editor only when
    // it differs from what the editor shows. A NaN is no value. Nothing
    // before the editor is made.
    void showParameter(int32_t index, float normalized);
    void showMeter(int32_t index, float reading);
    // A rate the plug-in would refuse, or 0, is ignored.
    void showSampleRate(double rate);
    // The same, polled: everything `values` holds that the editor does not
    // show yet.
    void showValues(const EditorValues& values);
    // The editor made parameter `index` this value itself and shows it.
    void noteShown(int32_t index, float normalized);
    // The user's edit of parameter `index`, taken by `plugin`, the instance
    // the editor belongs to, as a host's value is: held to 0..1. False for
    // a NaN or an index the plug-in lacks. The editor shows what the plug-in
    // now holds.
    bool applyEdit(Plugin& plugin, int32_t index, float normalized);

    // Takes the window's pending events without blocking and puts on screen
    // whatever changed. Nothing when no window is open.
    void pump();

private:
    const Plugin& described;
    EditorHost& host;
    int factor;
    std::unique_ptr<Editor> core;
    std::unique_ptr<X11EditorWindow> window;
    // What the editor was last given; NaN (0 for the rate) before anything.
    std::vector<float> shownValues;
    std::vector<float> shownMeters;
    double shownRate = 0.0;
};

}  // namespace kez::ui
