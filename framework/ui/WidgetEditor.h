// An editor made of widgets: it keeps the parameters' values and the
// meters' readings, draws every widget into one picture at scale 1 or 2,
// and turns the mouse into edits of the control under it. A layout adds
// its widgets in its constructor.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CurveView.h"
#include "Editor.h"
#include "GroupFrame.h"
#include "Knob.h"
#include "Label.h"
#include "MeterBar.h"
#include "Switch.h"

namespace kez::ui {

class WidgetEditor : public Editor {
public:
    // `width` and `height` at scale 1.
    WidgetEditor(const Plugin& descriptions, EditorHost& host, int width, int height, int scale);
    // Ends a drag still open, so that the host never keeps a gesture that
    // no release will end.
    ~WidgetEditor() override;

    int width() const override { return baseWidth * factor; }
    int height() const override { return baseHeight * factor; }
    int scale() const override { return factor; }
    void setScale(int factor) override;

    void setParameter(int32_t index, float normalized) override;
    void setMeter(int32_t index, float value) override;
    // Widgets draw nothing that depends on the rate; a layout that does
    // overrides this.
    void setSampleRate(double) override {}

    void mouseDown(int x, int y, MouseButton button, uint32_t modifiers, uint32_t timeMs) override;
    void mouseMove(int x, int y, uint32_t modifiers) override;
    void mouseUp(int x, int y, MouseButton button, uint32_t modifiers) override;
    void wheel(int x, int y, float steps, uint32_t modifiers) override;

    bool needsPaint() const override { return wholeDirty || !dirtyAreas.empty(); }
    const Pixels& paint() override;

    // What the layout placed, in drawing order, for whoever inspects it.
    const std::vector<std::unique_ptr<Widget>>& widgets() const { return all; }
    // The control of parameter `index`, or null.
    const ParameterControl* control(int32_t index) const;

    // Pixels of vertical drag for the whole range at scale 1, the share of
    // the range one wheel step moves, how much finer either gets with
    // kShift or kControl held, and how close two presses make a double-click.
    static constexpr float kDragPixelsForRange = 200.0f;
    static constexpr float kWheelStep = 1.0f / 50.0f;
    static constexpr float kFineFactor = 0.1f;
    static constexpr uint32_t kDoubleClickMs = 400;

protected:
    Knob& addKnob(const Rect& bounds, int32_t index);
    Switch& addSwitch(const Rect& bounds, int32_t index);
    MeterBar& addMeterBar(const Rect& bounds, int32_t meterIndex, bool fromTop, std::vector<float> ticks);
    CurveView& addCurve(const Rect& bounds, CurveAxis x, CurveAxis y, std::function<float(float)> function);
    GroupFrame& addGroup(const Rect& bounds, std::string title);
    Label& addLabel(const Rect& bounds, std::string text, int size, Color color, Align align);

    // A parameter's value changed, from the host or the mouse: a layout
    // redraws what depends on it. The value and text are already shown.
    virtual void parameterChanged(int32_t index) { (void)index; }
    // The value 0..1 of parameter `index` as shown.
    float value(int32_t index) const;
    const Plugin& plugin() const { return described; }
    // Marks the whole picture, or one widget's area, to be drawn again.
    void invalidate() { wholeDirty = true; }
    void invalidate(const Widget& widget);

private:
    // Keeps a new widget among those drawn; the reference stays valid as
    // long as the editor.
    template <typename W, typename... Args>
    W& adopt(Args&&... args)
    {
        auto owned = std::make_unique<W>(std::forward<Args>(args)...);
        W& widget = *owned;
        all.push_back(std::move(owned));
        return widget;
    }
    template <typename Control>
    Control& addControl(const Rect& bounds, int32_t index);
    // Shows `normalized` on the control; false when nothing changed.
    bool showValue(ParameterControl& control, float normalized);
    ParameterControl* controlAt(int x, int y) const;
    // One whole gesture: begin, perform, end.
    void editOnce(ParameterControl& control, float normalized);

    const Plugin& described;
    EditorHost& edits;
    const int baseWidth;
    const int baseHeight;
    int factor;

    std::vector<std::unique_ptr<Widget>> all;
    std::vector<ParameterControl*> controls;  // by parameter index, null where none
    std::vector<MeterBar*> meterBars;         // by meter index, null where none

    Pixels picture;
    bool wholeDirty = true;
    // At scale 1; drawn again with whatever else lies there.
    std::vector<Rect> dirtyAreas;

    // The knob being dragged, the value the drag has reached and the last
    // pointer row. The drag keeps its own value rather than reading the
    // knob's, which the host may set meanwhile (rounded, say): otherwise
    // moves smaller than the rounding would never add up.
    Knob* dragged = nullptr;
    float dragValue = 0.0f;
    int dragLastY = 0;
    // The last left press, for double-clicks.
    ParameterControl* lastPressed = nullptr;
    uint32_t lastPressMs = 0;
};

}  // namespace kez::ui
