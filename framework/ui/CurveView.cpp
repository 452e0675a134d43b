/*
 * Plots a supplied function over a labelled grid. plot() sets the area at scale 1, and the mapping
 * methods scale it before converting between axis values and pixels. draw lays down background,
 * grid, labels and frame, then calls the function once per pixel column and joins neighbouring
 * results with short lines. Nothing is cached between draws, so the function must stay callable
 * for as long as the view is drawn.
 */
#include "CurveView.h"

#include <cmath>

#include "BitmapFont.h"
#include "Theme.h"

namespace kez::ui {

CurveView::CurveView(const Rect& bounds, CurveAxis x, CurveAxis y, std::function<float(float)> curve)
    : Widget(bounds), xAxis(std::move(x)), yAxis(std::move(y)), function(std::move(curve))
{
}

Rect CurveView::plot() const
{
    const Rect& b = bounds();
    return {b.x + kLeftLabels, b.y + kTopLabels, b.w - kLeftLabels - kRightLabels, b.h - kTopLabels - kBottomLabels};
}

float CurveView::share(const CurveAxis& axis, float v) const
{
    // A logarithmic axis needs low, high and v above zero. From 20 to 20000, the value 200 lies at
    // log(10) / log(1000), a third of the way.
    if (axis.logarithmic) return std::log(v / axis.low) / std::log(axis.high / axis.low);
    return (v - axis.low) / (axis.high - axis.low);
}

float CurveView::xAtColumn(int column, int scale) const
{
    const Rect p = plot().scaled(scale);
    // Sampling at the column's centre keeps t strictly between 0 and 1 inside the plot, so neither
    // axis limit is itself evaluated.
    const float t = (static_cast<float>(column - p.x) + 0.5f) / static_cast<float>(p.w);
    if (xAxis.logarithmic) return xAxis.low * std::pow(xAxis.high / xAxis.low, t);
    return xAxis.low + t * (xAxis.high - xAxis.low);
}

float CurveView::columnOf(float x, int scale) const
{
    const Rect p = plot().scaled(scale);
    return static_cast<float>(p.x) + share(xAxis, x) * static_cast<float>(p.w);
}

float CurveView::rowOf(float y, int scale) const
{
    // Flipped because rows grow downwards: the axis's high value lands on the plot's top edge.
    const Rect p = plot().scaled(scale);
    return static_cast<float>(p.y) + (1.0f - share(yAxis, y)) * static_cast<float>(p.h);
}

void CurveView::draw(Canvas& canvas, int scale) const
{
    const Rect p = plot().scaled(scale);
    canvas.fillRect(p, theme::kMeterDark);
    for (size_t i = 0; i < xAxis.grid.size(); ++i) {
        const int column = static_cast<int>(std::floor(columnOf(xAxis.grid[i], scale)));
        canvas.fillRect({column, p.y, scale, p.h}, xAxis.grid[i] == xAxis.main ? theme::kGridMain : theme::kGrid);
        if (i < xAxis.labels.size())
            font::drawText(canvas, xAxis.labels[i], column, p.bottom() + 4 * scale, scale, theme::kDimText, Align::Center);
    }
    for (size_t i = 0; i < yAxis.grid.size(); ++i) {
        // The label starts three font pixels above this row, which puts the middle of the seven
        // rows down to the baseline on the grid line.
        const int row = static_cast<int>(std::floor(rowOf(yAxis.grid[i], scale)));
        canvas.fillRect({p.x, row, p.w, scale}, yAxis.grid[i] == yAxis.main ? theme::kGridMain : theme::kGrid);
        if (i < yAxis.labels.size())
            font::drawText(canvas, yAxis.labels[i], p.x - 4 * scale, row - 3 * scale, scale, theme::kDimText, Align::Right);
    }
    canvas.strokeRect(p, scale, theme::kFrame);

    // The curve stays within the plot; values beyond its top or bottom run
    // along the edge's outside and are cut there.
    const Rect outerClip = canvas.clip();
    // Inset by the frame's thickness so the curve does not paint over the frame, and intersected
    // so it stays within the caller's clip.
    canvas.setClip(p.inset(scale).intersection(outerClip));
    const Color color = dim ? theme::kCurveDim : theme::kCurve;
    const float width = 2.0f * static_cast<float>(scale);
    bool havePrevious = false;
    float previousX = 0.0f, previousY = 0.0f;
    for (int column = p.x; column < p.right(); ++column) {
        const float y = function(xAtColumn(column, scale));
        if (std::isnan(y)) {
            // The next value starts a new stroke instead of bridging the gap. A lone value between
            // two NaNs draws nothing, since a line needs two points.
            havePrevious = false;
            continue;
        }
        // Keeps infinite or huge values at a finite row. One full stroke width outside is enough
        // to hide them, as the stroke reaches only half its width back.
        const float row = std::fmin(std::fmax(rowOf(y, scale), static_cast<float>(p.y) - width),
                                    static_cast<float>(p.bottom()) + width);
        const float x = static_cast<float>(column) + 0.5f;
        if (havePrevious) canvas.line(previousX, previousY, x, row, width, color);
        previousX = x;
        previousY = row;
        havePrevious = true;
    }
    // The caller's clip is put back for whatever is drawn next.
    canvas.setClip(outerClip);
}

}  // namespace kez::ui
