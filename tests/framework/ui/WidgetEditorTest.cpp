// The widget editor driven as a window drives it: which control the mouse
// hits, and the gestures each press, drag, wheel step and double-click sends.
#include "WidgetEditor.h"

#include <gtest/gtest.h>

#include "RecordingEditorHost.h"
#include "TestEffect.h"
#include "ThreadLocale.h"

namespace {

using namespace kez::ui;
using kez::test::begin;
using kez::test::end;
using kez::test::expectCalls;
using kez::test::perform;

// Two knobs and a switch in a row, and a meter: enough of a layout to hit
// each kind of widget and the gaps between them.
class TestLayout : public WidgetEditor {
public:
    // Bounds are in scale 1 pixels. The controls end at x = 70, 140 and 210, leaving gaps of 10
    // pixels between them and 20 before the meter; nothing covers the left edge, so a wheel step
    // at (0, 199) must miss.
    TestLayout(const kez::Plugin& plugin, EditorHost& host, int scale) : WidgetEditor(plugin, host, 300, 200, scale)
    {
        addKnob({10, 10, 60, ParameterControl::kHeight}, kez::test::kLevel);
        addKnob({80, 10, 60, ParameterControl::kHeight}, kez::test::kCustom);
        addSwitch({150, 10, 60, ParameterControl::kHeight}, kez::test::kActive);
        addMeterBar({230, 10, 50, 150}, 0, false, {});
    }
    void parameterChanged(int32_t index) override { changed.push_back(index); }
    std::vector<int32_t> changed;
};

kez::test::EffectOptions withMeter()
{
    kez::test::EffectOptions options;
    options.withMeter = true;
    options.record = false;
    return options;
}

// Each test gets a new effect, host and editor at scale 1. The helpers ask the editor for a
// control's place at its present scale, so a position has to be taken after setScale, not before.
class WidgetEditorTest : public ::testing::Test {
protected:
    // The centre of parameter `index`'s control, in window pixels.
    int centreX(int32_t index) const { return editor.control(index)->controlCentreX() * editor.scale(); }
    int centreY(int32_t index) const { return editor.control(index)->controlCentreY() * editor.scale(); }
    void press(int32_t index, uint32_t timeMs = 1000, uint32_t modifiers = kNoModifier)
    {
        editor.mouseDown(centreX(index), centreY(index), MouseButton::Left, modifiers, timeMs);
    }
    // Pressing and releasing on the same pixel moves nothing, so on a knob this gives a begin and
    // an end with no perform between them, unless the press counts as a double-click.
    void click(int32_t index, uint32_t timeMs)
    {
        press(index, timeMs);
        editor.mouseUp(centreX(index), centreY(index), MouseButton::Left, kNoModifier);
    }

