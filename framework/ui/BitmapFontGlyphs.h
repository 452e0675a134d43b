// The bitmap font's glyph bits, one byte per row, the leftmost of the five
// columns in bit 4.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kez::ui::font {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphRows = 9;
// Rows from the top down to the baseline's row.
inline constexpr int kAscent = 7;
inline constexpr char kFirstGlyph = ' ';
inline constexpr int kGlyphCount = 95;  // ' ' to '~'

using GlyphTable = std::array<std::array<uint8_t, kGlyphRows>, kGlyphCount>;
extern const GlyphTable kGlyphBits;

}  // namespace kez::ui::font
