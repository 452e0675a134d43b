#include "Switch.h"

#include "Theme.h"

namespace kez::ui {

Rect Switch::track() const { return {controlCentreX() - 17, controlCentreY() - 9, 34, 18}; }

void Switch::draw(Canvas& canvas, int scale) const
{
    drawTexts(canvas, scale);
    const float s = static_cast<float>(scale);
    const Rect t = track().scaled(scale);
    const float radius = 0.5f * static_cast<float>(t.h);
    const float midY = static_cast<float>(t.y) + radius;
    const float leftX = static_cast<float>(t.x) + radius;
    const float rightX = static_cast<float>(t.right()) - radius;
    // A rounded track: a thick line with round ends.
    canvas.line(leftX, midY, rightX, midY, 2.0f * radius, on() ? theme::kAccent : theme::kSwitchOff);
    canvas.fillCircle(on() ? rightX : leftX, midY, radius - 3.0f * s, on() ? theme::kPointer : theme::kDimText);
}

}  // namespace kez::ui
