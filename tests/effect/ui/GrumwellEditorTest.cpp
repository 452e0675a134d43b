// Grumwell's editor as createEditor makes it: the layout at both scales,
// the groups from the parameter table, the value texts, the response curve
// and the meter as drawn.
#include "GrumwellEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "Grumwell.h"
#include "RecordingEditorHost.h"
#include "Theme.h"
#include "ThreadLocale.h"

namespace {

using namespace kez::ui;
using grumwell::GrumwellEditor;

// Each test gets a new editor at scale 1 on a recording host. Values set through the editor stand
// for what the host sends; `host.calls` holds what the editor sends back, which should stay empty
// unless the mouse is used.
class GrumwellEditorTest : public ::testing::Test {
protected:
    // The cast is unchecked and relies on createEditor making a GrumwellEditor.
    GrumwellEditor& grumwell() { return static_cast<GrumwellEditor&>(*editor); }
    // setParameter takes normalized values, so a plain one such as 1000 Hz is converted with the
    // parameter's own range first.
    void set(grumwell::ParameterIndex index, float plain)
    {
        editor->setParameter(index, descriptions.parameter(index).toNormalized(plain));
    }

    // The order of these members matters: `editor` is created from the two above it, and being
    // last it is destroyed before them.
    Grumwell descriptions;
    kez::test::RecordingEditorHost host;
    std::unique_ptr<Editor> editor = createEditor(descriptions, host, 1);
};

bool isFrame(const Widget& widget) { return dynamic_cast<const GroupFrame*>(&widget) != nullptr; }

// Frames do not overlap one another, nor does anything that is not a frame
// overlap anything else; everything lies in the window, and all but the
// header's texts in exactly one frame.
TEST_F(GrumwellEditorTest, WidgetsTileTheWindowWithoutOverlapAtEitherScale)
{
    for (int scale : {1, 2}) {
        editor->setScale(scale);
        EXPECT_EQ(editor->width(), GrumwellEditor::kWidth * scale);
        EXPECT_EQ(editor->height(), GrumwellEditor::kHeight * scale);
        const Pixels& picture = editor->paint();
        EXPECT_EQ(picture.width, editor->width());
        EXPECT_EQ(picture.height, editor->height());
    }
    EXPECT_GE(GrumwellEditor::kWidth, 600);
    EXPECT_LE(GrumwellEditor::kWidth, 720);
    EXPECT_GE(GrumwellEditor::kHeight, 300);
    EXPECT_LE(GrumwellEditor::kHeight, 400);

    const auto& widgets = grumwell().widgets();
    // The editor is still at scale 2 here, yet the window is the unscaled one: widget bounds stay
    // in scale 1 units, and the scale only enters in painting and mouse positions.
    const Rect window{0, 0, GrumwellEditor::kWidth, GrumwellEditor::kHeight};
    for (size_t i = 0; i < widgets.size(); ++i) {
        const Widget& a = *widgets[i];
        EXPECT_TRUE(a.bounds().inside(window)) << i;
        int frames = 0;
        for (size_t j = 0; j < widgets.size(); ++j) {
            if (i == j) continue;
            const Widget& b = *widgets[j];
            // A frame and a widget inside it overlap by design, so a mixed pair is only used to
            // count the frames that contain `a`; the overlap check is for pairs of the same sort.
            if (isFrame(a) != isFrame(b)) {
                if (isFrame(b) && a.bounds().inside(b.bounds())) ++frames;
                continue;
            }
            EXPECT_FALSE(a.bounds().overlaps(b.bounds())) << i << " and " << j;
        }
        // Labels are let off here because the header's texts stand outside the frames. They still
        // take part in the overlap and window checks above.
        if (!isFrame(a) && dynamic_cast<const Label*>(&a) == nullptr) {
            EXPECT_EQ(frames, 1) << i;
        }
    }
}

// What the window does at scale 2 lands where it did at scale 1 doubled:
// the corners of every control hit it at both.
TEST_F(GrumwellEditorTest, ScaleTwoIsScaleOneDoubled)
{
    // This is a copy, since paint returns a reference and the picture at scale 1 has to outlast
    // the next paint.
    const Pixels one = editor->paint();
    editor->setScale(2);
    const Pixels& two = editor->paint();
    // Each frame's line and the panel inside it sit at twice the place.
    for (const auto& widget : grumwell().widgets())
        if (isFrame(*widget)) {
            const Rect f = widget->bounds();
            // The samples are taken down the left edge. At scale 1 the line is one pixel wide with
            // the panel right beside it; at scale 2 it fills columns 2x and 2x + 1, and the panel
            // starts at 2x + 2.
            EXPECT_EQ(one.at(f.x, f.y + 10), theme::kFrame);
            EXPECT_EQ(one.at(f.x + 1, f.y + 20), theme::kPanel);
            EXPECT_EQ(two.at(2 * f.x, 2 * f.y + 20), theme::kFrame);
            EXPECT_EQ(two.at(2 * f.x + 1, 2 * f.y + 20), theme::kFrame);
            EXPECT_EQ(two.at(2 * f.x + 2, 2 * f.y + 40), theme::kPanel);
        }
    uint32_t timeMs = 0;
    for (int32_t index = 0; index < grumwell::kNumParameters; ++index) {
        const Rect b = grumwell().control(index)->bounds();
        // right() and bottom() lie just outside the widget, so the last pixel that belongs to it
        // is one less in each direction.
        for (auto [x, y] : {std::pair{b.x, b.y}, std::pair{b.right() - 1, b.bottom() - 1}}) {
            for (int scale : {1, 2}) {
                editor->setScale(scale);
                host.calls.clear();
                // Presses are put a second apart so that repeated clicks on one control are not
                // close enough to pass for a double click.
                timeMs += 1000;
                editor->mouseDown(x * scale, y * scale, MouseButton::Left, kNoModifier, timeMs);
                editor->mouseUp(x * scale, y * scale, MouseButton::Left, kNoModifier);
                ASSERT_FALSE(host.calls.empty()) << index << " at scale " << scale;
                // The first call names the parameter, which shows that the corner hit this control
                // and not a neighbour. When a click flips a switch there are three calls, the
                // second with the new value.
                EXPECT_EQ(host.calls.front(), kez::test::begin(index));
                // Put a flipped switch back.
                if (host.calls.size() == 3) editor->setParameter(index, host.calls[1].value >= 0.5f ? 0.0f : 1.0f);
            }
        }
    }
}

// Each group's three parameters share the group name its frame shows; each
// parameter has one control, a switch exactly where the table says Switch.
TEST_F(GrumwellEditorTest, GroupsAndControlKindsComeFromTheParameterTable)
{
    std::set<int32_t> placed;
    std::set<std::string> titles;
    for (const grumwell::GroupControls& group : grumwell::kEditorGroups) {
        const std::string& name = descriptions.parameter(group[0]).group;
        EXPECT_FALSE(name.empty());
        titles.insert(name);
        // insert reports false for an index seen before, so no parameter can be in two groups.
        // Together with the count after the loop this means each parameter is placed exactly once.
        for (grumwell::ParameterIndex index : group) {
            EXPECT_EQ(descriptions.parameter(index).group, name) << index;
            EXPECT_TRUE(placed.insert(index).second) << index;
        }
    }
    EXPECT_EQ(placed.size(), static_cast<size_t>(grumwell::kNumParameters));
    // Titles are kept in a set, so two groups with the same name would make it smaller than the
    // group table.
    EXPECT_EQ(titles.size(), grumwell::kEditorGroups.size());
    for (int32_t index = 0; index < grumwell::kNumParameters; ++index) {
        const ParameterControl* control = grumwell().control(index);
        ASSERT_NE(control, nullptr) << index;
        const bool isSwitch = descriptions.parameter(index).kind == kez::ParameterKind::Switch;
        // Both casts are checked, so a control of some third kind fails for either sort of
        // parameter.
        EXPECT_EQ(dynamic_cast<const Switch*>(control) != nullptr, isSwitch) << index;
        EXPECT_EQ(dynamic_cast<const Knob*>(control) != nullptr, !isSwitch) << index;
    }
}

TEST_F(GrumwellEditorTest, ValueTextsAreWhatTheHostShows)
{
    for (const char* locale : {"C", host::kCommaLocale}) {
        host::ThreadLocale scope(locale);
        // A locale that is not installed fails the test outright; carrying on would only repeat
        // the run without the decimal comma.
        ASSERT_TRUE(scope.available()) << locale << " is not installed; scripts/setup.sh generates it";
        for (int32_t index = 0; index < grumwell::kNumParameters; ++index)
            for (float v : {0.0f, 0.333f, 0.5f, 0.71f, 1.0f}) {
                editor->setParameter(index, v);
                // Both texts are made under the same locale, so this shows only that they agree.
                // The literal -4.5 and -4,5 below pin down what they should be.
                EXPECT_EQ(grumwell().control(index)->valueText(),
                          descriptions.parameterText(index, descriptions.parameter(index).toPlain(v)))
                    << locale << " " << index << " at " << v;
            }
        set(grumwell::kVolume, -4.5f);
        EXPECT_EQ(grumwell().control(grumwell::kVolume)->valueText(), locale == std::string("C") ? "-4.5" : "-4,5");
    }
    // Values that come from the host must not be reported back to it as edits.
    EXPECT_TRUE(host.calls.empty());
}

// The rows of the curve's pixels in a column, as the mean of its coloured ones.
float curveRow(const Pixels& picture, int column, Color colour, int& count)
{
    double sum = 0.0;
    count = 0;
    for (int y = 0; y < picture.height; ++y)
        if (picture.at(column, y) == colour) {
            // A pixel's centre is half a row below its top edge, so rows 10 and 11 give a mean of
            // 11.0, the line between them.
            sum += y + 0.5;
            ++count;
        }
    // NAN fails any EXPECT_NEAR, so an empty column cannot pass as a curve at row 0.
    return count > 0 ? static_cast<float>(sum / count) : NAN;
}

TEST_F(GrumwellEditorTest, CurveDrawsTheFiltersResponseAndFlatWhenOff)
{
    struct Case {
        float cutoffHz;
        float resPercent;
        bool on;
        float rate;
    };
    for (const Case& c : {Case{1000.0f, 60.0f, true, 48000.0f}, Case{300.0f, 100.0f, true, 48000.0f},
                          Case{18000.0f, 30.0f, true, 44100.0f}, Case{18000.0f, 0.0f, true, 48000.0f},
                          Case{1000.0f, 60.0f, false, 48000.0f}}) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.cutoffHz << " Hz, " << c.resPercent << " %, on " << c.on << ", rate "
                                            << c.rate << ", scale " << scale);
            editor->setScale(scale);
            // The response depends on the rate as well as on the cutoff, most of all near half the
            // rate, which is why the 18000 Hz cases use two different rates.
            grumwell().setSampleRate(c.rate);
            set(grumwell::kCutoff, c.cutoffHz);
            set(grumwell::kRes, c.resPercent);
            set(grumwell::kFilterOn, c.on ? 1.0f : 0.0f);
            // The plain values the effect reads for what the host stored.
            const auto stored = [this](grumwell::ParameterIndex index, float plain) {
                // Going to normalized and back can change the last digits of a value. The expected
                // curve has to start from the same rounded values, because its decibels are
                // compared exactly below.
                const kez::Parameter& parameter = descriptions.parameter(index);
                return parameter.toPlain(parameter.toNormalized(plain));
            };
            const grumwell::LowPassResponse expected(stored(grumwell::kCutoff, c.cutoffHz),
                                                     stored(grumwell::kRes, c.resPercent), c.on, c.rate);
            const CurveView& curve = grumwell().responseCurve();
            EXPECT_EQ(curve.dimmed(), !c.on);
            const Pixels& picture = editor->paint();
            for (float hz : {50.0f, 400.0f, 900.0f, 1000.0f, 2000.0f, 8000.0f, 16000.0f}) {
                // This compares the numbers behind the curve; the pixel check that follows shows
                // that they are also drawn in the right place.
                EXPECT_EQ(curve.valueAt(hz), expected.gainDb(hz)) << hz;
                const float db = expected.gainDb(hz);
                if (db < -28.0f) continue;  // below the plot
                const int column = static_cast<int>(curve.columnOf(hz, scale));
                int count = 0;
                // The curve has a colour of its own when the filter is off, so looking for just
                // that one also proves the dimming is painted.
                const float row = curveRow(picture, column, c.on ? theme::kCurve : theme::kCurveDim, count);
                EXPECT_GT(count, 0) << hz;
                // A steep curve covers several rows in one column and columnOf is cut to a whole
                // pixel, so the mean may be off by one and a half pixels at scale 1, or three at
                // scale 2.
                EXPECT_NEAR(row, curve.rowOf(db, scale), 1.5f * static_cast<float>(scale)) << hz;
            }
        }
    }
}

