/*
 * Keeps widgets in step with the host's values and turns mouse input into host edits. Host updates
 * and mouse edits of a control meet in showValue, which refreshes the control, marks its area
 * dirty and tells the layout; paint later redraws the dirty areas. Mouse edits also reach the host
 * between beginEdit and endEdit, either at once through editOnce or across a knob drag from press
 * to release. Mouse coordinates arrive in scaled pixels, while widget bounds and dirty areas stay
 * at scale 1.
 */
#include "WidgetEditor.h"

#include <algorithm>
#include <cmath>

#include "Plugin.h"
#include "Theme.h"

namespace kez::ui {

namespace {

// Anything below 2, zero and negatives included, becomes 1, so the divisions by factor elsewhere
// never meet a zero.
int heldScale(int factor) { return factor >= 2 ? 2 : 1; }

bool fine(uint32_t modifiers) { return (modifiers & (kShift | kControl)) != 0; }

}  // namespace

WidgetEditor::WidgetEditor(const Plugin& plugin, EditorHost& editorHost, int width, int height, int scale)
    : described(plugin), edits(editorHost), baseWidth(width), baseHeight(height), factor(heldScale(scale)),
      controls(static_cast<size_t>(plugin.numParameters()), nullptr),
      meterBars(static_cast<size_t>(plugin.numMeters()), nullptr)
{
}

WidgetEditor::~WidgetEditor()
{
    if (dragged != nullptr) edits.endEdit(dragged->parameterIndex());
}

void WidgetEditor::setScale(int newFactor)
{
    const int held = heldScale(newFactor);
    if (held == factor) return;
    // A drag goes on where the pointer is in the resized window.
    dragLastY = dragLastY * held / factor;
    factor = held;
    wholeDirty = true;
}

template <typename Control>
Control& WidgetEditor::addControl(const Rect& bounds, int32_t index)
{
    const Parameter& parameter = described.parameter(index);
    Control& control = adopt<Control>(bounds, index, parameter.name, parameter.unit);
    // The table only points at the widget, which the list of all widgets owns. A second control
    // for the same index takes the first one's place here, and updates and clicks then reach only
    // the later one.
    controls[static_cast<size_t>(index)] = &control;
    const float normalized = described.normalizedValue(index);
    control.show(normalized, described.parameterText(index, parameter.toPlain(normalized)));
    return control;
}

Knob& WidgetEditor::addKnob(const Rect& bounds, int32_t index) { return addControl<Knob>(bounds, index); }

Switch& WidgetEditor::addSwitch(const Rect& bounds, int32_t index) { return addControl<Switch>(bounds, index); }

MeterBar& WidgetEditor::addMeterBar(const Rect& bounds, int32_t meterIndex, bool fromTop, std::vector<float> ticks)
{
    MeterBar& bar = adopt<MeterBar>(bounds, described.meter(meterIndex), fromTop, std::move(ticks));
    meterBars[static_cast<size_t>(meterIndex)] = &bar;
    return bar;
}

CurveView& WidgetEditor::addCurve(const Rect& bounds, CurveAxis x, CurveAxis y, std::function<float(float)> function)
{
    return adopt<CurveView>(bounds, std::move(x), std::move(y), std::move(function));
}

GroupFrame& WidgetEditor::addGroup(const Rect& bounds, std::string title)
{
    return adopt<GroupFrame>(bounds, std::move(title));
}

Label& WidgetEditor::addLabel(const Rect& bounds, std::string text, int size, Color color, Align align)
{
    return adopt<Label>(bounds, std::move(text), size, color, align);
}

const ParameterControl* WidgetEditor::control(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= controls.size()) return nullptr;
    return controls[static_cast<size_t>(index)];
}

float WidgetEditor::value(int32_t index) const
{
    const ParameterControl* shown = control(index);
    // A parameter without a control still has a value: the plugin's own normalized one.
    return shown != nullptr ? shown->value() : described.normalizedValue(index);
}

bool WidgetEditor::showValue(ParameterControl& control, float normalized)
{
    // An unchanged value stops here, without a repaint or a call to parameterChanged.
    if (normalized == control.value()) return false;
    const int32_t index = control.parameterIndex();
    control.show(normalized, described.parameterText(index, described.parameter(index).toPlain(normalized)));
    invalidate(control);
    // Called last, so that a layout asking value() for this index gets the new one.
    parameterChanged(index);
    return true;
}

void WidgetEditor::setParameter(int32_t index, float normalized)
{
    // NaN is turned away because it equals nothing, itself included: showValue would take it for a
    // change every time.
    if (index < 0 || static_cast<size_t>(index) >= controls.size() || std::isnan(normalized)) return;
    ParameterControl* shown = controls[static_cast<size_t>(index)];
    if (shown != nullptr) showValue(*shown, clampUnit(normalized));
}

void WidgetEditor::setMeter(int32_t index, float value)
{
    if (index < 0 || static_cast<size_t>(index) >= meterBars.size()) return;
    MeterBar* bar = meterBars[static_cast<size_t>(index)];
    if (bar != nullptr && bar->show(value)) invalidate(*bar);
}

