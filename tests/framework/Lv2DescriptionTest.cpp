// The LV2 descriptions written from a plug-in's tables and identity, for the
// kinds and corners Grumwell does not have: integer and choice parameters, a
// reversed range, a default outside the range, units LV2 does not name, texts
// that need quoting, programs with missing or impossible values, meters,
// groups, credits, an editor, and tables that cannot be described at all.
#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TestEffect.h"
#include "lv2/Lv2Description.h"

namespace {

using kez::test::EffectOptions;
using kez::test::TestEffect;

// A valid starting point for the tests, without brand, label, classes, credits or editor. A test
// that needs one of these sets it on its own copy, so what it then finds or sees refused comes
// from that change.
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

// Builds a meter whose name is its id with a capital first letter, so "reduction" is shown as
// "Reduction".
kez::Meter meter(const char* id, float minValue, float maxValue, const char* comment = "")
{
    kez::Meter m;
    m.id = id;
    m.name = id;
    // Shifts the first letter by the distance between the two alphabets, so the id must not be
    // empty and must start with a lower-case ASCII letter.
    m.name[0] = static_cast<char>(m.name[0] - 'a' + 'A');
    m.unit = "dB";
    m.minValue = minValue;
    m.maxValue = maxValue;
    m.comment = comment;
    return m;
}

// The description of the port with this symbol: from its "lv2:port [" to
// its closing bracket.
std::string portOf(const std::string& ttl, const std::string& symbol)
{
    // The search goes by the quoted symbol, so an id that is part of another one does not match.
    // From there it looks back for the nearest port opening and ahead for the closing bracket.
    const size_t at = ttl.find("lv2:symbol \"" + symbol + "\"");
    // An unknown symbol gives an empty text, which callers can tell from a port that merely lacks
    // a property.
    if (at == std::string::npos) return "";
    const size_t start = ttl.rfind("lv2:port [", at);
    // The pattern wants the bracket on its own line at four spaces, so brackets that close a scale
    // point within a line do not end the port early. The bracket is left out of the result, which
    // is why the last property, the maximum, is expected without a semicolon.
    const size_t end = ttl.find("\n    ]", at);
    return ttl.substr(start, end - start);
}

// What the description of each port must hold and must not.
struct PortCase {
    // Just a pointer is kept, so the text behind it must outlive the case. The literals do, and so
    // does kLongId, which is not a local of the test.
    const char* symbol;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

void expectPorts(const std::string& ttl, std::span<const PortCase> cases)
{
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.symbol);
        const std::string port = portOf(ttl, c.symbol);
        // A missing port ends this helper at once, so the cases after it are not looked at, but
        // the calling test goes on with its own checks.
        ASSERT_FALSE(port.empty());
        // Each failure prints the text that was sought and the whole port, since the position
        // returned by find says nothing useful by itself.
        for (const std::string& text : c.present) EXPECT_NE(port.find(text), std::string::npos) << text << "\n" << port;
        for (const std::string& text : c.absent) EXPECT_EQ(port.find(text), std::string::npos) << text << "\n" << port;
    }
}

