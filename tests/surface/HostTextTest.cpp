// One text rule in every format: the same value shows the same text in the
// VST 2.4 library, the VST 3 bundle and the CLAP file, and the same typed
// text is taken as the same value or refused by all three, in the C locale
// and under a decimal comma.
#include <cstring>
#include <optional>
#include <string>

#include "ClapFixture.h"
#include "ThreadLocale.h"
#include "../support/Vst2Reference.h"
#include "Vst3Fixture.h"

namespace {

using host::kCommaLocale;
using host::ThreadLocale;
using enum grumwell::ParameterIndex;

constexpr uint32_t kParameters = grumwell::kNumParameters;

// The three formats side by side, each asked as its hosts ask.
struct Formats {
    claptest::Vst2Reference vst2;
    vst3host::Instance vst3{vst3test::bundle()};
    claphost::Instance clap{claptest::module()};

    // The display text of a plain value, and the unit each format shows it with.
    std::string vst2Text(uint32_t id, double plain) { return vst2.text(id, plain); }
    std::string vst3Text(uint32_t id, double plain)
    {
        const double normalized = claptest::normalizedOf(id, plain);
        const std::string units = unitsOf(id);
        const std::string shown = vst3test::valueText(vst3, id, normalized);
        return units.empty() ? shown : shown + " " + units;
    }
    std::string clapText(uint32_t id, double plain)
    {
        char text[256];
        std::memset(text, '#', sizeof text);
        if (!clap.params->valueToText(clap.plugin, id, plain, text, sizeof text)) return "<refused>";
        return text;
    }

    // The plain value each format stores for typed text, or nothing.
    std::optional<double> vst2Entry(uint32_t id, const std::string& typed) { return vst2.enter(id, typed); }
    std::optional<double> vst3Entry(uint32_t id, const std::string& typed)
    {
        std::u16string text = vst3test::utf16(typed);
        double normalized = -1.0;
        if (vst3host::call<vst3host::tresult>(vst3.controller, vst3host::slot::getParamValueByString, id, text.data(),
                                              &normalized) != vst3host::kResultOk)
            return std::nullopt;
        return claptest::parameterModel(id).toPlain(static_cast<float>(normalized));
    }
    std::optional<double> clapEntry(uint32_t id, const std::string& typed)
    {
        double value = -12345.0;
        if (!clap.params->textToValue(clap.plugin, id, typed.c_str(), &value)) return std::nullopt;
        return claptest::storedPlain(id, value);
    }

    std::string unitsOf(uint32_t id)
    {
        vst3host::ParameterInfo info{};
        vst3host::call<vst3host::tresult>(vst3.controller, vst3host::slot::getParameterInfo, static_cast<int32_t>(id),
                                          &info);
        return vst3test::ascii(info.units);
    }
};

#define REQUIRE_LOCALE(scope) \
    ASSERT_TRUE((scope).available()) << kCommaLocale << " is not installed; scripts/setup.sh generates it"

TEST(HostText, EveryValueShowsTheSameTextInEveryFormat)
{
    Formats formats;
    for (const char* locale : {"C", kCommaLocale}) {
        ThreadLocale scope(locale);
        REQUIRE_LOCALE(scope);
        for (uint32_t id = 0; id < kParameters; ++id) {
            const kez::Parameter& model = claptest::parameterModel(id);
            for (int k = 0; k <= 8; ++k) {
                // Across the range and between steps, through each format's
                // own mapping to the stored cell.
                const double plain = model.toPlain(static_cast<float>(k) / 8.0f);
                SCOPED_TRACE(std::string(locale) + ": " + model.name + " at " + std::to_string(plain));
                const std::string expected = formats.vst2Text(id, plain);
                EXPECT_EQ(formats.vst3Text(id, plain), expected);
                EXPECT_EQ(formats.clapText(id, plain), expected);
            }
        }
    }
}

TEST(HostText, TypedTextIsTakenOrRefusedAlikeInEveryFormat)
{
    struct Case {
        grumwell::ParameterIndex parameter;
        const char* typed;
        // What is stored under C and under a decimal comma; nothing when refused.
        std::optional<double> inC;
        std::optional<double> underComma;
    };
    const Case cases[] = {
        {kVolume, "-6.5", -6.5, -6.5},
        // C reads up to the comma, as a host's own number field would.
        {kVolume, "-6,5", -6.0, -6.5},
        {kVolume, "-6.5 dB", -6.5, -6.5},
        {kVolume, "1e9", 12.0, 12.0},
        {kVolume, "abc", std::nullopt, std::nullopt},
        {kVolume, "", std::nullopt, std::nullopt},
        {kVolume, "nan", std::nullopt, std::nullopt},
        {kMix, "50 %", 50.0, 50.0},
        {kDistOn, "On", 1.0, 1.0},
        {kDistOn, "Off", 0.0, 0.0},
        {kDistOn, "1", 1.0, 1.0},
        {kDistOn, "0.2", 0.0, 0.0},
        {kDistOn, "on", std::nullopt, std::nullopt},
        {kDistOn, "Yes", std::nullopt, std::nullopt},
        {kMasterOn, "Off", 0.0, 0.0},
    };
    Formats formats;
    for (const bool comma : {false, true}) {
        const char* locale = comma ? kCommaLocale : "C";
        ThreadLocale scope(locale);
        REQUIRE_LOCALE(scope);
        for (const Case& c : cases) {
            const auto id = static_cast<uint32_t>(c.parameter);
            SCOPED_TRACE(std::string(locale) + ": " + claptest::parameterModel(id).name + " \"" + c.typed + "\"");
            std::optional<double> expected = comma ? c.underComma : c.inC;
            if (expected) expected = claptest::storedPlain(id, *expected);
            EXPECT_EQ(formats.vst2Entry(id, c.typed), expected);
            EXPECT_EQ(formats.vst3Entry(id, c.typed), expected);
            EXPECT_EQ(formats.clapEntry(id, c.typed), expected);
        }
    }
}

// Whatever a format shows, typed back with or without its unit, stands for
// the value shown, in every format.
TEST(HostText, ShownTextReadsBackInEveryFormat)
{
    Formats formats;
    for (const char* locale : {"C", kCommaLocale}) {
        ThreadLocale scope(locale);
        REQUIRE_LOCALE(scope);
        for (uint32_t id = 0; id < kParameters; ++id) {
            const kez::Parameter& model = claptest::parameterModel(id);
            const double plain = model.toPlain(0.37f);
            const std::string shown = formats.vst2Text(id, plain);
            SCOPED_TRACE(std::string(locale) + ": " + model.name + " \"" + shown + "\"");
            const std::optional<double> entered = formats.vst2Entry(id, shown);
            ASSERT_TRUE(entered);
            EXPECT_EQ(formats.vst2Text(id, *entered), shown);
            EXPECT_EQ(formats.vst3Entry(id, shown), entered);
            EXPECT_EQ(formats.clapEntry(id, shown), entered);
        }
    }
}

}  // namespace
