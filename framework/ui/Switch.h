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
};

}  // namespace kez::ui
