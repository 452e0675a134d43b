// The parameter model: mappings between normalized and plain values, display
// text, and the cells behind setParameter and getParameter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "RecordingHost.h"

namespace kez::test {
namespace {

using namespace vst;

// Fields not set here keep the descriptor's defaults, so unless a caller changes them the result
// has skew 1, no logarithmic mapping, no labels and an empty id.
Parameter ranged(ParameterKind kind, float minValue, float maxValue, int32_t decimals = 2)
{
    Parameter p;
    p.kind = kind;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.decimals = decimals;
    return p;
}

// The span is 36 dB, so normalized 0.5 is -24 + 18 = -6, a value float holds exactly; that lets
// the linear rows below ask for equality.
Parameter linearDb() { return ranged(ParameterKind::Continuous, -24.0f, 12.0f, 1); }

// The bounds have a ratio of 900, so the geometric middle is 20 * sqrt(900) = 600 Hz, where a
// linear mapping would give 9010.
Parameter logHz()
{
    Parameter p = ranged(ParameterKind::Continuous, 20.0f, 18000.0f, 0);
    p.logarithmic = true;
    return p;
}

Parameter skewed(float skew)
{
    Parameter p = ranged(ParameterKind::Continuous, 0.0f, 100.0f, 0);
    p.skew = skew;
    return p;
}

// Geometric mapping needs both bounds above zero; otherwise the skew rule holds.
Parameter logFromZero()
{
    // With the skew left at 1 the fallback is a straight line, so the rows using this descriptor
    // expect 0.5 and 50 to map to each other exactly.
    Parameter p = ranged(ParameterKind::Continuous, 0.0f, 100.0f, 0);
    p.logarithmic = true;
    return p;
}

// The two decimals inherited from ranged() must not show in the text: the format test expects "3",
// not "3.00".
Parameter integer(float minValue, float maxValue) { return ranged(ParameterKind::Integer, minValue, maxValue); }

Parameter choice(std::vector<std::string> labels)
{
    // The range stays 0..2 however many labels are passed. The rows with one label or none
    // therefore check that the label count limits the index: 0.9 must give 0 there, although 0.9
    // of this range would round to 2.
    Parameter p = ranged(ParameterKind::Choice, 0.0f, 2.0f);
    p.choices = std::move(labels);
    return p;
}

// Three labels put the indexes at normalized 0, 0.5 and 1, with the changeovers halfway between
// them at 0.25 and 0.75.
Parameter threeModes() { return choice({"Soft", "Hard", "Fold"}); }

Parameter onOff() { return ranged(ParameterKind::Switch, 0.0f, 1.0f); }

// Serves both directions: `in` is normalized and `expected` plain in ToPlain, and the other way
// round in ToNormalized.
struct MappingCase {
    const char* what;
    Parameter parameter;
    float in;
    float expected;
    float tolerance;  // 0 for exact
};

void expectMapped(float actual, const MappingCase& c)
{
    // The exact branch compares with ==, which takes -0.0 and 0.0 as equal; the sign of a zero is
    // checked bit by bit in BlockPlainValueFollowsEveryWrite.
    if (c.tolerance == 0.0f)
        EXPECT_EQ(actual, c.expected);
    else
        EXPECT_NEAR(actual, c.expected, c.tolerance);
}

TEST(Parameter, ToPlain)
{
    // Input is clamped to 0..1 before it is mapped, and the stepped kinds round afterwards.
    // Integer 0.25 on -10..0 gives -7.5 and then -8; choice 0.25 gives 0.5 and then index 1. A
    // reversed range needs no special formula: 10 + 0.2 * (0 - 10) = 8.
    const MappingCase cases[] = {
        {"linear at 0", linearDb(), 0.0f, -24.0f, 0},
        {"linear at 1", linearDb(), 1.0f, 12.0f, 0},
        {"linear at 0.5", linearDb(), 0.5f, -6.0f, 0},
        {"linear above 1", linearDb(), 1.5f, 12.0f, 0},
        {"linear below 0", linearDb(), -1.0f, -24.0f, 0},
        {"log at 0", logHz(), 0.0f, 20.0f, 0},
        {"log at 0.5", logHz(), 0.5f, 600.0f, 0.01f},
        {"log at 1", logHz(), 1.0f, 18000.0f, 0.05f},
        {"log with a zero bound", logFromZero(), 0.5f, 50.0f, 0},
        {"skew 2 at 0.25", skewed(2.0f), 0.25f, 50.0f, 0.001f},
        {"skew 0.5 at 0.5", skewed(0.5f), 0.5f, 25.0f, 0.001f},
        {"integer rounds half away from zero", integer(0.0f, 10.0f), 0.55f, 6.0f, 0},
        {"integer rounds down below half", integer(0.0f, 10.0f), 0.54f, 5.0f, 0},
        {"negative integer rounds away from zero", integer(-10.0f, 0.0f), 0.25f, -8.0f, 0},
        {"choice 0.74", threeModes(), 0.74f, 1.0f, 0},
        {"choice 0.76", threeModes(), 0.76f, 2.0f, 0},
        {"choice 0.24", threeModes(), 0.24f, 0.0f, 0},
        {"choice 0.25 rounds up", threeModes(), 0.25f, 1.0f, 0},
        {"choice above 1", threeModes(), 3.0f, 2.0f, 0},
        {"choice with one label", choice({"Only"}), 0.9f, 0.0f, 0},
        {"choice with no label", choice({}), 0.9f, 0.0f, 0},
        {"switch at 0.5", onOff(), 0.5f, 1.0f, 0},
        {"switch at 0.49", onOff(), 0.49f, 0.0f, 0},
        {"degenerate range", ranged(ParameterKind::Continuous, 5.0f, 5.0f), 0.7f, 5.0f, 0},
        {"reversed range", ranged(ParameterKind::Continuous, 10.0f, 0.0f), 0.2f, 8.0f, 0},
    };
    for (const MappingCase& c : cases) {
        // The comparison sits in a shared helper, so a failure would report the same source line
        // for any row; the trace adds which row it was.
        SCOPED_TRACE(c.what);
        expectMapped(c.parameter.toPlain(c.in), c);
    }
}

TEST(Parameter, ToNormalized)
{
    // Integer and Choice keep their fraction here, 3.4 of 10 becoming 0.34 and 1.4 of 2 becoming
    // 0.7, while a Switch snaps to 0 or 1 at 0.5. A range of zero width must give 0, where a bare
    // division would be 0/0 for the value 5. On the reversed range 2 gives (2 - 10) / (0 - 10) =
    // 0.8, and 15 lies beyond the minValue end, so it clamps to 0.
    const MappingCase cases[] = {
        {"linear minimum", linearDb(), -24.0f, 0.0f, 0},
        {"linear maximum", linearDb(), 12.0f, 1.0f, 0},
        {"linear middle", linearDb(), -6.0f, 0.5f, 0},
        {"linear above range", linearDb(), 100.0f, 1.0f, 0},
        {"linear below range", linearDb(), -100.0f, 0.0f, 0},
        {"linear infinity", linearDb(), std::numeric_limits<float>::infinity(), 1.0f, 0},
        {"log 1000 Hz", logHz(), 1000.0f, std::log(50.0f) / std::log(900.0f), 1e-5f},
        {"log minimum", logHz(), 20.0f, 0.0f, 0},
        {"log below range", logHz(), 5.0f, 0.0f, 0},
        {"log maximum", logHz(), 18000.0f, 1.0f, 1e-6f},
        {"log with a zero bound", logFromZero(), 50.0f, 0.5f, 0},
        {"skew 2", skewed(2.0f), 50.0f, 0.25f, 1e-6f},
        {"integer is not rounded on the way in", integer(0.0f, 10.0f), 3.4f, 0.34f, 1e-6f},
        {"choice index 1", threeModes(), 1.0f, 0.5f, 0},
        {"choice is not rounded on the way in", threeModes(), 1.4f, 0.7f, 1e-6f},
        {"choice above range", threeModes(), 7.0f, 1.0f, 0},
        {"choice below range", threeModes(), -2.0f, 0.0f, 0},
        {"choice with one label", choice({"Only"}), 0.0f, 0.0f, 0},
        {"switch 0.7", onOff(), 0.7f, 1.0f, 0},
        {"switch 0.49", onOff(), 0.49f, 0.0f, 0},
        {"degenerate range", ranged(ParameterKind::Continuous, 5.0f, 5.0f), 5.0f, 0.0f, 0},
        {"degenerate range, other value", ranged(ParameterKind::Integer, 5.0f, 5.0f), 7.0f, 0.0f, 0},
        {"reversed range", ranged(ParameterKind::Continuous, 10.0f, 0.0f), 2.0f, 0.8f, 1e-6f},
        {"reversed range above", ranged(ParameterKind::Continuous, 10.0f, 0.0f), 15.0f, 0.0f, 0},
        {"reversed range below", ranged(ParameterKind::Continuous, 10.0f, 0.0f), -5.0f, 1.0f, 0},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectMapped(c.parameter.toNormalized(c.in), c);
    }
}

TEST(Parameter, MappingsAreInversesOnTheirGrid)
{
    // Just continuous descriptors, because rounding kinds cannot round-trip: a three-way choice
    // takes 0.74 to index 1, which maps back to 0.5.
    const Parameter parameters[] = {linearDb(), logHz(), skewed(2.0f), skewed(0.3f)};
    for (const Parameter& p : parameters) {
        for (int step = 0; step <= 20; ++step) {
            // The cast keeps this from being an integer division, which would give 0 for each step
            // below 20. Both ends, 0 and 1, are hit exactly.
            const float x = static_cast<float>(step) / 20.0f;
            SCOPED_TRACE(x);
            EXPECT_NEAR(p.toNormalized(p.toPlain(x)), x, 1e-5f);
        }
    }
}

TEST(Parameter, FormatValue)
{
    // 1e30 has 31 digits before the point, so with 40 decimals the full text is 31 + 1 + 40 = 72
    // characters, well past the 63 that are kept.
    Parameter wide = ranged(ParameterKind::Continuous, 0.0f, 1e30f, 40);
    char full[128];
    std::snprintf(full, sizeof full, "%.*f", 40, static_cast<double>(1e30f));
    const std::string cutTo63 = std::string(full).substr(0, 63);
    // If the full text were no longer than 63 characters, substr would remove nothing and the row
    // about cutting would prove nothing.
    ASSERT_GT(std::string(full).size(), 63u);

    // A result that rounds to zero loses its minus sign: -0.04 with one decimal is "0.0", while
    // -0.06 still shows "-0.1". Integer halves go away from zero, so 6.5 is "7" and -2.5 is "-3";
    // a plain "%.0f" with ties to even would print 6 and -2. Choice values round and then clamp to
    // the labels, and with no labels the text is empty.
    const struct {
        const char* what;
        Parameter parameter;
        float plain;
        std::string text;
    } cases[] = {
        {"minimum", linearDb(), -24.0f, "-24.0"},
        {"maximum", linearDb(), 12.0f, "12.0"},
        {"rounds to zero from below", linearDb(), -0.04f, "0.0"},
        {"negative zero", linearDb(), -0.0f, "0.0"},
        {"small negative that does not round to zero", linearDb(), -0.06f, "-0.1"},
        {"no decimals", logHz(), 599.99f, "600"},
        {"no decimals, rounds to zero", logHz(), -0.4f, "0"},
        {"long text is cut", wide, 1e30f, cutTo63},
        {"integer", integer(0.0f, 10.0f), 3.0f, "3"},
        {"integer half rounds up", integer(0.0f, 10.0f), 6.5f, "7"},
        {"negative integer half rounds away from zero", integer(-10.0f, 0.0f), -2.5f, "-3"},
        {"choice by index", threeModes(), 1.0f, "Hard"},
        {"choice rounds", threeModes(), 1.5f, "Fold"},
        {"choice above range", threeModes(), 7.0f, "Fold"},
        {"choice below range", threeModes(), -2.0f, "Soft"},
        {"choice with one label", choice({"Only"}), 3.0f, "Only"},
        {"choice with no label", choice({}), 0.0f, ""},
        {"switch on", onOff(), 0.5f, "On"},
        {"switch off", onOff(), 0.49f, "Off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.parameter.formatValue(c.plain), c.text);
    }
}

TEST(Parameter, DefaultDescriptor)
{
    // Descriptors that set few fields depend on these values: the test effect's "active" switch
    // gives no range and gets 0..1 from here.
    const Parameter p;
    EXPECT_EQ(p.kind, ParameterKind::Continuous);
    EXPECT_TRUE(p.id.empty());
    EXPECT_TRUE(p.name.empty());
    EXPECT_TRUE(p.unit.empty());
    EXPECT_EQ(p.minValue, 0.0f);
    EXPECT_EQ(p.maxValue, 1.0f);
    EXPECT_EQ(p.defaultValue, 0.0f);
    EXPECT_EQ(p.skew, 1.0f);
    EXPECT_FALSE(p.logarithmic);
    EXPECT_EQ(p.decimals, 2);
    EXPECT_TRUE(p.automatable);
    EXPECT_TRUE(p.choices.empty());
}

TEST(Parameter, CopiesAreIndependent)
{
    Parameter original = threeModes();
    original.id = "mode";
    const Parameter copy = original;
    // Changes the element in place instead of assigning a new list, so storage shared between the
    // two objects would show up in the copy.
    original.choices[0] = "Changed";
    original.id[0] = 'M';
    EXPECT_EQ(copy.choices[0], "Soft");
    EXPECT_EQ(copy.id, "mode");
}

// What a host reads before it has set anything: each default, mapped.
TEST(ParameterCells, StartAtTheirDefaults)
{
    // Worked from the registered defaults: 0 dB is (0 + 24) / 36, 1000 Hz is log(1000 / 20) /
    // log(18000 / 20), 3 steps of 10 is 0.3, and 5 on the range 10 down to 0 is 0.5. Drive's
    // default of 150 clamps to 100, hence 1, and the long parameter's -2 clamps to 0.
    const struct {
        int32_t index;
        float normalized;
        float tolerance;
    } cases[] = {
        {kGain, 1.0f, 0},
        {kLevel, 24.0f / 36.0f, 1e-6f},
        {kCutoff, std::log(50.0f) / std::log(900.0f), 1e-5f},
        {kDrive, 1.0f, 0},  // default above the range
        {kActive, 1.0f, 0},
        {kSteps, 0.3f, 1e-6f},
        {kMode, 0.5f, 0},
        {kReversed, 0.5f, 0},
        {kCustom, 0.25f, 0},
        {kFixed, 0.0f, 0},
        {kLong, 0.0f, 0},  // default below the range
    };
    Instance instance;
    // Ties the table to the registered count, so a parameter added without a row stops the test
    // here.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(instance.effect->numParams));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // A tolerance of 0 makes this an exact comparison, so no separate branch is needed.
        EXPECT_NEAR(instance.get(c.index), c.normalized, c.tolerance);
    }
    // Registration notifies nothing.
    EXPECT_TRUE(instance.plugin().changes.empty());
}

TEST(ParameterCells, DisplayTextFollowsTheStoredValue)
{
    // Each text comes from the plain value behind the cell: level (24 - 0.04) / 36 is about -0.04
    // dB and shows "0.0", drive 0.25 with skew 2 is 50, and reversed 0.25 is 10 - 2.5 = 7.50.
    // Apart from the custom parameter, the effect writes "junk" and declines, so these rows also
    // show that the default text replaces it.
    const struct {
        int32_t index;
        float normalized;
        const char* text;
    } cases[] = {
        {kGain, 0.5f, "0.50"},
        {kLevel, 0.0f, "-24.0"},
        {kLevel, 1.0f, "12.0"},
        {kLevel, (24.0f - 0.04f) / 36.0f, "0.0"},
        {kCutoff, 0.5f, "600"},
        {kDrive, 0.25f, "50"},
        {kActive, 0.49f, "Off"},
        {kActive, 0.5f, "On"},
        {kSteps, 0.55f, "6"},
        {kMode, 0.74f, "Hard"},
        {kMode, 0.76f, "Fold"},
        {kReversed, 0.25f, "7.50"},
        {kFixed, 0.7f, "5.0"},
        // The effect's own text is reported exactly, also when it is empty.
        {kCustom, 0.75f, "High"},
        {kCustom, 0.25f, ""},
        // Display texts are cut to 31 characters.
        {kLong, 0.5f, "0.50000000000000000000000000000"},
    };
    Instance instance;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " at " << c.normalized);
        instance.set(c.index, c.normalized);
        const Instance::Text shown = instance.text(effGetParamDisplay, c.index);
        EXPECT_EQ(shown.result, 0);
        EXPECT_EQ(shown.text(), c.text);
        const size_t end = std::strlen(c.text);
        // The terminator sits at buffer[end], so the byte after it must still hold the marker. For
        // "600" that is buffer[4]; for an empty text it is buffer[1].
        EXPECT_EQ(shown.buffer[end + 1], Instance::kUntouched);
    }
}

