#include "MeterBar.h"

#include <algorithm>
#include <cmath>

#include "BitmapFont.h"
#include "NumberText.h"
#include "Theme.h"

namespace kez::ui {

namespace {

// Tick labels are whole numbers, so they need no decimal point in any locale.
std::string tickText(float tick) { return std::to_string(static_cast<int>(std::lround(tick))); }

}  // namespace

MeterBar::MeterBar(const Rect& bounds, const Meter& described, bool lightFromTop, std::vector<float> tickValues)
    : Widget(bounds), meter(described), fromTop(lightFromTop), ticks(std::move(tickValues)), value(meter.hold(0.0f)),
      text(meter.formatValue(value))
{
}

bool MeterBar::show(float newReading)
{
    const float held = meter.hold(newReading);
    if (held == value) return false;
    // Readings arrive many times a second; only a change the text or a
    // pixel of the bar at the larger scale shows is worth drawing again.
    const int litBefore = litLength(2);
    value = held;
    std::string newText = meter.formatValue(value);
    const bool textChanged = newText != text;
    text = std::move(newText);
    return textChanged || litLength(2) != litBefore;
}

Rect MeterBar::bar() const
{
    return {bounds().x + kTickSpace, bounds().y + kTopSpace, kBarWidth, bounds().h - kTopSpace - kTextHeight};
}

int MeterBar::litLength(int scale) const
{
    const int length = (bar().h - 2) * scale;
    const float range = meter.maxValue - meter.minValue;
    if (!(range > 0.0f)) return 0;
    const float share = (value - meter.minValue) / range;
    return static_cast<int>(std::lround(share * static_cast<float>(length)));
}

void MeterBar::draw(Canvas& canvas, int scale) const
{
    drawScale(canvas, scale);
    const Rect b = bar().scaled(scale);
    std::string shown = text;
    if (!meter.unit.empty()) shown += " " + meter.unit;
    // Centred under the bar as far as the widget's own area allows: what
    // is drawn outside it would stay behind when only the meter is redrawn.
    const Rect own = bounds().scaled(scale);
    const int textWidth = font::textWidth(shown, scale);
    const int left = std::max(own.x, std::min(b.x + b.w / 2 - textWidth / 2, own.right() - textWidth));
    font::drawText(canvas, shown, left, b.bottom() + 8 * scale, scale, theme::kText);
}

void MeterBar::drawScale(Canvas& canvas, int scale) const
{
    const Rect b = bar().scaled(scale);
    canvas.fillRect(b, theme::kMeterDark);
    canvas.strokeRect(b, scale, theme::kFrame);
    const Rect inside = b.inset(scale);
    const int lit = litLength(scale);
    if (lit > 0) {
        const int top = fromTop ? inside.y : inside.bottom() - lit;
        canvas.fillRect({inside.x, top, inside.w, lit}, theme::kMeterLit);
    }
    const float range = meter.maxValue - meter.minValue;
    for (float tick : ticks) {
        if (!(range > 0.0f)) break;
        const float share = (tick - meter.minValue) / range;
        const int offset = static_cast<int>(std::lround(share * static_cast<float>(inside.h)));
        const int y = fromTop ? inside.y + offset : inside.bottom() - offset;
        canvas.fillRect({b.x - 6 * scale, y, 4 * scale, scale}, theme::kDimText);
        font::drawText(canvas, tickText(tick), b.right() + 5 * scale, y - 3 * scale, scale, theme::kDimText);
    }
}

}  // namespace kez::ui