// Gain, the first parameter, is expected at index 4, so the four indexes before it belong to ports
// written ahead of the controls. Ranges are in plain units, not 0..1: level runs from -24.0 to
// 12.0. Toggles, steps and choices are written without a decimal point, the others with one.
TEST(Lv2DescriptionTest, EachKindOfParameterBecomesTheMatchingPort)
{
    TestEffect effect{EffectOptions{}};
    const std::string ttl = kez::lv2::pluginTtl(effect, bundle());
    const PortCase cases[] = {
        {"gain", {"lv2:index 4 ;", "lv2:default 1.0 ;", "lv2:minimum 0.0 ;", "lv2:maximum 1.0"}, {"units:unit"}},
        {"level", {"units:unit units:db", "lv2:minimum -24.0 ;", "lv2:maximum 12.0"}, {"lv2:toggled"}},
        {"cutoff", {"pprops:logarithmic", "units:unit units:hz", "lv2:default 1000.0 ;"}, {}},
        // default 150 % lies above the range: the port offers the value the
        // parameter really starts at
        {"drive", {"units:unit units:pc", "lv2:default 100.0 ;"}, {"pprops:logarithmic"}},
        // integer ports take integer values
        {"active",
         {"lv2:portProperty lv2:integer , lv2:toggled ;", "lv2:default 1 ;", "lv2:minimum 0 ;", "lv2:maximum 1"},
         {"lv2:designation", "pg:group", "rdfs:comment"}},
        {"steps", {"lv2:portProperty lv2:integer ;", "lv2:default 3 ;", "lv2:maximum 10"}, {"lv2:enumeration"}},
        {"mode",
         {"lv2:integer , lv2:enumeration", "rdfs:label \"Soft\" ; rdf:value 0 ]", "rdfs:label \"Fold\" ; rdf:value 2 ]",
          "lv2:minimum 0 ;", "lv2:maximum 2"},
         {}},
        // 10 down to 0 is offered the right way round
        {"reversed", {"lv2:minimum 0.0 ;", "lv2:maximum 10.0", "pprops:notAutomatic"}, {}},
        {"fixed", {"units:unit units:ms", "lv2:minimum 5.0 ;", "lv2:maximum 5.0"}, {}},
        {kez::test::kLongId.c_str(),
         {"lv2:name \"A Parameter Name Of 35 Characters!!\"",
          "units:symbol \"a unit label that runs to forty chars!!!\"", "lv2:default 0.0 ;"},
         {}},
    };
    expectPorts(ttl, cases);
    // The two version lines are matched as one text, so they must be adjacent and in this order.
    EXPECT_NE(ttl.find("lv2:minorVersion 2 ;\n    lv2:microVersion 4 ;"), std::string::npos);
    // The plug-in must load in a host that offers no special features, and without an editor there
    // is no extension data to announce.
    EXPECT_EQ(ttl.find("requiredFeature"), std::string::npos);
    EXPECT_EQ(ttl.find("extensionData"), std::string::npos);
    EXPECT_EQ(ttl.find("pg:Group"), std::string::npos) << "no group without grouped parameters";
    // The last statement must be closed by a full stop and a line break, otherwise the Turtle text
    // is cut short.
    EXPECT_EQ(ttl.substr(ttl.size() - 3), " .\n");
}

