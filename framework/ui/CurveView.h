// A plot of a function of x over a grid: a logarithmic or linear x axis,
// a linear y axis, grid lines with labels, and the curve as a smoothed
// line. The owner supplies the function and says when it changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Widget.h"

namespace kez::ui {

struct CurveAxis {
    float low;
    float high;
    bool logarithmic;
    // Values with a grid line, and the label drawn at each (empty for none).
    std::vector<float> grid;
    std::vector<std::string> labels;
    // The grid line drawn brighter than the others, if it is one of them.
    float main;
};

class CurveView : public Widget {
public:
    // `function` returns y for x; a NaN leaves that x undrawn.
    CurveView(const Rect& bounds, CurveAxis x, CurveAxis y, std::function<float(float)> function);
    void draw(Canvas& canvas, int scale) const override;

    // A dimmed curve shows what is set but not in effect.
    void setDimmed(bool dimmed) { dim = dimmed; }
    bool dimmed() const { return dim; }

    // The plotting area at scale 1, inside the labels.
    Rect plot() const;
    // Between the axes' values and the picture's pixels at a scale: the
    // x at a pixel column's centre, and the pixel row (fractional) of a y.
    float xAtColumn(int column, int scale) const;
    float rowOf(float y, int scale) const;
    float columnOf(float x, int scale) const;
    float valueAt(float x) const { return function(x); }

    static constexpr int kLeftLabels = 26;
    // Room for the half of the last x label that passes the plot's end.
    static constexpr int kRightLabels = 12;
    static constexpr int kBottomLabels = 14;
    // Room for the half of a y label that passes the plot's top.
    static constexpr int kTopLabels = 4;

private:
    float share(const CurveAxis& axis, float v) const;

    CurveAxis xAxis;
    CurveAxis yAxis;
    std::function<float(float)> function;
    bool dim = false;
};

}  // namespace kez::ui
