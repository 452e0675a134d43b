/*
 * Checks filmFrame and shrunk: how a parameter's value picks a frame of a film strip, and how a
 * picture is fitted into a box. The frame cases form one table of ranges, values and frame counts;
 * the shrink test paints its own small picture.
 */
#include "PedalSprites.h"

#include <gtest/gtest.h>

#include "Parameter.h"

namespace {

kez::Parameter parameter(kez::ParameterKind kind, float low, float high, bool logarithmic)
{
    kez::Parameter p;
    p.kind = kind;
    p.minValue = low;
    p.maxValue = high;
    p.logarithmic = logarithmic;
    return p;
}

TEST(PedalSpritesTest, FilmFrameIsTheValuesShareOfTheRangeToTheNearestFrame)
{
    using enum kez::ParameterKind;
    struct Case {
        const char* what;
        kez::Parameter p;
        float value;
        int frames;
        int expected;
    };
    // With 61 frames the last index is 60: 0.2 in -24..12 is 24.2/36 of the way, frame 40.33, so
    // 40. Logarithmically 600 is the middle of 20..18000, the square root of their product, while
    // 9010 lies at 0.898, frame 53.9, so 54.
    const Case cases[] = {
        {"linear middle", parameter(Continuous, 0.0f, 100.0f, false), 50.0f, 61, 30},
        {"linear, rounded to the nearest", parameter(Continuous, -24.0f, 12.0f, false), 0.2f, 61, 40},
        {"geometric middle of a logarithmic range", parameter(Continuous, 20.0f, 18000.0f, true), 600.0f, 61, 30},
        {"linear middle of a logarithmic range is far up", parameter(Continuous, 20.0f, 18000.0f, true), 9010.0f, 61, 54},
        {"above the range", parameter(Continuous, 0.0f, 100.0f, false), 250.0f, 61, 60},
        {"below the range", parameter(Continuous, 20.0f, 18000.0f, true), 1.0f, 61, 0},
        {"a switch that is on", parameter(Switch, 0.0f, 1.0f, false), 1.0f, 2, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(kez::ui::sprites::filmFrame(c.p, c.value, c.frames), c.expected) << c.what;
}

TEST(PedalSpritesTest, ShrunkFitsTheBoxKeepingShapeAndTransparency)
{
    kez::ui::Pixels picture;
    picture.resize(512, 128);  // opaque black
    // The eight clear columns halve to four, so column 0 comes out clear and column 100 black.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 8; ++x) picture.data[static_cast<size_t>(y) * 512 + static_cast<size_t>(x)] = 0u;
    const kez::ui::Pixels small = kez::ui::sprites::shrunk(picture, 256, 64);
    EXPECT_EQ(small.width, 256);
    EXPECT_EQ(small.height, 64);
    EXPECT_EQ(small.at(0, 10), 0u);
    EXPECT_EQ(small.at(100, 10), 0xff000000u);
    // Nothing grows.
    EXPECT_EQ(kez::ui::sprites::shrunk(picture, 1024, 1024).width, 512);
}

}  // namespace
