// Text drawn with our own bitmap font at a whole-number size: no system
// fonts, the same pixels on every machine. Printable ASCII is drawn as it
// is; any other character (each UTF-8 sequence counts as one) as '?'.
#pragma once

#include <string_view>

#include "Canvas.h"
#include "Color.h"

namespace kez::ui {

enum class Align { Left, Center, Right };

namespace font {

// Pixels from one character's start to the next, and of a line of text, at size 1.
inline constexpr int kAdvance = 6;
inline constexpr int kLineHeight = 9;

// Characters drawn for `text`.
int characterCount(std::string_view text);
// The width of `text` at `size`: the gap after the last character is not counted.
int textWidth(std::string_view text, int size);
// Draws `text` with its top at `top`; `x` is its left edge, centre or right
// edge as `align` says.
void drawText(Canvas& canvas, std::string_view text, int x, int top, int size, Color color, Align align = Align::Left);

}  // namespace font
}  // namespace kez::ui
