/*
 * Measures and draws text from a table of glyph bits. glyphAt turns the bytes at a position into a
 * table index and a byte length, and both counting and drawing advance by that length, so measured
 * and drawn characters agree. Each set bit becomes one filled square on the canvas, which does the
 * clipping.
 */
#include "BitmapFont.h"

#include "BitmapFontGlyphs.h"

namespace kez::ui::font {

namespace {

// The glyph of the character that starts at text[i], and how many bytes it takes.
int glyphAt(std::string_view text, size_t i, size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    length = 1;
    // A lead byte takes its continuation bytes along, so a two-byte letter yields one '?'. A stray
    // continuation byte counts as a character by itself.
    if (lead >= 0xc0u) {
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xc0u) == 0x80u) ++length;
    }
    if (lead < static_cast<unsigned char>(kFirstGlyph) || lead >= static_cast<unsigned char>(kFirstGlyph) + kGlyphCount)
        return '?' - kFirstGlyph;
    // 'A' is 65, less 32 for the space: index 33.
    return lead - kFirstGlyph;
}

}  // namespace

int characterCount(std::string_view text)
{
    int count = 0;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        glyphAt(text, i, length);
        ++count;
    }
    return count;
}

int textWidth(std::string_view text, int size)
{
    const int count = characterCount(text);
    // Three characters at size 2 are (3 * 6 - 1) * 2 = 34 pixels wide.
    return count == 0 ? 0 : (count * kAdvance - (kAdvance - kGlyphWidth)) * size;
}

void drawText(Canvas& canvas, std::string_view text, int x, int top, int size, Color color, Align align)
{
    const int width = textWidth(text, size);
    int left = x;
    if (align == Align::Center) left = x - width / 2;
    if (align == Align::Right) left = x - width;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const auto& rows = kGlyphBits[static_cast<size_t>(glyphAt(text, i, length))];
        for (int row = 0; row < kGlyphRows; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if (rows[static_cast<size_t>(row)] & (0x10u >> column))
                    canvas.fillRect({left + column * size, top + row * size, size, size}, color);
        left += kAdvance * size;
    }
}

}  // namespace kez::ui::font
