// An on/off control: a lit toggle, flipped by a click.
#pragma once

#include "ParameterControl.h"

namespace kez::ui {

class Switch : public ParameterControl {
public:
    using ParameterControl::ParameterControl;
    void draw(Canvas& canvas, int scale) const override;

    bool on() const { return value() >= 0.5f; }
    // The toggle's track at scale 1, centred where a knob's body is.
    Rect track() const;
    // The toggle alone in its track `t` (already scaled), as every picture
    // of a switch shows it.
    static void drawToggle(Canvas& canvas, const Rect& t, bool on, float scale);
    static constexpr int kTrackWidth = 34;
    static constexpr int kTrackHeight = 18;
};

}  // namespace kez::ui
