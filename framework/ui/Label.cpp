/*
 * Draws one line of text, centred vertically in the widget's scaled bounds.
 */
#include "Label.h"

#include "BitmapFontGlyphs.h"

namespace kez::ui {

Label::Label(const Rect& bounds, std::string labelText, int fontSize, Color textColor, Align textAlign)
    : Widget(bounds), text(std::move(labelText)), size(fontSize), color(textColor), align(textAlign)
{
}

void Label::draw(Canvas& canvas, int scale) const
{
    const Rect r = bounds().scaled(scale);
    const int px = size * scale;
    const int top = r.y + (r.h - font::kAscent * px) / 2;
    // The anchor is the left edge, the middle or the right edge; drawText gets the same alignment,
    // so the two must agree.
    int x = r.x;
    if (align == Align::Center) x = r.x + r.w / 2;
    if (align == Align::Right) x = r.right();
    font::drawText(canvas, text, x, top, px, color, align);
}

}  // namespace kez::ui
