// A meter bar read back from its pixels: the lit length is the reading's
// share of the meter's range, from the chosen end, at both scales.
#include "MeterBar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Theme.h"

namespace {

using namespace kez::ui;

kez::Meter levelMeter()
{
    kez::Meter meter;
    meter.name = "Level";
    meter.unit = "dB";
    meter.minValue = -30.0f;
    meter.maxValue = 30.0f;
    return meter;
}

// Lit pixels down the bar's middle column, and the first lit row.
int litPixels(const Pixels& picture, const Rect& bar, int& firstRow)
{
    const int x = bar.x + bar.w / 2;
    int count = 0;
    firstRow = -1;
    for (int y = bar.y; y < bar.bottom(); ++y)
        if (picture.at(x, y) == theme::kMeterLit) {
            if (firstRow < 0) firstRow = y;
            ++count;
        }
    return count;
}

TEST(MeterBarTest, LitLengthIsTheReadingsShareOfTheRange)
{
    struct Case {
        float reading;
        float share;
    };
    for (bool fromTop : {false, true})
        for (int scale : {1, 2})
            for (const Case& c : {Case{-30.0f, 0.0f}, Case{0.0f, 0.5f}, Case{15.0f, 0.75f}, Case{-27.0f, 0.05f},
                                  Case{30.0f, 1.0f}, Case{100.0f, 1.0f}, Case{std::nanf(""), 0.0f}}) {
                SCOPED_TRACE(testing::Message() << "reading " << c.reading << " scale " << scale << " top " << fromTop);
                MeterBar meter({0, 0, 60, 140}, levelMeter(), fromTop, {-30.0f, 0.0f, 30.0f});
                meter.show(c.reading);
                Pixels picture;
                picture.resize(60 * scale, 140 * scale);
                Canvas canvas(picture);
                meter.draw(canvas, scale);

                const Rect bar = meter.bar().scaled(scale);
                const int inner = bar.h - 2 * scale;  // inside the one-pixel frame
                const int expected = static_cast<int>(std::lround(c.share * static_cast<float>(inner)));
                int firstRow = 0;
                EXPECT_EQ(litPixels(picture, bar, firstRow), expected);
                EXPECT_EQ(meter.litLength(scale), expected);
                if (expected > 0) {
                    EXPECT_EQ(firstRow, fromTop ? bar.y + scale : bar.bottom() - scale - expected);
                }
            }
}

TEST(MeterBarTest, ReadingTextIsTheMetersAndOnlyVisibleChangesRedraw)
{
    MeterBar meter({0, 0, 60, 140}, levelMeter(), false, {});
    EXPECT_EQ(meter.readingText(), "0.0");  // as a plug-in's meter reads before any block
    EXPECT_TRUE(meter.show(-6.5f));
    EXPECT_EQ(meter.readingText(), "-6.5");
    EXPECT_FALSE(meter.show(-6.5f));
    // Too small for a pixel at scale 2 or for the one decimal.
    EXPECT_FALSE(meter.show(-6.51f));
    EXPECT_TRUE(meter.show(-6.4f));
    EXPECT_TRUE(meter.show(200.0f));
    EXPECT_FALSE(meter.show(300.0f));  // held at the top as 200 was
}

}  // namespace
