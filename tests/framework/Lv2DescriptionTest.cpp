// The LV2 descriptions written from a plug-in's tables, for the kinds and
// corners Grumwell does not have: integer and choice parameters, a reversed
// range, a default outside the range, units LV2 does not name, texts that
// need quoting, programs with missing or impossible values, and tables that
// cannot be described at all.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestEffect.h"
#include "lv2/Lv2Description.h"

namespace {

using kez::test::EffectOptions;
using kez::test::TestEffect;

kez::lv2::BundleInfo bundle()
{
    kez::lv2::BundleInfo b;
    b.uri = "urn:test:effect";
    b.binary = "Effect.so";
    b.pluginFile = "Effect.ttl";
    b.presetsFile = "presets.ttl";
    b.minorVersion = 2;
    b.microVersion = 4;
    return b;
}

// The description of the port with this symbol: from its "lv2:port [" to
// its closing bracket.
std::string portOf(const std::string& ttl, const std::string& symbol)
{
    const size_t at = ttl.find("lv2:symbol \"" + symbol + "\"");
    if (at == std::string::npos) return "";
    const size_t start = ttl.rfind("lv2:port [", at);
    const size_t end = ttl.find("\n    ]", at);
    return ttl.substr(start, end - start);
}

TEST(Lv2DescriptionTest, EachKindOfParameterBecomesTheMatchingPort)
{
    TestEffect effect{EffectOptions{}};
    const std::string ttl = kez::lv2::pluginTtl(effect, bundle());
    struct Case {
        const char* symbol;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"gain", {"lv2:index 4 ;", "lv2:default 1.0 ;", "lv2:minimum 0.0 ;", "lv2:maximum 1.0"}, {"units:unit"}},
        {"level", {"units:unit units:db", "lv2:minimum -24.0 ;", "lv2:maximum 12.0"}, {"lv2:toggled"}},
        {"cutoff", {"pprops:logarithmic", "units:unit units:hz", "lv2:default 1000.0 ;"}, {}},
        // default 150 % lies above the range: the port offers the value the
        // parameter really starts at
        {"drive", {"units:unit units:pc", "lv2:default 100.0 ;"}, {"pprops:logarithmic"}},
        {"active", {"lv2:portProperty lv2:toggled", "lv2:default 1.0 ;", "lv2:maximum 1.0"}, {}},
        {"steps", {"lv2:portProperty lv2:integer ;", "lv2:default 3.0 ;", "lv2:maximum 10.0"}, {"lv2:enumeration"}},
        {"mode",
         {"lv2:integer , lv2:enumeration", "rdfs:label \"Soft\" ; rdf:value 0.0", "rdfs:label \"Fold\" ; rdf:value 2.0",
          "lv2:minimum 0.0 ;", "lv2:maximum 2.0"},
         {}},
        // 10 down to 0 is offered the right way round
        {"reversed", {"lv2:minimum 0.0 ;", "lv2:maximum 10.0", "pprops:notAutomatic"}, {}},
        {"fixed", {"units:unit units:ms", "lv2:minimum 5.0 ;", "lv2:maximum 5.0"}, {}},
        {kez::test::kLongId.c_str(),
         {"lv2:name \"A Parameter Name Of 35 Characters!!\"",
          "units:symbol \"a unit label that runs to forty chars!!!\"", "lv2:default 0.0 ;"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const std::string port = portOf(ttl, c.symbol);
        ASSERT_FALSE(port.empty());
        for (const std::string& text : c.present) EXPECT_NE(port.find(text), std::string::npos) << text << "\n" << port;
        for (const std::string& text : c.absent) EXPECT_EQ(port.find(text), std::string::npos) << text << "\n" << port;
    }
    EXPECT_NE(ttl.find("lv2:minorVersion 2 ;\n    lv2:microVersion 4 ;"), std::string::npos);
    EXPECT_EQ(ttl.find("requiredFeature"), std::string::npos);
    EXPECT_EQ(ttl.substr(ttl.size() - 3), " .\n");
}

TEST(Lv2DescriptionTest, PresetsCarryWhatLoadingTheProgramWouldSet)
{
    TestEffect effect{EffectOptions{}};
    const std::string presets = kez::lv2::presetsTtl(effect, bundle());
    const auto presetOf = [&](const char* slug) {
        const size_t start = presets.find("<urn:test:effect#preset-" + std::string(slug) + ">");
        return start == std::string::npos ? std::string() : presets.substr(start, presets.find(" .\n", start) - start);
    };
    // "Half" sets only the first two parameters.
    const std::string half = presetOf("half");
    EXPECT_NE(half.find("lv2:symbol \"level\" ; pset:value 3.0"), std::string::npos) << half;
    EXPECT_EQ(half.find("\"cutoff\""), std::string::npos) << half;
    // "Broken": NaN leaves its parameter alone, anything else is held in range.
    const std::string broken = presetOf("broken");
    EXPECT_EQ(broken.find("\"gain\""), std::string::npos) << broken;
    EXPECT_NE(broken.find("lv2:symbol \"level\" ; pset:value 12.0"), std::string::npos) << broken;
    EXPECT_NE(broken.find("lv2:symbol \"drive\" ; pset:value 0.0"), std::string::npos) << broken;
    EXPECT_NE(broken.find("lv2:symbol \"steps\" ; pset:value 4.0"), std::string::npos) << broken;
    // More values than parameters: the extra ones describe no port.
    EXPECT_FALSE(presetOf("program-name-of-thirty-chars").empty());

    const std::string manifest = kez::lv2::manifestTtl(effect, bundle());
    EXPECT_NE(manifest.find("<urn:test:effect#preset-init>\n    a pset:Preset ;"), std::string::npos);
    EXPECT_NE(manifest.find("lv2:binary <Effect.so>"), std::string::npos);
}

TEST(Lv2DescriptionTest, TextsAreQuotedForTurtle)
{
    EffectOptions options;
    options.effectName = "Say \"Hi\" \\ Bye";
    TestEffect effect{options};
    const std::string ttl = kez::lv2::pluginTtl(effect, bundle());
    EXPECT_NE(ttl.find("doap:name \"Say \\\"Hi\\\" \\\\ Bye\""), std::string::npos);
}

TEST(Lv2DescriptionTest, TablesThatCannotBeDescribedAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(TestEffect&);
    };
    const Case cases[] = {
        {"id with a blank", [](TestEffect& e) { e.parameters[0].id = "my gain"; }},
        {"id starting with a digit", [](TestEffect& e) { e.parameters[0].id = "2gain"; }},
        {"empty id", [](TestEffect& e) { e.parameters[0].id = ""; }},
        {"two parameters with one id", [](TestEffect& e) { e.parameters[1].id = "gain"; }},
        {"an id taken by an audio port", [](TestEffect& e) { e.parameters[0].id = "in_l"; }},
        {"programs named alike", [](TestEffect& e) { e.programs[1].name = "INIT"; }},
        {"a program name without letters or digits", [](TestEffect& e) { e.programs[0].name = "!!"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEffect effect{EffectOptions{}};
        c.spoil(effect);
        EXPECT_THROW(
            {
                kez::lv2::pluginTtl(effect, bundle());
                kez::lv2::manifestTtl(effect, bundle());
                kez::lv2::presetsTtl(effect, bundle());
            },
            std::invalid_argument);
    }
}

}  // namespace