TEST(ParameterCells, SetPlainStoresTheMappedValueAndNotifiesTheDerivedPlain)
{
    // The cell keeps the unrounded fraction, and the effect hears the value mapped back from the
    // cell, not the one passed in. Steps 3.4 stores 0.34 and notifies 3; steps 42 stores 1 and
    // notifies 10; the fixed range stores 0 for 9 and notifies 5.
    const struct {
        int32_t index;
        float plain;
        float stored;
        float notified;
    } cases[] = {
        {kActive, 0.7f, 1.0f, 1.0f},
        {kActive, 0.2f, 0.0f, 0.0f},
        {kSteps, 3.4f, 0.34f, 3.0f},
        {kSteps, 42.0f, 1.0f, 10.0f},
        {kMode, 1.4f, 0.7f, 1.0f},
        {kLevel, -6.0f, 0.5f, -6.0f},
        {kLevel, 100.0f, 1.0f, 12.0f},
        {kFixed, 9.0f, 0.0f, 5.0f},
        {kGain, std::numeric_limits<float>::infinity(), 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " plain " << c.plain);
        // A new instance for each row keeps the list of changes to this one write.
        Instance instance;
        instance.plugin().setPlain(c.index, c.plain);
        EXPECT_FLOAT_EQ(instance.get(c.index), c.stored);
        // Stops the test on a wrong count, since the next lines read changes[0] and an empty list
        // has no such element.
        ASSERT_EQ(instance.plugin().changes.size(), 1u);
        EXPECT_EQ(instance.plugin().changes[0].index, c.index);
        EXPECT_EQ(instance.plugin().changes[0].plain, c.notified);
    }
}

