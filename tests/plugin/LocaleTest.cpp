// Display texts and text entry under a comma-decimal locale, which hosts
// built on common toolkits take from the user's environment. Only this
// thread's locale changes, through uselocale, as it would in such a host's
// GUI thread.
#include "TestHost.h"
#include "ThreadLocale.h"

namespace {

using namespace host;

// A missing locale is a broken set-up, not a reason to pass.
#define REQUIRE_LOCALE(scope)                                                                          \
    ASSERT_TRUE((scope).available()) << kCommaLocale << " is not installed; scripts/setup.sh generates it"

std::string displayText(Instance& fx, int32_t index, const char* localeName)
{
    ThreadLocale scope(localeName);
    // Appended rather than prefixed: GCC 12 at -O3 misreads the prefixing
    // operator+ as an overlapping copy (-Wrestrict) on 32-bit ARM.
    if (!scope.available()) return std::string("(no locale ").append(localeName).append(")");
    return fx.text(effGetParamDisplay, index);
}

bool showsNegativeZero(const std::string& text)
{
    return text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.,", 1) == std::string::npos;
}

TEST(Locale, DisplayTextsWriteTheLocalesPointAndNoNegativeZero)
{
    {
        ThreadLocale probe(kCommaLocale);
        REQUIRE_LOCALE(probe);
    }
    Instance fx;
    // A grid over every parameter's whole range, and values just either side
    // of zero on Volume (-24..12 dB, one decimal).
    std::vector<float> grid;
    for (int k = 0; k <= 256; ++k) grid.push_back(static_cast<float>(k) / 256.0f);
    for (float db : {-0.04f, -0.05f, -0.06f, 0.04f, -0.0f, -0.001f})
        grid.push_back((db + 24.0f) / 36.0f);

    for (int32_t index = 0; index < 12; ++index) {
        for (float normalized : grid) {
            SCOPED_TRACE(testing::Message() << "parameter " << index << " at " << normalized);
            fx.setNormalized(index, normalized);
            std::string expected = displayText(fx, index, "C");
            std::replace(expected.begin(), expected.end(), '.', ',');
            const std::string shown = displayText(fx, index, kCommaLocale);
            EXPECT_EQ(shown, expected);
            EXPECT_FALSE(showsNegativeZero(shown)) << shown;
        }
    }
}

TEST(Locale, TextEntryTakesTheLocalesPointAndAPoint)
{
    const struct {
        const char* entered;
        const char* shown;  // in the C locale; nullptr: refused
    } cases[] = {
        {"-6.5", "-6.5"}, {"-6,5", "-6.5"}, {"-.5", "-0.5"}, {" 2,5 dB", "2.5"},
        {"2.5dB", "2.5"}, {"-3", "-3.0"},   {"abc", nullptr}, {".", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        Instance fx;
        intptr_t answer;
        {
            ThreadLocale scope(kCommaLocale);
            REQUIRE_LOCALE(scope);
            answer = fx.dispatch(effString2Parameter, kVolume, 0, const_cast<char*>(c.entered));
        }
        EXPECT_EQ(answer, c.shown != nullptr ? 1 : 0);
        EXPECT_EQ(displayText(fx, kVolume, "C"), c.shown != nullptr ? c.shown : "0.0");
    }
}

}  // namespace
