// A vertical bar meter: the lit length is the reading's share of the
// meter's range, with tick marks beside the bar and the reading as text
// below it.
#pragma once

#include <string>
#include <vector>

#include "Meter.h"
#include "Widget.h"

namespace kez::ui {

class MeterBar : public Widget {
public:
    // `fromTop` lights the bar downwards, as a reduction is read.
    MeterBar(const Rect& bounds, const Meter& meter, bool fromTop, std::vector<float> ticks);
    void draw(Canvas& canvas, int scale) const override;
    // The bar with its ticks and their labels, without the reading's text:
    // for a picture in which something else shows the reading.
    void drawScale(Canvas& canvas, int scale) const;

    // A reading in the meter's unit, held within its range; true when what
    // is drawn changes.
    bool show(float reading);
    float reading() const { return value; }
    const std::string& readingText() const { return text; }

    // The bar at scale 1, and its lit pixels along its length at a scale.
    Rect bar() const;
    int litLength(int scale) const;

    static constexpr int kBarWidth = 18;
    static constexpr int kTextHeight = 18;
    // Room left of the bar for its tick marks.
    static constexpr int kTickSpace = 7;
    // Room above the bar for the half of the top tick's label.
    static constexpr int kTopSpace = 4;

private:
    Meter meter;
    bool fromTop;
    std::vector<float> ticks;
    float value;
    std::string text;
};

}  // namespace kez::ui
