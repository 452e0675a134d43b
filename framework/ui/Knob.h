// A rotary control: a pointer and a lit arc over a fixed sweep, turned by
// dragging up and down or by the wheel.
#pragma once

#include "ParameterControl.h"

namespace kez::ui {

class Knob : public ParameterControl {
public:
    using ParameterControl::ParameterControl;
    void draw(Canvas& canvas, int scale) const override;
    // The knob alone, without its texts, centred on (cx, cy) at `scale`:
    // what every picture of a knob shows.
    static void drawDial(Canvas& canvas, float cx, float cy, float value, float scale);

    // 270 degrees, centred on twelve o'clock: from seven to five o'clock.
    static constexpr float kSweepRad = 4.712389f;
    // Clockwise from twelve o'clock, for a value 0..1.
    static float angleFor(float value) { return kSweepRad * (value - 0.5f); }
    // The radius of the lit arc's centre line and of the body, at scale 1.
    static constexpr float kArcRadius = 19.0f;
    static constexpr float kBodyRadius = 14.0f;
};

}  // namespace kez::ui
