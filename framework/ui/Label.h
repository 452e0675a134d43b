// A line of fixed text.
#pragma once

#include <string>

#include "BitmapFont.h"
#include "Widget.h"

namespace kez::ui {

class Label : public Widget {
public:
    // `size` is the font's at scale 1; the text is centred vertically.
    Label(const Rect& bounds, std::string text, int size, Color color, Align align);
    void draw(Canvas& canvas, int scale) const override;

private:
    std::string text;
    int size;
    Color color;
    Align align;
};

}  // namespace kez::ui