    // The order of these members matters: the editor is built on the other two and is destroyed
    // first, so the host is still there for the end call that closing during a drag sends.
    kez::test::TestEffect effect{withMeter()};
    kez::test::RecordingEditorHost host;
    TestLayout editor{effect, host, 1};
};

TEST(RectTest, ContainsAndOverlapsExcludeTheFarEdges)
{
    // Covers columns 10 to 39 and rows 20 to 59; the right edge 40 and the bottom edge 60 are
    // already outside.
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_TRUE(r.contains(39, 59));
    EXPECT_FALSE(r.contains(40, 30));
    EXPECT_FALSE(r.contains(20, 60));
    EXPECT_FALSE(r.contains(9, 30));
    struct Case {
        Rect other;
        bool overlaps;
    };
    // A rectangle starting at x = 40 only touches r, while one at (39, 59) shares its last pixel;
    // likewise 10 by 20 from the origin stops just short of r's first pixel and 11 by 21 covers
    // it. Each pair is asked both ways round, as the answer must not depend on the order.
    for (const Case& c : {Case{{40, 20, 10, 10}, false}, Case{{39, 59, 10, 10}, true}, Case{{0, 0, 10, 20}, false},
                          Case{{0, 0, 11, 21}, true}, Case{{15, 25, 5, 5}, true}}) {
        EXPECT_EQ(r.overlaps(c.other), c.overlaps) << c.other.x << "," << c.other.y;
        EXPECT_EQ(c.other.overlaps(r), c.overlaps) << c.other.x << "," << c.other.y;
    }
    EXPECT_TRUE((Rect{15, 25, 5, 5}).inside(r));
    EXPECT_FALSE((Rect{15, 25, 30, 5}).inside(r));
    EXPECT_EQ(r.scaled(2), (Rect{20, 40, 60, 80}));
}

TEST_F(WidgetEditorTest, PressesHitTheControlUnderThemAtEitherScale)
{
    for (int scale : {1, 2}) {
        editor.setScale(scale);
        host.calls.clear();
        // The switch's bounds, corner to corner: inside flips it, just
        // outside (the gap before the meter, below it) does nothing.
        const Rect b = editor.control(kez::test::kActive)->bounds().scaled(scale);
        const float before = editor.control(kez::test::kActive)->value();
        // No release follows: a switch sends its begin, perform and end from the press alone. The
        // later presses come five seconds apart, so none can count as the second half of a
        // double-click.
        editor.mouseDown(b.right() - 1, b.bottom() - 1, MouseButton::Left, kNoModifier, 0);
        editor.mouseDown(b.right(), b.y, MouseButton::Left, kNoModifier, 5000);
        editor.mouseDown(b.x, b.bottom(), MouseButton::Left, kNoModifier, 10000);
        editor.mouseDown(-1, -1, MouseButton::Left, kNoModifier, 15000);
        const float flipped = before >= 0.5f ? 0.0f : 1.0f;
        expectCalls(host.calls, {begin(kez::test::kActive), perform(kez::test::kActive, flipped), end(kez::test::kActive)});
        editor.setParameter(kez::test::kActive, before);
    }
}

TEST_F(WidgetEditorTest, OnlyTheLeftButtonEdits)
{
    editor.mouseDown(centreX(kez::test::kActive), centreY(kez::test::kActive), MouseButton::Right, kNoModifier, 0);
    editor.mouseDown(centreX(kez::test::kLevel), centreY(kez::test::kLevel), MouseButton::Middle, kNoModifier, 0);
    // Had the middle press taken hold of the knob, this move would be a drag and send a value.
    editor.mouseMove(centreX(kez::test::kLevel), 0, kNoModifier);
    EXPECT_TRUE(host.calls.empty());
}

// A drag is one gesture from press to release; every move that changes the
// value is performed, and the range takes 200 pixels at scale 1, 2000 fine.
TEST_F(WidgetEditorTest, DragIsOneGestureScaledByScaleAndModifiers)
{
    uint32_t pressMs = 0;
    struct Case {
        int scale;
        uint32_t modifiers;
        float perHundredPixels;
    };
    // 100 pixels are half of the 200 at scale 1 and a quarter of the 400 at scale 2. Shift or
    // Control divides by ten, and both together still by ten: 0.25 becomes 0.025.
    for (const Case& c : {Case{1, kNoModifier, 0.5f}, Case{2, kNoModifier, 0.25f}, Case{1, kShift, 0.05f},
                          Case{1, kControl, 0.05f}, Case{2, kShift | kControl, 0.025f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " modifiers " << c.modifiers);
        // Each drag a second after the last, so no two presses make a double-click.
        pressMs += 1000;
        editor.setScale(c.scale);
        editor.setParameter(kez::test::kLevel, 0.25f);
        host.calls.clear();
        const int x = centreX(kez::test::kLevel);
        const int y = centreY(kez::test::kLevel);
        editor.mouseDown(x, y, MouseButton::Left, c.modifiers, pressMs);
        editor.mouseMove(x, y - 100, c.modifiers);
        editor.mouseMove(x + 30, y - 100, c.modifiers);  // sideways changes nothing
        editor.mouseMove(x, y - 50, c.modifiers);
        editor.mouseUp(x, y - 50, MouseButton::Left, c.modifiers);
        // Without modifiers at scale 1 the value goes from 0.25 to 0.75 and back to 0.5, 50 pixels
        // above the press.
        expectCalls(host.calls, {begin(kez::test::kLevel), perform(kez::test::kLevel, 0.25f + c.perHundredPixels),
                                 perform(kez::test::kLevel, 0.25f + 0.5f * c.perHundredPixels), end(kez::test::kLevel)});
        EXPECT_NEAR(editor.control(kez::test::kLevel)->value(), 0.25f + 0.5f * c.perHundredPixels, 1e-6f);
    }
}

TEST_F(WidgetEditorTest, DragStopsAtTheEndsAndTurnsBackAtOnce)
{
    editor.setParameter(kez::test::kLevel, 0.9f);
    const int x = centreX(kez::test::kLevel);
    const int y = centreY(kez::test::kLevel);
    editor.mouseDown(x, y, MouseButton::Left, kNoModifier, 0);
    editor.mouseMove(x, y - 100, kNoModifier);
    editor.mouseMove(x, y - 150, kNoModifier);  // still at the top: nothing to send
    // 20 pixels down from the highest point give 0.9 at once. Measured from the press, 130 pixels
    // up would be 0.9 + 0.65 and still be held at 1.0, so the overshoot must not be stored.
    editor.mouseMove(x, y - 130, kNoModifier);
    editor.mouseUp(x, y - 130, MouseButton::Left, kNoModifier);
    expectCalls(host.calls, {begin(kez::test::kLevel), perform(kez::test::kLevel, 1.0f),
                             perform(kez::test::kLevel, 0.9f), end(kez::test::kLevel)});
}

TEST_F(WidgetEditorTest, EachWheelStepIsAGestureOfItsOwn)
{
    editor.setParameter(kez::test::kLevel, 0.5f);
    const int x = centreX(kez::test::kLevel);
    const int y = centreY(kez::test::kLevel);
    editor.wheel(x, y, 1.0f, kNoModifier);
    editor.wheel(x, y, -2.0f, kShift);
    editor.wheel(centreX(kez::test::kActive), centreY(kez::test::kActive), 1.0f, kNoModifier);  // no wheel on a switch
    editor.wheel(0, 199, 1.0f, kNoModifier);                                                   // nor off the controls
    // A step is worth 0.02, or 0.002 with Shift, so two fine steps down take 0.52 to 0.516. One
    // wheel call makes one gesture, even when it carries two steps.
    expectCalls(host.calls, {begin(kez::test::kLevel), perform(kez::test::kLevel, 0.52f), end(kez::test::kLevel),
                             begin(kez::test::kLevel), perform(kez::test::kLevel, 0.516f), end(kez::test::kLevel)});
    host.calls.clear();
    editor.setParameter(kez::test::kLevel, 1.0f);
    editor.wheel(x, y, 1.0f, kNoModifier);  // at the top already
    // Not even an empty begin and end pair may go out when the value cannot move.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WidgetEditorTest, ClickFlipsASwitchEveryTime)
{
    editor.setParameter(kez::test::kActive, 0.0f);
    // The clicks are 100 ms apart, well inside the time that makes a double-click on a knob.
    click(kez::test::kActive, 1000);
    click(kez::test::kActive, 1100);  // quick, but a switch has no default to jump to
    expectCalls(host.calls, {begin(kez::test::kActive), perform(kez::test::kActive, 1.0f), end(kez::test::kActive),
                             begin(kez::test::kActive), perform(kez::test::kActive, 0.0f), end(kez::test::kActive)});
}

// Two presses on one knob within 400 ms restore its default, across a wrap
// of the time stamps too; slower presses, or presses on two knobs, drag.
TEST_F(WidgetEditorTest, DoubleClickRestoresTheDefault)
{
    const kez::Parameter& level = effect.parameter(kez::test::kLevel);
    const float defaultValue = level.toNormalized(level.offeredDefault());
    struct Case {
        uint32_t first;
        uint32_t second;
        bool sameKnob;
        bool restores;
    };
    // 400 ms still counts and 401 does not. The second case is 0x110, or 272 ms, apart once the
    // unsigned subtraction wraps past zero. The first press of a case also has to stand clear of
    // the press before it: 1000 comes 984 ms after 0x10.
    for (const Case& c : {Case{1000, 1400, true, true}, Case{0xffffff00u, 0x00000010u, true, true},
                          Case{1000, 1401, true, false}, Case{1000, 1100, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        editor.setParameter(kez::test::kLevel, 0.9f);
        editor.setParameter(kez::test::kCustom, 0.9f);
        host.calls.clear();
        click(kez::test::kLevel, c.first);
        const int32_t second = c.sameKnob ? kez::test::kLevel : kez::test::kCustom;
        click(second, c.second);
        // A click without movement changes nothing, so the first one is an empty gesture; on a
        // restore the default goes out between the second begin and end.
        std::vector<kez::test::EditCall> expected = {begin(kez::test::kLevel), end(kez::test::kLevel)};
        if (c.restores) {
            expected.insert(expected.end(), {begin(second), perform(second, defaultValue), end(second)});
        } else {
            expected.insert(expected.end(), {begin(second), end(second)});
        }
        expectCalls(host.calls, expected);
    }
    // A third quick press after a double-click starts a drag, not another restore.
    host.calls.clear();
    click(kez::test::kLevel, 5000);
    click(kez::test::kLevel, 5100);
    click(kez::test::kLevel, 5200);
    ASSERT_EQ(host.calls.size(), 7u);
    EXPECT_EQ(host.calls[5], begin(kez::test::kLevel));
    EXPECT_EQ(host.calls[6], end(kez::test::kLevel));
}

TEST_F(WidgetEditorTest, SettingFromTheHostNeverCallsTheHostAndRepaintsOnlyOnChange)
{
    // Painting clears needsPaint, so the checks below see only what the later calls change.
    editor.paint();
    EXPECT_FALSE(editor.needsPaint());
    for (int32_t i = 0; i < effect.numParameters(); ++i) editor.setParameter(i, 0.3f);
    editor.setMeter(0, 12.0f);
    // Indices just outside either end are ignored: they reach no control and add no entry to
    // changed.
    editor.setParameter(-1, 0.5f);
    editor.setParameter(effect.numParameters(), 0.5f);
    editor.setMeter(1, 3.0f);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(editor.needsPaint());
    EXPECT_EQ(editor.changed, (std::vector<int32_t>{kez::test::kLevel, kez::test::kActive, kez::test::kCustom}));

    editor.paint();
    editor.setParameter(kez::test::kLevel, 0.3f);
    editor.setMeter(0, 12.0f);
    editor.setParameter(kez::test::kLevel, std::nanf(""));
    EXPECT_FALSE(editor.needsPaint());
    editor.setMeter(0, 13.0f);
    EXPECT_TRUE(editor.needsPaint());
    editor.paint();
    editor.setParameter(kez::test::kLevel, 7.0f);  // held within 0..1
    EXPECT_TRUE(editor.needsPaint());
    EXPECT_EQ(editor.control(kez::test::kLevel)->value(), 1.0f);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WidgetEditorTest, ScaleIsOneOrTwoAndSizesThePicture)
{
    struct Case {
        int asked;
        int held;
    };
    // 3 is held at 2, and 0 and -4 at 1; width() and height() give the scaled size, 600 by 400 at
    // scale 2.
    for (const Case& c : {Case{2, 2}, Case{1, 1}, Case{3, 2}, Case{0, 1}, Case{-4, 1}}) {
        editor.setScale(c.asked);
        EXPECT_EQ(editor.scale(), c.held);
        const Pixels& picture = editor.paint();
        EXPECT_EQ(picture.width, 300 * c.held);
        EXPECT_EQ(picture.height, 200 * c.held);
        EXPECT_EQ(editor.width(), picture.width);
        EXPECT_EQ(editor.height(), picture.height);
    }
}

// The text under a control is the plug-in's own for the value, the one the
// host shows, in the numeric locale of the thread that set the value.
TEST_F(WidgetEditorTest, ValueTextsAreThePluginsInTheThreadsLocale)
{
    for (const char* locale : {"C", host::kCommaLocale}) {
        // The scope has to last through the setParameter calls, as the text takes its decimal sign
        // from the locale in force when the value is set. Before :: the name host means the
        // namespace, not the fixture's member.
        host::ThreadLocale scope(locale);
        ASSERT_TRUE(scope.available()) << locale << " is not installed; scripts/setup.sh generates it";
        for (int32_t index : {kez::test::kLevel, kez::test::kCustom, kez::test::kActive})
            for (float v : {0.0f, 0.37f, 0.5f, 1.0f}) {
                editor.setParameter(index, v);
                const ParameterControl* shown = editor.control(index);
                EXPECT_EQ(shown->valueText(), effect.parameterText(index, effect.parameter(index).toPlain(shown->value())))
                    << locale << " " << index << " at " << v;
            }
        editor.setParameter(kez::test::kLevel, 0.5f);
        // valueText is the number alone and shownText adds the unit; only the decimal sign differs
        // between the two locales.
        const std::string expected = locale == std::string("C") ? "-6.0" : "-6,0";
        EXPECT_EQ(editor.control(kez::test::kLevel)->valueText(), expected);
        EXPECT_EQ(editor.control(kez::test::kLevel)->shownText(), expected + " dB");
    }
}

}  // namespace

namespace {

using namespace kez::ui;

TEST(WidgetEditorLifetimeTest, ClosingDuringADragEndsTheGesture)
{
    kez::test::TestEffect effect{withMeter()};
    kez::test::RecordingEditorHost host;
    {
        // The inner scope closes the editor with the button still down, while the host is alive to
        // receive the end.
        TestLayout editor(effect, host, 1);
        const ParameterControl* level = editor.control(kez::test::kLevel);
        editor.mouseDown(level->controlCentreX(), level->controlCentreY(), MouseButton::Left, kNoModifier, 0);
        // The window doubles under the pointer; the drag carries on from it.
        editor.setScale(2);
        // At scale 2 the full range takes 400 pixels, so 40 up from the knob's doubled centre is
        // 0.1. The change of scale itself sends no call.
        editor.mouseMove(2 * level->controlCentreX(), 2 * level->controlCentreY() - 40, kNoModifier);
    }
    // The host only writes calls down and does not set the effect, so this still reads the value
    // the drag started from.
    const float start = effect.normalizedValue(kez::test::kLevel);
    kez::test::expectCalls(host.calls, {kez::test::begin(kez::test::kLevel),
                                        kez::test::perform(kez::test::kLevel, start + 0.1f),
                                        kez::test::end(kez::test::kLevel)});
}

}  // namespace
