// Drawing into a picture: filled and outlined rectangles, and lines,
// circles and arcs whose edges are smoothed by the share of each pixel they
// cover. Coordinates are the picture's pixels; everything is held within the
// clip, which is the whole picture unless set.
#pragma once

#include "Color.h"
#include "Pixels.h"
#include "Rect.h"

namespace kez::ui {

class Canvas {
public:
    explicit Canvas(Pixels& target);

    const Pixels& pixels() const { return target; }
    const Rect& clip() const { return clipArea; }
    void setClip(const Rect& clip);
    void clearClip();

    void fill(Color color);
    void fillRect(const Rect& area, Color color);
    // An outline `thickness` pixels wide, inside `area`.
    void strokeRect(const Rect& area, int thickness, Color color);
    // `color` laid on pixel (x, y) with `share` 0..1 of its own.
    void blend(int x, int y, Color color, float share);

    // A straight stroke `width` pixels wide with round ends.
    void line(float x0, float y0, float x1, float y1, float width, Color color);
    void fillCircle(float cx, float cy, float radius, Color color);
    // A ring `width` pixels wide along the circle of `radius`, from angle
    // `fromRad` to `toRad` (from < to), with round ends. Angles run
    // clockwise from twelve o'clock, as a knob's do.
    void arc(float cx, float cy, float radius, float width, float fromRad, float toRad, Color color);

    // The point at `angleRad` (clockwise from twelve o'clock) on the circle.
    static void pointOnCircle(float cx, float cy, float radius, float angleRad, float& x, float& y);

private:
    // The pixels a shape within the box left..right, top..bottom may touch, in the clip.
    Rect span(float left, float top, float right, float bottom) const;

    Pixels& target;
    Rect clipArea;
};

}  // namespace kez::ui