TEST_F(GrumwellEditorTest, MeterLightsTheReductionsShareOfItsRange)
{
    editor->setMeter(grumwell::kGainReductionMeter, 12.0f);
    const Pixels& picture = editor->paint();
    const kez::ui::MeterBar* bar = nullptr;
    for (const auto& widget : grumwell().widgets())
        if (auto* meter = dynamic_cast<const MeterBar*>(widget.get())) bar = meter;
    ASSERT_NE(bar, nullptr);
    const Rect b = bar->bar();
    int lit = 0;
    // One column through the middle of the bar is enough. The editor is at scale 1, so widget
    // coordinates can be used as pixel positions.
    for (int y = b.y; y < b.bottom(); ++y) lit += picture.at(b.x + b.w / 2, y) == theme::kMeterLit;
    // The lit part is a share of h - 2, as one pixel at the top and one at the bottom of the bar
    // do not count towards the range.
    EXPECT_EQ(lit, static_cast<int>(std::lround(12.0f / grumwell::kGainReductionCeilingDb * static_cast<float>(b.h - 2))));
    EXPECT_EQ(bar->readingText(), "12.0");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(GrumwellEditorTest, CreateEditorTakesTheScaleAsked)
{
    // Only two scales exist: a request for 3 gets 2, and 0 gets 1.
    for (int asked : {1, 2, 3, 0}) {
        auto made = createEditor(descriptions, host, asked);
        EXPECT_EQ(made->scale(), asked >= 2 ? 2 : 1);
        EXPECT_EQ(made->width(), GrumwellEditor::kWidth * made->scale());
        EXPECT_TRUE(made->needsPaint());
    }
}

}  // namespace

