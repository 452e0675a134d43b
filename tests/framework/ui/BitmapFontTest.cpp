// The bitmap font: widths as drawn, one glyph per character, and every
// printable character distinct and within its cell.
#include "BitmapFont.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BitmapFontGlyphs.h"

namespace {

using namespace kez::ui;

constexpr Color kInk = 0xffffffffu;

Pixels drawn(std::string_view text, int size)
{
    Pixels picture;
    picture.resize(200, 40);
    Canvas canvas(picture);
    font::drawText(canvas, text, 2, 2, size, kInk);
    return picture;
}

// The box around the drawn pixels; empty when nothing is drawn.
Rect inkBox(const Pixels& picture)
{
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) == kInk) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

TEST(BitmapFontTest, WidthsCountCharactersNotBytes)
{
    EXPECT_EQ(font::textWidth("", 1), 0);
    EXPECT_EQ(font::textWidth("A", 1), 5);
    EXPECT_EQ(font::textWidth("AB", 2), 22);
    EXPECT_EQ(font::characterCount("-6,5 dB"), 7);
    EXPECT_EQ(font::characterCount("\xc3\xa9t\xc3\xa9"), 3);  // "été"
    EXPECT_EQ(font::textWidth("\xe2\x80\xaf", 1), 5);       // one narrow no-break space
}

TEST(BitmapFontTest, OtherCharactersAreDrawnAsAQuestionMark)
{
    EXPECT_EQ(drawn("\xc3\xa9", 1).data, drawn("?", 1).data);
    EXPECT_EQ(drawn("\t", 2).data, drawn("?", 2).data);
}

// Every glyph has ink (but the space), stays inside its 5 x 9 cell, and no
// two are alike: a glyph typed twice or left blank shows up here.
TEST(BitmapFontTest, EveryPrintableCharacterIsItsOwnGlyph)
{
    std::set<std::vector<uint32_t>> seen;
    for (char c = ' '; c <= '~'; ++c) {
        SCOPED_TRACE(testing::Message() << "'" << c << "'");
        const Pixels picture = drawn(std::string(1, c), 2);
        const Rect box = inkBox(picture);
        if (c == ' ') {
            EXPECT_TRUE(box.empty());
            continue;
        }
        ASSERT_FALSE(box.empty());
        EXPECT_TRUE(box.inside({2, 2, font::kGlyphWidth * 2, font::kGlyphRows * 2}));
        EXPECT_TRUE(seen.insert(picture.data).second);
    }
}

TEST(BitmapFontTest, AlignmentPlacesTheTextsBox)
{
    for (Align align : {Align::Left, Align::Center, Align::Right}) {
        Pixels picture;
        picture.resize(100, 20);
        Canvas canvas(picture);
        font::drawText(canvas, "HIM", 50, 3, 1, kInk, align);
        const Rect box = inkBox(picture);
        const int width = font::textWidth("HIM", 1);
        const int left = align == Align::Left ? 50 : align == Align::Center ? 50 - width / 2 : 50 - width;
        EXPECT_EQ(box, (Rect{left, 3, width, font::kAscent}));
    }
}

}  // namespace