ParameterControl* WidgetEditor::controlAt(int x, int y) const
{
    const int bx = x / factor;
    const int by = y / factor;
    // Tests the undivided coordinates, since division rounds toward zero: at scale 2, x = -1 gives
    // bx = 0 and would hit a widget at the left edge.
    if (x < 0 || y < 0) return nullptr;
    // Goes by parameter index, not drawing order: where two controls overlap, the lower index gets
    // the mouse.
    for (ParameterControl* candidate : controls)
        if (candidate != nullptr && candidate->bounds().contains(bx, by)) return candidate;
    return nullptr;
}

void WidgetEditor::editOnce(ParameterControl& control, float normalized)
{
    const int32_t index = control.parameterIndex();
    edits.beginEdit(index);
    // Shown before the host hears of it, so a host that answers with setParameter and the same
    // value changes nothing.
    showValue(control, normalized);
    edits.performEdit(index, normalized);
    edits.endEdit(index);
}

void WidgetEditor::mouseDown(int x, int y, MouseButton button, uint32_t modifiers, uint32_t timeMs)
{
    (void)modifiers;
    if (button != MouseButton::Left || dragged != nullptr) return;
    ParameterControl* pressed = controlAt(x, y);
    // Unsigned difference: right across a wrap of the time stamps too.
    const bool doubleClick = pressed != nullptr && pressed == lastPressed && timeMs - lastPressMs <= kDoubleClickMs;
    lastPressed = pressed;
    lastPressMs = timeMs;
    if (pressed == nullptr) return;
    const int32_t index = pressed->parameterIndex();
    auto* knob = dynamic_cast<Knob*>(pressed);
    if (knob == nullptr) {
        // A switch flips on every click, however quick: a double-click is
        // two flips, never a jump to the default.
        editOnce(*pressed, pressed->value() >= 0.5f ? 0.0f : 1.0f);
        return;
    }
    if (doubleClick) {
        // The third press starts afresh rather than making another double-click.
        lastPressed = nullptr;
        const Parameter& parameter = described.parameter(index);
        editOnce(*knob, parameter.toNormalized(parameter.offeredDefault()));
        return;
    }
    dragged = knob;
    dragValue = knob->value();
    dragLastY = y;
    edits.beginEdit(index);
}

void WidgetEditor::mouseMove(int x, int y, uint32_t modifiers)
{
    (void)x;
    if (dragged == nullptr) return;
    const float pixels = static_cast<float>(dragLastY - y);
    // Moved on even when the value is stuck at 0 or 1, so pulling past the end stores nothing up
    // and turning back takes effect at once.
    dragLastY = y;
    // Upward is positive, as y grows downward. At scale 2, 40 pixels up are 40 / (200 * 2) = 0.1
    // of the range, or 0.01 with a fine modifier.
    const float share = pixels / (kDragPixelsForRange * static_cast<float>(factor));
    const float moved = clampUnit(dragValue + share * (fine(modifiers) ? kFineFactor : 1.0f));
    if (moved == dragValue) return;
    dragValue = moved;
    showValue(*dragged, moved);
    edits.performEdit(dragged->parameterIndex(), moved);
}

void WidgetEditor::mouseUp(int x, int y, MouseButton button, uint32_t modifiers)
{
    if (button != MouseButton::Left || dragged == nullptr) return;
    // The release may lie beyond the last reported move, so its position still counts while the
    // gesture is open.
    mouseMove(x, y, modifiers);
    const int32_t index = dragged->parameterIndex();
    // Cleared before endEdit, so a call back into the editor from there finds no drag open.
    dragged = nullptr;
    edits.endEdit(index);
}

void WidgetEditor::wheel(int x, int y, float steps, uint32_t modifiers)
{
    // During a drag a wheel step would open a second gesture inside the one already begun.
    if (dragged != nullptr || std::isnan(steps)) return;
    auto* knob = dynamic_cast<Knob*>(controlAt(x, y));
    if (knob == nullptr) return;
    // One step takes 0.5 to 0.52, or to 0.502 with a fine modifier.
    const float moved = clampUnit(knob->value() + steps * kWheelStep * (fine(modifiers) ? kFineFactor : 1.0f));
    if (moved == knob->value()) return;
    editOnce(*knob, moved);
}

void WidgetEditor::invalidate(const Widget& widget)
{
    for (const Rect& area : dirtyAreas)
        if (widget.bounds().inside(area)) return;
    dirtyAreas.push_back(widget.bounds());
}

// A meter's new reading, many times a second, draws its own bar again
// rather than the whole picture: each changed area is cleared and every
// widget that reaches into it drawn there, frames below their contents.
const Pixels& WidgetEditor::paint()
{
    if (picture.width != width() || picture.height != height()) {
        picture.resize(width(), height());
        wholeDirty = true;
    }
    Canvas canvas(picture);
    if (wholeDirty) {
        // The full area replaces the smaller ones collected so far, which it covers.
        dirtyAreas.assign(1, Rect{0, 0, baseWidth, baseHeight});
        wholeDirty = false;
    }
    // Each widget is held to its own area, so that nothing it draws can be
    // left behind where another is drawn again.
    for (const Rect& area : dirtyAreas) {
        canvas.setClip(area.scaled(factor));
        canvas.fill(theme::kBackground);
        // Runs in the order the widgets were added, so a frame must be added before what it holds
        // or it would cover it.
        for (const auto& widget : all)
            if (widget->bounds().overlaps(area)) {
                canvas.setClip(area.intersection(widget->bounds()).scaled(factor));
                widget->draw(canvas, factor);
            }
    }
    dirtyAreas.clear();
    return picture;
}

}  // namespace kez::ui
