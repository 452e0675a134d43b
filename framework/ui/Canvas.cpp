/*
 * Paints shapes into a picture the canvas refers to but does not own. Rectangles overwrite whole
 * pixels. Lines, circles and arcs instead measure how far each pixel's centre lies from the
 * shape's edge, turn that distance into a share through coverage, and hand it to blend. span
 * limits those loops to the pixels a shape can reach. Writes stay within clipArea, which is cut to
 * the picture's size whenever it is set, so the row arithmetic needs no bounds check of its own.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace kez::ui {

namespace {

// The share of a pixel whose centre lies `distance` from a shape's edge,
// negative inside: a one-pixel ramp across the edge.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// The length of (dx, dy). Not the C library's hypotf: linked against a recent
// C library that names a version newer than the plug-in libraries may need.
// Editor distances are a few thousand pixels at most, far from overflow.
float length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

float distanceToSegment(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    float t = 0.0f;
    // t is the nearest point's place along the segment. Clamping it to 0..1 measures from an end
    // point beyond the ends, which rounds the stroke there. A segment of no length keeps t at 0,
    // avoids the division and draws as a dot.
    if (lengthSquared > 0.0f) t = std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSquared, 0.0f, 1.0f);
    return length(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Clockwise from twelve o'clock, -pi..pi, with y growing downwards.
float angleOf(float dx, float dy) { return std::atan2(dx, -dy); }

}  // namespace

Canvas::Canvas(Pixels& pixels) : target(pixels), clipArea{0, 0, pixels.width, pixels.height} {}

// Replaces the clip rather than narrowing it; a caller that wants to stay within the present clip
// has to intersect with it first.
void Canvas::setClip(const Rect& clip) { clipArea = clip.intersection({0, 0, target.width, target.height}); }

void Canvas::clearClip() { clipArea = {0, 0, target.width, target.height}; }

void Canvas::fill(Color color) { fillRect(clipArea, color); }

void Canvas::fillRect(const Rect& area, Color color)
{
    const Rect r = area.intersection(clipArea);
    for (int y = r.y; y < r.bottom(); ++y) {
        uint32_t* row = target.data.data() + static_cast<size_t>(y) * static_cast<size_t>(target.width);
        std::fill(row + r.x, row + r.right(), color | 0xff000000u);
    }
}

void Canvas::strokeRect(const Rect& area, int thickness, Color color)
{
    fillRect({area.x, area.y, area.w, thickness}, color);
    fillRect({area.x, area.bottom() - thickness, area.w, thickness}, color);
    // The sides run only between the top and bottom bars: an area 8 high with thickness 1 gets
    // sides 6 high.
    fillRect({area.x, area.y + thickness, thickness, area.h - 2 * thickness}, color);
    fillRect({area.right() - thickness, area.y + thickness, thickness, area.h - 2 * thickness}, color);
}

void Canvas::blend(int x, int y, Color color, float share)
{
    if (!clipArea.contains(x, y) || share <= 0.0f) return;
    uint32_t& pixel = target.data[static_cast<size_t>(y) * static_cast<size_t>(target.width) + static_cast<size_t>(x)];
    pixel = mix(pixel, color, share);
}

Rect Canvas::span(float left, float top, float right, float bottom) const
{
    // The extra pixel on each side leaves room for the smoothed edge, which reaches half a pixel
    // past the shape. A box from 2.3 to 5.2 gives columns 1 to 6, the right bound 7 being
    // exclusive.
    const int x0 = static_cast<int>(std::floor(left)) - 1;
    const int y0 = static_cast<int>(std::floor(top)) - 1;
    const int x1 = static_cast<int>(std::ceil(right)) + 1;
    const int y1 = static_cast<int>(std::ceil(bottom)) + 1;
    return Rect{x0, y0, x1 - x0, y1 - y0}.intersection(clipArea);
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Color color)
{
    const float half = 0.5f * width;
    const Rect r = span(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half);
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x) {
            const float d = distanceToSegment(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, x0, y0, x1, y1);
            // With width 2, a centre 1.25 from the line is 0.25 outside the edge and gets a share
            // of 0.25.
            blend(x, y, color, coverage(d - half));
        }
}

void Canvas::fillCircle(float cx, float cy, float radius, Color color)
{
    const Rect r = span(cx - radius, cy - radius, cx + radius, cy + radius);
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x) {
            const float d = length(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            blend(x, y, color, coverage(d - radius));
        }
}

void Canvas::arc(float cx, float cy, float radius, float width, float fromRad, float toRad, Color color)
{
    const float half = 0.5f * width;
    const float reach = radius + half;
    float fromX, fromY, toX, toY;
    pointOnCircle(cx, cy, radius, fromRad, fromX, fromY);
    pointOnCircle(cx, cy, radius, toRad, toX, toY);
    const Rect r = span(cx - reach, cy - reach, cx + reach, cy + reach);
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float angle = angleOf(px - cx, py - cy);
            float d;
            // angleOf gives -pi..pi, so both limits must lie in that range, and one arc cannot
            // pass through six o'clock. Within the limits the distance is to the circle itself;
            // elsewhere it is to the nearer end point, which makes the round ends.
            if (angle >= fromRad && angle <= toRad)
                d = std::fabs(length(px - cx, py - cy) - radius);
            else
                d = std::min(length(px - fromX, py - fromY), length(px - toX, py - toY));
            blend(x, y, color, coverage(d - half));
        }
}

void Canvas::pointOnCircle(float cx, float cy, float radius, float angleRad, float& x, float& y)
{
    // Angle 0 gives (cx, cy - radius), and pi/2 gives (cx + radius, cy).
    x = cx + radius * std::sin(angleRad);
    y = cy - radius * std::cos(angleRad);
}

}  // namespace kez::ui
