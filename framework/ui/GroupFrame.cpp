#include "GroupFrame.h"

#include "BitmapFont.h"
#include "Theme.h"

namespace kez::ui {

GroupFrame::GroupFrame(const Rect& bounds, std::string groupTitle) : Widget(bounds), title(std::move(groupTitle)) {}

void GroupFrame::draw(Canvas& canvas, int scale) const
{
    const Rect r = bounds().scaled(scale);
    canvas.fillRect(r, theme::kPanel);
    canvas.strokeRect(r, scale, theme::kFrame);
    // A short lit bar before the title marks where each group starts.
    canvas.fillRect({r.x + 8 * scale, r.y + 7 * scale, 3 * scale, 7 * scale}, theme::kAccent);
    font::drawText(canvas, title, r.x + 15 * scale, r.y + 7 * scale, scale, theme::kTitle);
    canvas.fillRect({r.x + 8 * scale, r.y + (kTitleHeight - 1) * scale, r.w - 16 * scale, scale}, theme::kFrame);
}

}  // namespace kez::ui