// The audio thread's plain values are remembered between blocks; in the
// block after any kind of write they must be exactly what the mapping gives,
// down to the sign of a zero.
TEST(ParameterCells, BlockPlainValueFollowsEveryWrite)
{
    Instance instance;
    TestEffect& plugin = instance.plugin();
    AudioBuffers audio(2, 2, 4);
    // Processes a block first, because the remembered values are brought up to date for a block,
    // and then compares them with a fresh mapping of each cell.
    const auto expectCurrent = [&](const char* after) {
        instance.process(audio.inputs(), audio.outputs(), 4);
        for (int32_t i = 0; i < kNumTestParameters; ++i) {
            const float expected = plugin.plainValue(i);
            const float seen = plugin.blockPlainValue(i);
            // Compares bytes because == would accept -0.0 in place of 0.0.
            EXPECT_EQ(std::memcmp(&seen, &expected, sizeof seen), 0)
                << "parameter " << i << " after " << after << ": " << seen << " instead of " << expected;
        }
    };
    expectCurrent("construction");
    // The order matters: 0.0 followed by -0.0 is a change that == cannot see, 0.4999 and 0.5 lie
    // on either side of the switch threshold, and the last 0.25 returns to a value used before.
    for (float v : {0.0f, -0.0f, 0.25f, 0.4999f, 0.5f, 1.0f, 0.25f}) {
        for (int32_t i = 0; i < kNumTestParameters; ++i) instance.set(i, v);
        expectCurrent("setParameter");
    }
    plugin.setPlain(kLevel, -7.5f);
    plugin.setPlain(kSteps, 3.4f);
    expectCurrent("setPlain");
    instance.dispatch(effSetProgram, 0, kInit);
    expectCurrent("a program change");
    // Saved while the cells hold the "Init" values. Moving them all to 0.9 and running a block
    // makes 0.9 the remembered value, so the restore has something to change and a stale value
    // would be noticed.
    const std::vector<uint8_t> saved = instance.chunk();
    for (int32_t i = 0; i < kNumTestParameters; ++i) instance.set(i, 0.9f);
    expectCurrent("setParameter");
    ASSERT_EQ(instance.setChunk(saved), 1);
    expectCurrent("a chunk restore");
}