TEST(Lv2DescriptionTest, PresetsCarryWhatLoadingTheProgramWouldSet)
{
    TestEffect effect{EffectOptions{}};
    const std::string presets = kez::lv2::presetsTtl(effect, bundle());
    // Cuts one preset out of the file, from its address in angle brackets up to the " .\n" that
    // closes the statement. Decimal points in the values do not end it, as they have no blank
    // before them. A preset that is not found gives an empty text.
    const auto presetOf = [&](const char* slug) {
        const size_t start = presets.find("<urn:test:effect#preset-" + std::string(slug) + ">");
        return start == std::string::npos ? std::string() : presets.substr(start, presets.find(" .\n", start) - start);
    };
    // "Half" sets only the first two parameters.
    const std::string half = presetOf("half");
    // The preset holds level in plain units, where 3.0 lies inside -24.0..12.0, and not the 0..1
    // value a host would pass to setParameter.
    EXPECT_NE(half.find("lv2:symbol \"level\" ; pset:value 3.0"), std::string::npos) << half;
    // A parameter the program has no value for must be left out rather than written with its
    // default.
    EXPECT_EQ(half.find("\"cutoff\""), std::string::npos) << half;
    // "Broken": NaN leaves its parameter alone, anything else is held in range.
    const std::string broken = presetOf("broken");
    EXPECT_EQ(broken.find("\"gain\""), std::string::npos) << broken;
    // Level is held at the top of its range, 12.0, and drive on the next line at 0.0, so no preset
    // asks a port for a value outside its limits.
    EXPECT_NE(broken.find("lv2:symbol \"level\" ; pset:value 12.0"), std::string::npos) << broken;
    EXPECT_NE(broken.find("lv2:symbol \"drive\" ; pset:value 0.0"), std::string::npos) << broken;
    // Steps is an integer port, yet preset values are written with a decimal point throughout, so
    // 4.0 is expected here and not 4.
    EXPECT_NE(broken.find("lv2:symbol \"steps\" ; pset:value 4.0"), std::string::npos) << broken;
    // More values than parameters: the extra ones describe no port.
    EXPECT_FALSE(presetOf("program-name-of-thirty-chars").empty());

    const std::string manifest = kez::lv2::manifestTtl(effect, bundle());
    // The manifest must name the presets too, under the same address that the presets file uses,
    // so that the two descriptions join up.
    EXPECT_NE(manifest.find("<urn:test:effect#preset-init>\n    a pset:Preset ;"), std::string::npos);
    EXPECT_NE(manifest.find("lv2:binary <Effect.so>"), std::string::npos);
    // The full stop is part of the text sought, so the plug-in file must be the sole entry in the
    // list. With a pedal file set below, the same list has to grow by a comma instead of ending
    // here.
    EXPECT_NE(manifest.find("rdfs:seeAlso <Effect.ttl> .\n"), std::string::npos) << manifest;
    kez::lv2::BundleInfo withPedal = bundle();
    withPedal.modguiFile = "modgui.ttl";
    EXPECT_NE(kez::lv2::manifestTtl(effect, withPedal).find("rdfs:seeAlso <Effect.ttl> , <modgui.ttl> .\n"),
              std::string::npos);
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
    using kez::lv2::BundleInfo;
    // A plain function pointer is enough because none of the lambdas in the table captures
    // anything.
    struct Case {
        const char* name;
        void (*spoil)(TestEffect&, BundleInfo&);
    };
    // Each row spoils one thing in tables that are otherwise valid, so the refusal can be put down
    // to that change. Two rows sit one past a limit: 12 characters for the brand and 17 for the
    // label, where the next test has 11 and 16 accepted.
    const Case cases[] = {
        {"id with a blank", [](TestEffect& e, BundleInfo&) { e.parameters[0].id = "my gain"; }},
        {"id starting with a digit", [](TestEffect& e, BundleInfo&) { e.parameters[0].id = "2gain"; }},
        {"empty id", [](TestEffect& e, BundleInfo&) { e.parameters[0].id = ""; }},
        {"two parameters with one id", [](TestEffect& e, BundleInfo&) { e.parameters[1].id = "gain"; }},
        {"an id taken by an audio port", [](TestEffect& e, BundleInfo&) { e.parameters[0].id = "in_l"; }},
        {"a meter with a parameter's id", [](TestEffect& e, BundleInfo&) { e.addMeter(meter("gain", 0.0f, 1.0f)); }},
        {"a meter without a range", [](TestEffect& e, BundleInfo&) { e.addMeter(meter("m", 1.0f, 0.0f)); }},
        {"programs named alike", [](TestEffect& e, BundleInfo&) { e.programs[1].name = "INIT"; }},
        {"a program name without letters or digits", [](TestEffect& e, BundleInfo&) { e.programs[0].name = "!!"; }},
        {"groups named alike",
         [](TestEffect& e, BundleInfo&) {
             // The two names differ as texts but both shorten to the symbol low_end, so their
             // groups would share one address.
             e.parameters[0].group = "Low End";
             e.parameters[1].group = "low-end";
         }},
        {"a group name without letters or digits", [](TestEffect& e, BundleInfo&) { e.parameters[0].group = "--"; }},
        {"a continuous parameter enables the effect",
         [](TestEffect& e, BundleInfo&) { e.parameters[kez::test::kGain].enablesEffect = true; }},
        {"two switches enable the effect",
         [](TestEffect& e, BundleInfo&) {
             // The flag is set before the copy is made, so the copy carries it as well. Passing
             // push_back an element of the same vector is allowed by the standard, even if the
             // storage has to grow.
             e.parameters[kez::test::kActive].enablesEffect = true;
             e.parameters.push_back(e.parameters[kez::test::kActive]);
             // The copy needs an id of its own, otherwise the row would be refused for the
             // duplicate id and not for the second switch.
             e.parameters.back().id = "second";
         }},
        {"a brand of 12 characters", [](TestEffect&, BundleInfo& b) { b.brand = "Twelve Chars"; }},
        {"a label of 17 characters", [](TestEffect&, BundleInfo& b) { b.label = "Seventeen Letters"; }},
        {"a class name with a blank", [](TestEffect&, BundleInfo& b) { b.classes = {"Delay Plugin"}; }},
        {"a homepage with a blank", [](TestEffect&, BundleInfo& b) { b.homepage = "https://example.org/a b"; }},
        {"a licence with a quote", [](TestEffect&, BundleInfo& b) { b.licenseUri = "https://example.org/\"x"; }},
        {"an address with a bracket", [](TestEffect&, BundleInfo& b) { b.maintainer = "Me <me>@example.org>"; }},
        {"an editor library with a blank", [](TestEffect&, BundleInfo& b) { b.uiBinary = "Effect ui.so"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both objects are made anew for each row, so no damage carries over to the next.
        TestEffect effect{EffectOptions{}};
        BundleInfo spoilt = bundle();
        c.spoil(effect, spoilt);
        // The row passes as soon as one of the three writers throws, and those after it are then
        // not run. The test therefore shows that the tables are refused, but not by which writer.
        EXPECT_THROW(
            {
                kez::lv2::pluginTtl(effect, spoilt);
                kez::lv2::manifestTtl(effect, spoilt);
                kez::lv2::presetsTtl(effect, spoilt);
            },
            std::invalid_argument);
    }
}

// Hosts file a plug-in by its classes, credit it from its maintainer and
// licence, and pedalboard hosts label the pedal with its brand and label.
TEST(Lv2DescriptionTest, ThePluginIsFiledAndCreditedFromItsIdentity)
{
    // The list ends with a null pointer, as no count goes with it. Being static, it stays valid
    // for as long as the identity points to it.
    static constexpr const char* classes[] = {"DelayPlugin", "ReverbPlugin", nullptr};
    kez::PluginIdentity identity{};
    // Name and vendor are exactly 16 and 11 characters, the longest label and brand that are still
    // accepted.
    identity.name = "Sixteen Letters!";
    identity.vendor = "Eleven Char";
    identity.version = {1, 0, 1};
    identity.lv2Uri = "urn:test:effect";
    identity.lv2Classes = classes;
    identity.description = "Echoes, then a room";
    identity.homepage = "https://example.org/effect";
    identity.maintainer = "Ex Ample <effect@example.org>";
    identity.licenseUri = "https://example.org/effect/license";
    const kez::lv2::BundleInfo info = kez::lv2::bundleInfo(identity, "Effect.so", "Effect.ttl");
    EXPECT_EQ(info.uri, "urn:test:effect");
    EXPECT_EQ(info.binary, "Effect.so");
    EXPECT_EQ(info.pluginFile, "Effect.ttl");
    // The caller passes just the binary and the plug-in file, so this name has to come from
    // bundleInfo itself.
    EXPECT_EQ(info.presetsFile, "presets.ttl");

    TestEffect effect{EffectOptions{}};
    const std::string ttl = kez::lv2::pluginTtl(effect, info);
    // Just the text before the first port is searched, so a match has to come from the prefixes or
    // the plug-in's own properties and not from a port. The maintainer is one string in the
    // identity but is expected split into a name and a mailbox.
    const std::string head = ttl.substr(0, ttl.find("lv2:port ["));
    for (const char* text : {"a lv2:Plugin , lv2:DelayPlugin , lv2:ReverbPlugin , doap:Project ;",
                             "rdfs:comment \"Echoes, then a room\" ;", "doap:homepage <https://example.org/effect> ;",
                             "doap:license <https://example.org/effect/license> ;",
                             "doap:maintainer [\n        foaf:name \"Ex Ample\" ;\n"
                             "        foaf:homepage <https://example.org/effect> ;\n"
                             "        foaf:mbox <mailto:effect@example.org>\n    ] ;",
                             "mod:brand \"Eleven Char\" ;", "mod:label \"Sixteen Letters!\" ;",
                             "@prefix mod: <http://moddevices.com/ns/mod#> .",
                             "lv2:optionalFeature lv2:hardRTCapable ;"})
        EXPECT_NE(head.find(text), std::string::npos) << text << "\n" << head;

    // Releases are even in both places, and later versions stay later.
    struct Version {
        kez::PluginVersion version;
        int minor, micro;
    };
    // The rows fit minor = 2 * (10 * major + minor) and micro = 2 * micro. Version 1.0.1 gives 20
    // and 2, and 1.9.99 gives 38 and 198, which stays below the 40 of 2.0.0. Doubling is what
    // makes each result even.
    const Version versions[] = {{{1, 0, 1}, 20, 2}, {{0, 1, 0}, 2, 0}, {{1, 9, 99}, 38, 198}, {{2, 0, 0}, 40, 0}};
    for (const Version& v : versions) {
        // Just the version changes from row to row. The description checked above was already
        // written, so reusing the identity does not disturb it.
        identity.version = v.version;
        const kez::lv2::BundleInfo b = kez::lv2::bundleInfo(identity, "Effect.so", "Effect.ttl");
        EXPECT_EQ(b.minorVersion, v.minor) << v.version.major << "." << v.version.minor << "." << v.version.micro;
        EXPECT_EQ(b.microVersion, v.micro) << v.version.major << "." << v.version.minor << "." << v.version.micro;
    }

    // What the identity leaves out is not written; a maintainer without an
    // address has no mailbox.
    kez::PluginIdentity bare{};
    bare.name = "X";
    bare.vendor = "";
    bare.lv2Uri = "urn:test:bare";
    bare.maintainer = "Someone";
    const std::string plain = kez::lv2::pluginTtl(effect, kez::lv2::bundleInfo(bare, "X.so", "X.ttl"));
    // With no classes given, nothing may stand between the two fixed types, not even a stray
    // comma.
    EXPECT_NE(plain.find("a lv2:Plugin , doap:Project ;"), std::string::npos);
    // The name is the last property in the block here, so it must have no semicolon after it. The
    // homepage is missing from the block as well, since the identity has none.
    EXPECT_NE(plain.find("doap:maintainer [\n        foaf:name \"Someone\"\n    ] ;"), std::string::npos) << plain;
    for (const char* absent : {"rdfs:comment \"\"", "doap:homepage", "doap:license", "foaf:mbox", "mod:brand"})
        EXPECT_EQ(plain.find(absent), std::string::npos) << absent;
}

// Comments and groups from the parameters, the host's bypass on the switch
// that enables the effect, and each meter an output port after the controls.
TEST(Lv2DescriptionTest, CommentsGroupsTheEnableSwitchAndMeters)
{
    // The comments, groups, switch and meters have to be in place before pluginTtl is called, as
    // the text is made from the tables as they stand then.
    TestEffect effect{EffectOptions{}};
    effect.parameters[kez::test::kGain].comment = "How \"loud\"";
    effect.parameters[kez::test::kGain].group = "Low End";
    effect.parameters[kez::test::kCutoff].group = "Tone";
    effect.parameters[kez::test::kActive].group = "Low End";  // not beside the other one
    effect.parameters[kez::test::kActive].enablesEffect = true;
    // The order of these two calls decides the port numbers: the controls end at index 14, so
    // reduction becomes 15 and peak 16.
    effect.addMeter(meter("reduction", 0.0f, 60.0f, "Gain pulled down"));
    effect.addMeter(meter("peak", -60.0f, 6.0f));
    const std::string ttl = kez::lv2::pluginTtl(effect, bundle());

    const PortCase cases[] = {
        {"gain", {"rdfs:comment \"How \\\"loud\\\"\" ;", "pg:group <urn:test:effect#low_end> ;"}, {}},
        {"cutoff", {"pg:group <urn:test:effect#tone> ;"}, {"rdfs:comment"}},
        {"active", {"pg:group <urn:test:effect#low_end> ;", "lv2:designation lv2:enabled ;"}, {}},
        {"level", {}, {"pg:group", "lv2:designation"}},
        {"reduction",
         {"a lv2:OutputPort , lv2:ControlPort ;", "lv2:index 15 ;", "lv2:name \"Reduction\" ;",
          "rdfs:comment \"Gain pulled down\" ;", "units:unit units:db ;", "lv2:default 0.0 ;", "lv2:minimum 0.0 ;",
          "lv2:maximum 60.0"},
         {"InputPort", "lv2:portProperty", "pg:group"}},
    };
    expectPorts(ttl, cases);
    const std::string peak = portOf(ttl, "peak");
    EXPECT_NE(peak.find("lv2:index 16 ;"), std::string::npos) << peak;
    // A meter's default is 0.0 here and not its minimum, which reduction could not show because
    // its range starts at 0.0.
    EXPECT_NE(peak.find("lv2:default 0.0 ;\n        lv2:minimum -60.0 ;\n        lv2:maximum 6.0"), std::string::npos) << peak;
    EXPECT_EQ(peak.find("rdfs:comment"), std::string::npos) << peak;

    // Each group once, after the plug-in, in the order the parameters name them.
    const std::string groups = ttl.substr(ttl.find("\n    ] .\n") + 9);
    // The whole remainder is compared, so a repeated group or anything written after the groups
    // would fail. Low End comes first because gain names it before cutoff names Tone, and active
    // naming it again adds nothing.
    EXPECT_EQ(groups,
              "\n<urn:test:effect#low_end>\n    a pg:Group ;\n    lv2:symbol \"low_end\" ;\n    lv2:name \"Low End\" .\n"
              "\n<urn:test:effect#tone>\n    a pg:Group ;\n    lv2:symbol \"tone\" ;\n    lv2:name \"Tone\" .\n");
}

// The editor hangs off the plug-in and is told of every meter, by index and
// symbol, so a host sends it each reading; a bundle without one says nothing
// of editors.
TEST(Lv2DescriptionTest, AnEditorIsDeclaredWithEveryMeterItIsSent)
{
    TestEffect effect{EffectOptions{}};
    effect.addMeter(meter("reduction", 0.0f, 60.0f));
    effect.addMeter(meter("peak", -60.0f, 6.0f));
    // The line break and indent limit the search to properties, so a prefix line for ui at the
    // start of the file would not count as an editor.
    EXPECT_EQ(kez::lv2::pluginTtl(effect, bundle()).find("\n    ui:"), std::string::npos);

    kez::lv2::BundleInfo withEditor = bundle();
    withEditor.uiBinary = "Effect_ui.so";
    const std::string ttl = kez::lv2::pluginTtl(effect, withEditor);
    EXPECT_NE(ttl.find("    ui:ui <urn:test:effect#ui> ;\n"), std::string::npos) << ttl;
    // The editor is a statement of its own, outside the plug-in's. Its address must equal the one
    // in the plug-in's ui:ui property, or the link would lead nowhere.
    const size_t ui = ttl.find("\n<urn:test:effect#ui>\n    a ui:X11UI ;\n    ui:binary <Effect_ui.so> ;\n");
    ASSERT_NE(ui, std::string::npos) << ttl;
    // Searching from here on keeps the plug-in's ports, which hold the same symbols, out of the
    // matches below.
    const std::string editor = ttl.substr(ui);
    // The indexes are the ones the meters have as output ports of the plug-in, so a port added
    // before them moves both places together.
    for (const auto& [symbol, index] : {std::pair{"reduction", 15}, std::pair{"peak", 16}}) {
        // The notification is matched as one block, so a symbol paired with the index of the other
        // meter is a failure.
        const std::string notification = "ui:portNotification [\n        ui:plugin <urn:test:effect> ;\n"
                                         "        lv2:symbol \"" + std::string(symbol) + "\" ;\n"
                                         "        ui:portIndex " + std::to_string(index) + " ;\n"
                                         "        ui:protocol ui:floatProtocol\n    ]";
        EXPECT_NE(editor.find(notification), std::string::npos) << symbol << "\n" << editor;
    }
    EXPECT_NE(editor.find("lv2:extensionData ui:idleInterface , ui:showInterface"), std::string::npos) << editor;
}

}  // namespace
