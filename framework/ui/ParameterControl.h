// A widget that shows one parameter and edits it: the name above, the
// control, and the value as the host shows it below.
#pragma once

#include <cstdint>
#include <string>

#include "Widget.h"

namespace kez::ui {

class ParameterControl : public Widget {
public:
    ParameterControl(const Rect& bounds, int32_t index, std::string name, std::string unit);

    int32_t parameterIndex() const { return index; }
    float value() const { return normalized; }
    // The host's text for the value, and the same with the unit as drawn.
    const std::string& valueText() const { return text; }
    std::string shownText() const { return unit.empty() ? text : text + " " + unit; }
    // A value 0..1 and the text the host shows for it.
    void show(float value, std::string valueText);

    // Where the control itself sits, at scale 1: between the name and the value text.
    int controlCentreX() const { return bounds().x + bounds().w / 2; }
    int controlCentreY() const { return bounds().y + kControlTop + kControlSize / 2; }

    // The rows of every such widget, at scale 1, so that neighbours line up.
    static constexpr int kControlTop = 13;
    static constexpr int kControlSize = 44;
    static constexpr int kValueTop = kControlTop + kControlSize + 5;
    static constexpr int kHeight = kValueTop + 9;

protected:
    // The name and the value text, which every control draws alike.
    void drawTexts(Canvas& canvas, int scale) const;

private:
    int32_t index;
    std::string name;
    std::string unit;
    float normalized = 0.0f;
    std::string text;
};

}  // namespace kez::ui