// The effect skips reading controls in a block that says none moved, so
// every way a value reaches a cell must count, and a refused value must not.
TEST(ParameterCells, EveryStoreIsSeenOnceByTheAudioThread)
{
    Instance instance;
    TestEffect& plugin = instance.plugin();
    AudioBuffers audio(2, 2, 4);
    // Every call processes one new block and so uses up a pending store. It reads the flag from
    // the effect's recording, which works only with an effect that records, as the default
    // factory's does.
    const auto valuesMoved = [&] {
        instance.process(audio.inputs(), audio.outputs(), 4);
        return plugin.blocks.back().block.valuesMoved;
    };
    // Also takes the initial state out of the way, so the first row below starts with nothing
    // pending.
    EXPECT_TRUE(valuesMoved()) << "the first block reads every value";
    const std::vector<uint8_t> saved = instance.chunk();
    // The rows share one instance and run in order, each leaving nothing pending for the next. The
    // store before a resume checks that resuming does not swallow the flag; the resume alone
    // checks that it does not raise one.
    const struct {
        const char* what;
        std::function<void()> write;
        bool stores;
    } cases[] = {
        {"setParameter", [&] { instance.set(kGain, 0.3f); }, true},
        {"setPlain", [&] { plugin.setPlain(kLevel, -7.5f); }, true},
        {"a program change", [&] { instance.dispatch(effSetProgram, 0, kInit); }, true},
        {"a chunk restore", [&] { instance.setChunk(saved); }, true},
        {"a store before a resume", [&] { instance.set(kGain, 0.6f); instance.dispatch(effMainsChanged, 0, 1); },
         true},
        {"a resume alone", [&] { instance.dispatch(effMainsChanged, 0, 1); }, false},
        {"a refused NaN", [&] { instance.set(kGain, std::nanf("")); }, false},
        {"reading a value", [&] { instance.get(kGain); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        EXPECT_EQ(valuesMoved(), c.stores);
        EXPECT_FALSE(valuesMoved()) << "a store is seen only once";
        // Holds after the rows that store nothing as well, where the remembered gain has to stay
        // valid without being read again.
        EXPECT_EQ(plugin.blockPlainValue(kGain), plugin.plainValue(kGain));
    }
}

// A NaN is refused at the door: no cell changes and the effect hears nothing.
TEST(ParameterCells, RefusedWritesChangeNothing)
{
    const float nan = std::nanf("");
    // `plain` selects the entry point. The two bad indexes are the nearest ones outside the range
    // on each side. The switch starts at 1, so a NaN that got as far as a comparison with 0.5
    // would fail it, turn the switch off and be noticed.
    const struct {
        const char* what;
        int32_t index;
        float value;
        bool plain;
    } cases[] = {
        {"setNormalized NaN", kLevel, nan, false},
        {"setPlain NaN", kLevel, nan, true},
        {"setPlain NaN on a switch", kActive, nan, true},
        {"setPlain NaN on a choice", kMode, nan, true},
        {"setNormalized index -1", -1, 0.5f, false},
        {"setPlain index -1", -1, 0.5f, true},
        {"setNormalized index numParameters", kNumTestParameters, 0.5f, false},
        {"setPlain index numParameters", kNumTestParameters, 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Instance instance;
        const std::vector<float> before = instance.values();
        if (c.plain)
            instance.plugin().setPlain(c.index, c.value);
        else
            instance.plugin().setNormalized(c.index, c.value);
        // A NaN that reached a cell would fail here too, because NaN compares unequal to
        // everything.
        EXPECT_EQ(instance.values(), before);
        EXPECT_TRUE(instance.plugin().changes.empty());
    }
}

}  // namespace
}  // namespace kez::test
