// What every format's window glue sees of an editor: a picture of the
// plug-in's controls in a 32-bit ARGB buffer, the values and meter readings
// the host passes in, and the mouse the window passes in. The editor draws
// by itself: no toolkit, no system fonts. All of it runs on the host's UI
// thread, never on the audio thread.
#pragma once

#include <cstdint>
#include <memory>

#include "Pixels.h"

namespace kez {
class Plugin;
}

namespace kez::ui {

// How the editor's edits reach the host. A drag is one gesture: beginEdit,
// any number of performEdit, endEdit; a click or a wheel step is a gesture
// of its own. Values are normalized 0..1, as the parameter model maps them.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual void beginEdit(int32_t index) = 0;
    virtual void performEdit(int32_t index, float normalized) = 0;
    virtual void endEdit(int32_t index) = 0;
};

// Modifier keys held during a mouse event.
enum Modifier : uint32_t {
    kNoModifier = 0,
    kShift = 1u << 0,    // fine steps on knobs
    kControl = 1u << 1,  // fine steps on knobs as well
};

enum class MouseButton { Left, Middle, Right };

class Editor {
public:
    virtual ~Editor() = default;

    // Width and height in physical pixels at the current scale.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int scale() const = 0;
    // 1 or 2; anything else is taken as the nearer of the two. The size
    // changes with it and the whole picture is drawn again.
    virtual void setScale(int factor) = 0;

    // From the host: a parameter's value changed (its own controls,
    // automation, a program) or a meter has a new reading in its own unit.
    // Neither calls back into EditorHost.
    virtual void setParameter(int32_t index, float normalized) = 0;
    virtual void setMeter(int32_t index, float value) = 0;
    // From the host, when it tells: the rate the plug-in runs at, for what
    // the editor draws that depends on it. Until then an editor assumes a
    // common rate. A rate the plug-in would refuse is ignored.
    virtual void setSampleRate(double rate) = 0;

    // From the window, in pixels of the window. `timeMs` is the event's
    // time stamp (any origin, wrapping allowed): two presses of the left
    // button on one control within a short time are a double-click, which
    // restores that control's default.
    virtual void mouseDown(int x, int y, MouseButton button, uint32_t modifiers, uint32_t timeMs) = 0;
    virtual void mouseMove(int x, int y, uint32_t modifiers) = 0;
    virtual void mouseUp(int x, int y, MouseButton button, uint32_t modifiers) = 0;
    // `steps` > 0 turns up (away from the user), < 0 down.
    virtual void wheel(int x, int y, float steps, uint32_t modifiers) = 0;

    // True when something changed since the last paint().
    virtual bool needsPaint() const = 0;
    // Draws what changed and returns the whole picture, width() x height().
    virtual const Pixels& paint() = 0;
};

// The scale an editor is drawn at for a host's factor: two scales only, the
// nearer one, so 150 % and up is drawn at twice the size. A NaN is 1.
inline int editorScaleFor(double hostFactor) { return hostFactor >= 1.5 ? 2 : 1; }

// The editor of the one plug-in this library holds, defined by the effect
// beside its factory. `descriptions` is an instance that is never processed:
// the editor reads its parameter and meter tables and formats value texts
// with it. Both references outlive the editor. Throws std::bad_alloc.
std::unique_ptr<Editor> createEditor(const Plugin& descriptions, EditorHost& host, int scale);

}  // namespace kez::ui
