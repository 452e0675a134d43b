// A titled panel around controls that belong together.
#pragma once

#include <string>

#include "Widget.h"

namespace kez::ui {

class GroupFrame : public Widget {
public:
    GroupFrame(const Rect& bounds, std::string title);
    void draw(Canvas& canvas, int scale) const override;

    // The height of the title strip at scale 1; what the group holds goes below.
    static constexpr int kTitleHeight = 20;

private:
    std::string title;
};

}  // namespace kez::ui
