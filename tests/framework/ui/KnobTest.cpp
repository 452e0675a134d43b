// A knob's drawing read back from its pixels: where the pointer points and
// how far the lit arc runs, for values across the range, at both scales.
#include "Knob.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Theme.h"

namespace {

using namespace kez::ui;

constexpr float kDegree = 0.017453292f;

// The mean direction of the pointer's fully covered pixels from the knob's
// centre, clockwise from twelve o'clock.
float pointerAngle(const Pixels& picture, float cx, float cy, int& count)
{
    double sumX = 0.0, sumY = 0.0;
    count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) == theme::kPointer) {
                sumX += static_cast<double>(x) + 0.5 - cx;
                sumY += static_cast<double>(y) + 0.5 - cy;
                ++count;
            }
    return static_cast<float>(std::atan2(sumX, -sumY));
}

TEST(KnobTest, PointerAndArcFollowTheValueOverA270DegreeSweep)
{
    for (int scale : {1, 2})
        for (float value : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " value " << value);
            Knob knob({0, 0, 60, ParameterControl::kHeight}, 0, "Knob", "");
            knob.show(value, "");
            Pixels picture;
            picture.resize(60 * scale, ParameterControl::kHeight * scale);
            Canvas canvas(picture);
            knob.draw(canvas, scale);

            const float s = static_cast<float>(scale);
            const float cx = s * static_cast<float>(knob.controlCentreX());
            const float cy = s * static_cast<float>(knob.controlCentreY());
            int count = 0;
            const float expected = (-135.0f + 270.0f * value) * kDegree;
            EXPECT_NEAR(pointerAngle(picture, cx, cy, count), expected, 2.0f * kDegree);
            EXPECT_GE(count, 6 * scale);

            // Along the arc's centre line: lit up to the value, track beyond it.
            const auto arcColour = [&](float angle) {
                float x, y;
                Canvas::pointOnCircle(cx, cy, Knob::kArcRadius * s, angle, x, y);
                return picture.at(static_cast<int>(x), static_cast<int>(y));
            };
            if (value > 0.05f) {
                EXPECT_EQ(arcColour(expected - 8.0f * kDegree), theme::kAccent);
            }
            if (value < 0.95f) {
                EXPECT_EQ(arcColour(expected + 8.0f * kDegree), theme::kTrack);
            }
            // The dead zone at six o'clock stays background.
            EXPECT_EQ(arcColour(180.0f * kDegree), 0xff000000u);
        }
}

}  // namespace
