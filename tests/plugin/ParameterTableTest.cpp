// The twelve parameters as the host lists, shows and enters them.
#include "TestHost.h"

namespace {

using namespace host;

// Pins down how parameters look from the host's side. A table in parameter order gives names,
// labels, kinds and defaults; two further tests send normalized values and typed text through an
// instance and read the display back. Each of those two reuses one instance for its cases, so a
// case may depend only on the value it sets itself.
struct Row {
    const char* name;
    const char* label;
    bool isSwitch;
    float defaultNormalized;
    const char* defaultText;
};

// The position in the table is the index passed to the host calls, so the order matters. Volume
// spans 36 dB from -24, which puts its 0 dB default at 24/36.
const Row kTable[12] = {
    {"Volume", "dB", false, 24.0f / 36.0f, "0.0"},
    {"Tube", "%", false, 0.0f, "0"},
    {"Mech", "%", false, 0.0f, "0"},
    {"Dist On", "", true, 1.0f, "On"},
    {"Cutoff", "Hz", false, 1.0f, "18000"},
    {"Res", "%", false, 0.0f, "0"},
    {"Filter On", "", true, 0.0f, "Off"},
    {"Amount", "%", false, 0.0f, "0"},
    {"Phat Mode", "", true, 0.0f, "Off"},
    {"Comp On", "", true, 1.0f, "On"},
    {"Mix", "%", false, 1.0f, "100"},
    {"Master On", "", true, 1.0f, "On"},
};

TEST(ParameterTable, NamesLabelsKindsAndDefaults)
{
    Instance fx;
    for (int32_t i = 0; i < 12; ++i) {
        const Row& row = kTable[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fx.text(effGetParamName, i), row.name);
        EXPECT_EQ(fx.text(effGetParamLabel, i), row.label);
        EXPECT_FLOAT_EQ(fx.normalized(i), row.defaultNormalized);
        EXPECT_EQ(fx.text(effGetParamDisplay, i), row.defaultText);
        EXPECT_EQ(fx.dispatch(effCanBeAutomated, i), 1);

        VstParameterProperties properties;
        ASSERT_EQ(fx.dispatch(effGetParameterProperties, i, 0, &properties), 1);
        EXPECT_STREQ(properties.label, row.name);
        // The short label has room for seven characters and a terminator: "Phat Mode" becomes
        // "Phat Mo", and "Filter On" keeps its trailing space.
        EXPECT_EQ(std::string(properties.shortLabel), std::string(row.name).substr(0, 7));
        EXPECT_EQ(properties.flags, row.isSwitch ? kVstParameterIsSwitch : 0);
    }
}

TEST(ParameterTable, DisplayTextsFollowTheMappings)
{
    struct Case {
        Param index;
        float normalized;
        const char* text;
    };
    // Volume is -24 + 36n, so 0.5 gives -6.0. Cutoff is 20 * 900^n, so 0.5 gives 20 * 30 = 600.
    // Switches turn on at exactly 0.5, and 25.1 % shows as 25.
    const Case cases[] = {
        {kVolume, 0.5f, "-6.0"},      {kVolume, 0.0f, "-24.0"},   {kVolume, 1.0f, "12.0"},
        {kVolume, 0.6655556f, "0.0"},  // -0.04 dB never shows as -0.0
        {kCutoff, 0.5f, "600"},       {kCutoff, 0.0f, "20"},      {kCutoff, 0.57505f, "1000"},
        {kTube, 0.42f, "42"},         {kMix, 0.251f, "25"},       {kRes, 1.0f, "100"},
        {kDistOn, 0.49f, "Off"},      {kDistOn, 0.5f, "On"},      {kPhat, 0.75f, "On"},
    };
    Instance fx;
    for (const Case& c : cases) {
        fx.setNormalized(c.index, c.normalized);
        EXPECT_EQ(fx.text(effGetParamDisplay, c.index), c.text) << "parameter " << c.index << " at " << c.normalized;
    }
}

TEST(ParameterTable, TextEntryTakesPlainValuesWithinTheRange)
{
    struct Case {
        Param index;
        const char* entered;
        float normalized;
        const char* shown;
    };
    // Entries outside the range are clamped: 150 % is held at 100 and -40 dB at -24. An entry of
    // -6.5 dB maps to (-6.5 + 24) / 36 = 17.5/36.
    const Case cases[] = {
        {kMix, "150", 1.0f, "100"},
        {kVolume, "-6.5", 17.5f / 36.0f, "-6.5"},
        {kVolume, "-40", 0.0f, "-24.0"},
        {kCutoff, "1000", 0.5750949f, "1000"},  // ln 50 / ln 900
        {kFilterOn, "1", 1.0f, "On"},
    };
    Instance fx;
    for (const Case& c : cases) {
        fx.set(c.index, c.entered);
        // Checks the stored value as well as the text, so a clamp applied only to the display
        // would fail.
        EXPECT_NEAR(fx.normalized(c.index), c.normalized, 1e-6f) << c.entered;
        EXPECT_EQ(fx.text(effGetParamDisplay, c.index), c.shown) << c.entered;
    }
}

}  // namespace
