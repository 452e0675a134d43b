/*
 * Draws a switch as its texts plus a round-ended track, with a disc at the right end when on and
 * at the left when off.
 */
#include "Switch.h"

#include "Theme.h"

namespace kez::ui {

Rect Switch::track() const { return {controlCentreX() - kTrackWidth / 2, controlCentreY() - kTrackHeight / 2, kTrackWidth, kTrackHeight}; }

void Switch::draw(Canvas& canvas, int scale) const
{
    drawTexts(canvas, scale);
    drawToggle(canvas, track().scaled(scale), on(), static_cast<float>(scale));
}

void Switch::drawToggle(Canvas& canvas, const Rect& t, bool on, float s)
{
    const float radius = 0.5f * static_cast<float>(t.h);
    const float midY = static_cast<float>(t.y) + radius;
    const float leftX = static_cast<float>(t.x) + radius;
    const float rightX = static_cast<float>(t.right()) - radius;
    // A rounded track: a thick line with round ends.
    canvas.line(leftX, midY, rightX, midY, 2.0f * radius, on ? theme::kAccent : theme::kSwitchOff);
    // The disc stays 3 units inside the track's ends: at scale 2 an 18-high track is 36 pixels, so
    // 18 less 6 leaves 12.
    canvas.fillCircle(on ? rightX : leftX, midY, radius - 3.0f * s, on ? theme::kPointer : theme::kDimText);
}

}  // namespace kez::ui
