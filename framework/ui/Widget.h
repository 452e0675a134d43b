// Something the editor draws: it sits in a rectangle given at scale 1 and
// draws itself at any whole-number scale, every size multiplied by it.
#pragma once

#include "Canvas.h"
#include "Rect.h"

namespace kez::ui {

class Widget {
public:
    explicit Widget(const Rect& bounds) : area(bounds) {}
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // At scale 1.
    const Rect& bounds() const { return area; }
    virtual void draw(Canvas& canvas, int scale) const = 0;

private:
    Rect area;
};

}  // namespace kez::ui
