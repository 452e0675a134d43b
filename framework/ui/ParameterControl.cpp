/*
 * Keeps a parameter's value and its text for subclasses to draw; storing a new value draws nothing
 * by itself.
 */
#include "ParameterControl.h"

#include "BitmapFont.h"
#include "Theme.h"

namespace kez::ui {

ParameterControl::ParameterControl(const Rect& bounds, int32_t parameterIndex, std::string parameterName,
                                   std::string parameterUnit)
    : Widget(bounds), index(parameterIndex), name(std::move(parameterName)), unit(std::move(parameterUnit))
{
}

void ParameterControl::show(float value, std::string valueText)
{
    // Stored as given, without clamping, so the caller keeps it within 0..1.
    normalized = value;
    text = std::move(valueText);
}

void ParameterControl::drawTexts(Canvas& canvas, int scale) const
{
    const Rect r = bounds().scaled(scale);
    const int centre = r.x + r.w / 2;
    font::drawText(canvas, name, centre, r.y, scale, theme::kText, Align::Center);
    // The offset is 13 + 44 + 5 = 62 pixels at scale 1.
    font::drawText(canvas, shownText(), centre, r.y + kValueTop * scale, scale, theme::kDimText, Align::Center);
}

}  // namespace kez::ui
