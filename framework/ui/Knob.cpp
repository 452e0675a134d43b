/*
 * Draws a knob from the texts of its base class and a dial. The dial routine is static and takes
 * its centre, value and scale as arguments, so a picture of a knob can be made without a widget.
 */
#include "Knob.h"

#include "Theme.h"

namespace kez::ui {

void Knob::draw(Canvas& canvas, int scale) const
{
    drawTexts(canvas, scale);
    const float s = static_cast<float>(scale);
    drawDial(canvas, s * static_cast<float>(controlCentreX()), s * static_cast<float>(controlCentreY()), value(), s);
}

void Knob::drawDial(Canvas& canvas, float cx, float cy, float value, float s)
{
    const float start = angleFor(0.0f);
    const float angle = angleFor(value);
    canvas.arc(cx, cy, kArcRadius * s, 3.0f * s, start, angleFor(1.0f), theme::kTrack);
    // At 0 the arc would have no length, so only the track shows.
    if (value > 0.0f) canvas.arc(cx, cy, kArcRadius * s, 3.0f * s, start, angle, theme::kAccent);
    canvas.fillCircle(cx, cy, (kBodyRadius + 1.0f) * s, theme::kKnobEdge);
    canvas.fillCircle(cx, cy, kBodyRadius * s, theme::kKnobBody);
    float innerX, innerY, outerX, outerY;
    Canvas::pointOnCircle(cx, cy, 4.0f * s, angle, innerX, innerY);
    Canvas::pointOnCircle(cx, cy, (kBodyRadius - 3.0f) * s, angle, outerX, outerY);
    canvas.line(innerX, innerY, outerX, outerY, 2.5f * s, theme::kPointer);
}

}  // namespace kez::ui