namespace {

using namespace kez::ui;

// A paint after a few changes draws only their areas; the picture must be
// the one a fresh editor draws whole for the same values.
TEST(GrumwellEditorRepaintTest, DrawingWhatChangedGivesTheWholePicture)
{
    Grumwell descriptions;
    kez::test::RecordingEditorHost host;
    for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        auto editor = createEditor(descriptions, host, scale);
        editor->setParameter(grumwell::kFilterOn, 1.0f);
        editor->setMeter(grumwell::kGainReductionMeter, 20.0f);
        editor->paint();
        // The first paint has to leave nothing pending, otherwise the next one might redraw
        // everything and the partial drawing would go untested.
        EXPECT_FALSE(editor->needsPaint());
        const std::vector<std::pair<int32_t, float>> changes = {
            {grumwell::kCutoff, 0.4f}, {grumwell::kRes, 0.9f}, {grumwell::kPhat, 1.0f}, {grumwell::kVolume, 0.2f}};
        for (auto [index, value] : changes) editor->setParameter(index, value);
        // The meter falls from 20 to 3.5, so the partial paint must also darken pixels that were
        // lit before.
        editor->setMeter(grumwell::kGainReductionMeter, 3.5f);
        EXPECT_TRUE(editor->needsPaint());
        const Pixels& partly = editor->paint();

        // The second editor gets the final values only; the earlier reading of 20 is left out
        // because it must leave no trace. Being a separate editor, its painting does not touch the
        // picture `partly` refers to.
        auto fresh = createEditor(descriptions, host, scale);
        fresh->setParameter(grumwell::kFilterOn, 1.0f);
        for (auto [index, value] : changes) fresh->setParameter(index, value);
        fresh->setMeter(grumwell::kGainReductionMeter, 3.5f);
        const Pixels& whole = fresh->paint();
        // The sizes must agree before the loops read both pictures at the same coordinates.
        ASSERT_EQ(partly.data.size(), whole.data.size());
        // This counts every pixel that differs, but only the first five are reported one by one,
        // so a large mismatch does not flood the log.
        int differing = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x)
                if (partly.at(x, y) != whole.at(x, y) && differing++ < 5) ADD_FAILURE() << "differs at " << x << ", " << y;
        EXPECT_EQ(differing, 0);
    }
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
