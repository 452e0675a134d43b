// The bundle as a host reads it through lilv: every parameter of the
// plug-in is a port with its id, name, range, kind, comment and group, every
// meter an output port after them, every program a preset under its name,
// and the plug-in is filed and credited as hosts list it.
#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Lv2Host.h"
#include "Plugin.h"
#include "PluginFactory.h"
#include "PluginIdentity.h"

namespace {

// Expected values come from the plug-in object itself, so the tests compare the bundle's text with
// the tables the code runs on. The caller owns the object that createPlugin returns.
std::unique_ptr<kez::Plugin> effect() { return std::unique_ptr<kez::Plugin>(kez::createPlugin()); }

// lilv compares nodes, not strings, so the URI becomes a node in the same world first. The answer
// is held in a local so that node can be freed before returning.
bool hasProperty(lv2host::Bundle& b, const LilvPort* port, const char* uri)
{
    LilvNode* node = lilv_new_uri(b.world, uri);
    const bool has = lilv_port_has_property(b.plugin, port, node);
    lilv_node_free(node);
    return has;
}

// A port has several classes at once, such as ControlPort together with InputPort, so each is
// asked for on its own.
bool isA(lv2host::Bundle& b, const LilvPort* port, const char* uri)
{
    LilvNode* node = lilv_new_uri(b.world, uri);
    const bool is = lilv_port_is_a(b.plugin, port, node);
    lilv_node_free(node);
    return is;
}

// Both prefixes end in "#", so a full URI is the prefix with the term appended, as in kUnits +
// "unit".
constexpr const char* kRdfs = "http://www.w3.org/2000/01/rdf-schema#";
constexpr const char* kUnits = "http://lv2plug.in/ns/extensions/units#";

// The one value of `predicate` on `port` as text, "" when it has none.
std::string portValue(lv2host::Bundle& b, const LilvPort* port, const std::string& predicate)
{
    LilvNode* uri = lilv_new_uri(b.world, predicate.c_str());
    LilvNode* value = lilv_port_get(b.plugin, port, uri);
    // The string is copied out before the node is freed, since lilv hands back a pointer into the
    // node.
    const std::string text = value != nullptr ? lilv_node_as_string(value) : "";
    lilv_node_free(value);
    lilv_node_free(uri);
    return text;
}

// Every value of `predicate` on the plug-in, as text.
std::set<std::string> pluginValues(lv2host::Bundle& b, const std::string& predicate)
{
    LilvNode* uri = lilv_new_uri(b.world, predicate.c_str());
    LilvNodes* values = lilv_plugin_get_value(b.plugin, uri);
    // A set, because the order in which lilv lists values carries no meaning. A predicate without
    // values leaves it empty.
    std::set<std::string> texts;
    LILV_FOREACH (nodes, it, values) texts.insert(lilv_node_as_string(lilv_nodes_get(values, it)));
    lilv_nodes_free(values);
    lilv_node_free(uri);
    return texts;
}

// Asks about a subject by its URI, for things that are neither the plug-in nor one of its ports,
// such as a port group. Gives "" when there is no value.
std::string worldValue(lv2host::Bundle& b, const std::string& subject, const std::string& predicate)
{
    LilvNode* s = lilv_new_uri(b.world, subject.c_str());
    LilvNode* p = lilv_new_uri(b.world, predicate.c_str());
    // lilv_world_get wants exactly one of subject, predicate and object left null, and returns a
    // match for that one. Here it is the object.
    LilvNode* value = lilv_world_get(b.world, s, p, nullptr);
    const std::string text = value != nullptr ? lilv_node_as_string(value) : "";
    lilv_node_free(value);
    lilv_node_free(p);
    lilv_node_free(s);
    return text;
}

// Fixes the port order: audio inputs, audio outputs, parameters, then meters. Each parameter is
// found by index and checked against the plug-in's own entry, so reordering parameters in only one
// of the two places fails here.
TEST(Lv2Description, EveryParameterIsAControlPortAfterTheAudioPorts)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    const auto plugin = effect();
    const uint32_t first = static_cast<uint32_t>(plugin->numInputs() + plugin->numOutputs());
    // Stops the test on a mismatch, because the loops below use indices worked out from the
    // plug-in's counts to reach into arrays sized by the bundle's port count.
    ASSERT_EQ(lilv_plugin_get_num_ports(b.plugin),
              first + static_cast<uint32_t>(plugin->numParameters() + plugin->numMeters()));

    // One symbol for each audio port, so the table has to grow if the plug-in gains channels. With
    // two inputs and two outputs, `first` is 4 and parameter 0 is port 4.
    const char* const audioSymbols[] = {"in_l", "in_r", "out_l", "out_r"};
    for (uint32_t i = 0; i < first; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(b.plugin, i);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(b.plugin, port)), audioSymbols[i]);
        EXPECT_TRUE(isA(b, port, LV2_CORE__AudioPort));
        EXPECT_TRUE(isA(b, port, i < static_cast<uint32_t>(plugin->numInputs()) ? LV2_CORE__InputPort
                                                                               : LV2_CORE__OutputPort));
    }

    // lilv writes one value per port into each array, audio ports included, so all three are sized
    // by the port count and read by port index, not by parameter number.
    std::vector<float> minimum(lilv_plugin_get_num_ports(b.plugin)), maximum(minimum.size()),
        defaults(minimum.size());
    lilv_plugin_get_port_ranges_float(b.plugin, minimum.data(), maximum.data(), defaults.data());
    LilvNode* unitUri = lilv_new_uri(b.world, "http://lv2plug.in/ns/extensions/units#unit");
    for (int32_t i = 0; i < plugin->numParameters(); ++i) {
        const kez::Parameter& p = plugin->parameter(i);
        const uint32_t index = first + static_cast<uint32_t>(i);
        // Names the parameter in every failure message of this pass, which a loop would otherwise
        // leave unclear.
        SCOPED_TRACE(p.id);
        const LilvPort* port = lilv_plugin_get_port_by_index(b.plugin, index);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(b.plugin, port)), p.id.c_str());
        // The caller owns the name node and must free it, while the symbol node read above belongs
        // to the port and must not be freed.
        LilvNode* name = lilv_port_get_name(b.plugin, port);
        EXPECT_STREQ(lilv_node_as_string(name), p.name.c_str());
        lilv_node_free(name);
        EXPECT_TRUE(isA(b, port, LV2_CORE__ControlPort));
        EXPECT_TRUE(isA(b, port, LV2_CORE__InputPort));
        EXPECT_FALSE(isA(b, port, LV2_CORE__OutputPort));
        const bool isSwitch = p.kind == kez::ParameterKind::Switch;
        // A switch is held to 0 and 1 whatever its minValue and maxValue say. The comparison is
        // exact, so the number written in the bundle must parse to the very same float.
        EXPECT_EQ(minimum[index], isSwitch ? 0.0f : p.minValue);
        EXPECT_EQ(maximum[index], isSwitch ? 1.0f : p.maxValue);
        EXPECT_EQ(defaults[index], p.defaultValue);
        EXPECT_EQ(hasProperty(b, port, LV2_CORE__toggled), isSwitch);
        // Each kind but Continuous steps in whole numbers, so a switch carries both the toggled
        // and the integer property.
        EXPECT_EQ(hasProperty(b, port, LV2_CORE__integer), p.kind != kez::ParameterKind::Continuous);
        EXPECT_EQ(portValue(b, port, std::string(kRdfs) + "comment"), p.comment);
        // portValue gives "" for a missing comment, which would equal an empty one in the plug-in,
        // so the line above needs this one to prove a comment exists.
        EXPECT_FALSE(p.comment.empty());
        EXPECT_EQ(hasProperty(b, port, "http://lv2plug.in/ns/ext/port-props#logarithmic"), p.logarithmic);

        // Fetched as a list instead of through portValue so that a unit counts only when it is the
        // single one. Two units would read as an empty string and fail for a parameter in "dB".
        LilvNodes* units = lilv_port_get_value(b.plugin, port, unitUri);
        const std::string unit = units != nullptr && lilv_nodes_size(units) == 1
                                     ? lilv_node_as_uri(lilv_nodes_get_first(units))
                                     : std::string();
        lilv_nodes_free(units);
        const std::string prefix = "http://lv2plug.in/ns/extensions/units#";
        // The plug-in's unit text is turned into the LV2 units term: "%" becomes the prefix
        // followed by "pc". Any other text, the empty one included, expects no unit on the port.
        const std::string expected = p.unit == "dB"   ? prefix + "db"
                                     : p.unit == "%"  ? prefix + "pc"
                                     : p.unit == "Hz" ? prefix + "hz"
                                                      : std::string();
        EXPECT_EQ(unit, expected) << "unit " << p.unit;

        // A switch's two states carry the texts every format shows for them.
        std::vector<std::pair<float, std::string>> points;
        LilvScalePoints* scalePoints = lilv_port_get_scale_points(b.plugin, port);
        LILV_FOREACH (scale_points, it, scalePoints) {
            const LilvScalePoint* point = lilv_scale_points_get(scalePoints, it);
            points.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                                lilv_node_as_string(lilv_scale_point_get_label(point)));
        }
        lilv_scale_points_free(scalePoints);
        // lilv promises no order for scale points. Pairs sort by their value first, so the state
        // for 0 comes before the one for 1, as in the expected list.
        std::sort(points.begin(), points.end());
        // Parameters that are no switch must have no scale points at all, hence the empty list.
        const std::vector<std::pair<float, std::string>> expectedPoints =
            isSwitch ? std::vector<std::pair<float, std::string>>{{0.0f, plugin->parameterText(i, 0.0f)},
                                                                   {1.0f, plugin->parameterText(i, 1.0f)}}
                     : std::vector<std::pair<float, std::string>>{};
        EXPECT_EQ(points, expectedPoints);
    }
    lilv_node_free(unitUri);
}

// A meter is read, never set: an output after the controls that hosts show
// in its unit and range.
TEST(Lv2Description, EveryMeterIsAnOutputControlPortAfterTheControls)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    const auto plugin = effect();
    // Pins the count, so the loop below cannot pass by running zero times.
    ASSERT_EQ(plugin->numMeters(), 1);
    EXPECT_EQ(plugin->meter(0).id, "gain_reduction");
    std::vector<float> minimum(b.numPorts()), maximum(b.numPorts()), defaults(b.numPorts());
    lilv_plugin_get_port_ranges_float(b.plugin, minimum.data(), maximum.data(), defaults.data());
    for (int32_t m = 0; m < plugin->numMeters(); ++m) {
        const kez::Meter& meter = plugin->meter(m);
        SCOPED_TRACE(meter.id);
        // Meters follow the audio ports and all the parameters. With 4 audio ports and 12
        // parameters, meter 0 would be port 16.
        const uint32_t index = static_cast<uint32_t>(plugin->numInputs() + plugin->numOutputs() + plugin->numParameters() + m);
        const LilvPort* port = lilv_plugin_get_port_by_index(b.plugin, index);
        ASSERT_NE(port, nullptr);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(b.plugin, port)), meter.id.c_str());
        EXPECT_EQ(portValue(b, port, LV2_CORE__name), meter.name);
        EXPECT_TRUE(isA(b, port, LV2_CORE__ControlPort));
        EXPECT_TRUE(isA(b, port, LV2_CORE__OutputPort));
        EXPECT_FALSE(isA(b, port, LV2_CORE__InputPort));
        EXPECT_EQ(minimum[index], meter.minValue);
        EXPECT_EQ(maximum[index], meter.maxValue);
        // A port that declares no default reads as NaN, which equals nothing, so this also demands
        // that the default is written down.
        EXPECT_EQ(defaults[index], 0.0f);
        EXPECT_EQ(portValue(b, port, std::string(kUnits) + "unit"), std::string(kUnits) + "db");
        EXPECT_EQ(portValue(b, port, std::string(kRdfs) + "comment"), meter.comment);
        EXPECT_FALSE(meter.comment.empty());
        // An empty answer means no port property of any kind, so a meter is not marked as toggled,
        // integer or logarithmic.
        EXPECT_EQ(portValue(b, port, LV2_CORE__portProperty), "");
    }
}

// Pages of three controls under a title, as hosts with four knobs a page
// lay them out.
TEST(Lv2Description, TheControlsComeInFourGroupsOfThree)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    struct Row {
        const char* symbol;
        const char* group;
    };
    // Written out by hand instead of read from the plug-in, so renaming a symbol or moving a
    // control to another group has to be done here too. Ports are found by symbol, so the order of
    // the rows does not matter.
    const Row rows[] = {
        {"tube", "saturation"}, {"mech", "saturation"},   {"dist_on", "saturation"}, {"cutoff", "filter"},
        {"res", "filter"},      {"filter_on", "filter"},  {"amount", "compressor"},  {"phat", "compressor"},
        {"comp_on", "compressor"}, {"mix", "output"},     {"volume", "output"},      {"master_on", "output"},
    };
    const std::string groupProperty = "http://lv2plug.in/ns/ext/port-groups#group";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.symbol);
        LilvNode* symbol = lilv_new_string(b.world, row.symbol);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(b.plugin, symbol);
        lilv_node_free(symbol);
        // Ends the test on an unknown symbol, since the queries below need a port to ask about.
        ASSERT_NE(port, nullptr);
        const std::string group = portValue(b, port, groupProperty);
        // The group's value is itself a URI: for "tube" it is the plug-in's URI followed by
        // "#saturation". It then serves as the subject of the three lookups that follow.
        EXPECT_EQ(group, GRUMWELL_LV2_URI "#" + std::string(row.group));
        EXPECT_EQ(worldValue(b, group, LV2_CORE__symbol), row.group);
        // Only the presence of a display name is required; its wording is left open.
        EXPECT_FALSE(worldValue(b, group, LV2_CORE__name).empty());
        EXPECT_EQ(worldValue(b, group, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"),
                  "http://lv2plug.in/ns/ext/port-groups#Group");
    }

    // The host's bypass drives "master_on", whose 1 means on.
    LilvNode* input = lilv_new_uri(b.world, LV2_CORE__InputPort);
    LilvNode* enabled = lilv_new_uri(b.world, LV2_CORE__enabled);
    // Looks for an input port by what it is designated to do, not by symbol, which is how a host
    // finds the bypass.
    const LilvPort* bypass = lilv_plugin_get_port_by_designation(b.plugin, input, enabled);
    ASSERT_NE(bypass, nullptr);
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(b.plugin, bypass)), "master_on");
    lilv_node_free(enabled);
    lilv_node_free(input);
}

// What hosts file the plug-in under and credit it with; the pedal labels
// fit a pedal; the version is a release's.
TEST(Lv2Description, HostsFileAndCreditThePlugin)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    // The Bundle helper loads the plug-in's bundle alone. The LV2 core bundle defines the plug-in
    // classes, without which lilv cannot tell which class to file the plug-in under. The closing
    // slash marks the URI as a directory.
    LilvNode* core = lilv_new_file_uri(b.world, nullptr, GRUMWELL_LV2_CORE_BUNDLE "/");
    lilv_world_load_bundle(b.world, core);
    lilv_node_free(core);
    // The order matters: loading the bundle makes the specification known, this call reads its
    // data, and the next builds the class list from that data.
    lilv_world_load_specifications(b.world);
    lilv_world_load_plugin_classes(b.world);
    const kez::PluginIdentity& identity = kez::pluginIdentity();
    const std::string lv2 = "http://lv2plug.in/ns/lv2core#";
    const std::string doap = "http://usefulinc.com/ns/doap#";
    const std::string mod = "http://moddevices.com/ns/mod#";

    const std::set<std::string> types = pluginValues(b, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    // Both types must be present, and others may stand beside them.
    for (const std::string& c : {lv2 + "DistortionPlugin", lv2 + "CompressorPlugin"})
        EXPECT_EQ(types.count(c), 1u) << c;
    // lilv reports a single class even though the plug-in declares two, so either one is accepted.
    const std::string filedUnder = lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(b.plugin)));
    EXPECT_TRUE(filedUnder == lv2 + "DistortionPlugin" || filedUnder == lv2 + "CompressorPlugin") << filedUnder;

    struct Credit {
        std::string predicate;
        std::string expected;
    };
    const Credit credits[] = {
        {doap + "license", identity.licenseUri},
        {doap + "homepage", identity.homepage},
        {std::string(kRdfs) + "comment", identity.description},
        {mod + "brand", identity.vendor},
        {mod + "label", identity.name},
    };
    for (const Credit& c : credits) {
        // Comparing whole sets asks for exactly one value: a second licence or homepage fails just
        // as a missing one does.
        EXPECT_EQ(pluginValues(b, c.predicate), std::set<std::string>{c.expected}) << c.predicate;
        EXPECT_FALSE(c.expected.empty()) << c.predicate;
    }
    // The limits are checked on the identity, which the loop above has just matched with the
    // bundle's brand and label.
    EXPECT_LE(std::string(identity.vendor).size(), 11u);
    EXPECT_LE(std::string(identity.name).size(), 16u);

    // Takes over the node it is given: copies the text, frees the node, and turns a null into "".
    // That lets the author getters, whose results the caller owns, be used inline below.
    const auto text = [](LilvNode* node) {
        const std::string t = node != nullptr ? lilv_node_as_string(node) : "";
        lilv_node_free(node);
        return t;
    };
    EXPECT_EQ(text(lilv_plugin_get_author_name(b.plugin)), "mirovaset");
    EXPECT_EQ(text(lilv_plugin_get_author_email(b.plugin)), "mailto:grumwell@mirovaset.com");
    EXPECT_EQ(text(lilv_plugin_get_author_homepage(b.plugin)), identity.homepage);

    const std::set<std::string> minor = pluginValues(b, lv2 + "minorVersion");
    const std::set<std::string> micro = pluginValues(b, lv2 + "microVersion");
    // Both sets must hold one value before their first element is read.
    ASSERT_EQ(minor.size(), 1u);
    ASSERT_EQ(micro.size(), 1u);
    const int minorVersion = std::stoi(*minor.begin());
    EXPECT_GT(minorVersion, 0) << "minor 0 is experimental";
    // A minor of 2 passes and 3 fails. Micro follows the same even rule but may be 0, which minor
    // may not.
    EXPECT_EQ(minorVersion % 2, 0) << "an odd minor is a development version";
    EXPECT_EQ(std::stoi(*micro.begin()) % 2, 0) << "an odd micro is a development version";
}

// Compares the two sides as sets of names, so the order of programs and presets is left open while
// a missing, extra or misspelt name fails.
TEST(Lv2Description, TheProgramsArePresetsUnderTheirNames)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    const auto plugin = effect();
    std::set<std::string> expected;
    for (int32_t i = 0; i < plugin->numPrograms(); ++i) expected.insert(plugin->program(i).name);

    LilvNode* presetClass = lilv_new_uri(b.world, "http://lv2plug.in/ns/ext/presets#Preset");
    LilvNode* label = lilv_new_uri(b.world, "http://www.w3.org/2000/01/rdf-schema#label");
    // Gives the resources of the preset class that the bundle declares as applying to this
    // plug-in.
    LilvNodes* presets = lilv_plugin_get_related(b.plugin, presetClass);
    std::set<std::string> found;
    LILV_FOREACH (nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        // The bundle's manifest may only point to the file that describes a preset, so the
        // resource is loaded before its label is looked up.
        lilv_world_load_resource(b.world, preset);
        LilvNodes* labels = lilv_world_find_nodes(b.world, preset, label, nullptr);
        ASSERT_EQ(lilv_nodes_size(labels), 1u);
        found.insert(lilv_node_as_string(lilv_nodes_get_first(labels)));
        lilv_nodes_free(labels);
    }
    lilv_nodes_free(presets);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    EXPECT_EQ(found, expected);
}

TEST(Lv2Description, RequiresNoFeatureAndHasNoLatency)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    LilvNodes* required = lilv_plugin_get_required_features(b.plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
    LilvNodes* optional = lilv_plugin_get_optional_features(b.plugin);
    // With no required feature and exactly one optional, the has_feature check below can only be
    // met by that optional one, which must therefore be hardRTCapable.
    EXPECT_EQ(lilv_nodes_size(optional), 1u) << "hard real-time capable, nothing else";
    lilv_nodes_free(optional);
    EXPECT_FALSE(lilv_plugin_has_latency(b.plugin));
    LilvNode* hardRt = lilv_new_uri(b.world, LV2_CORE__hardRTCapable);
    EXPECT_TRUE(lilv_plugin_has_feature(b.plugin, hardRt));
    lilv_node_free(hardRt);
}

// The editor as a host finds it: one X11 UI in its own library inside the
// bundle, asking for nothing but idle calls, and sent every meter's port.
TEST(Lv2Description, TheEditorIsAnX11UiInItsOwnLibrary)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    const auto plugin = effect();
    LilvUIs* uis = lilv_plugin_get_uis(b.plugin);
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    // The UI belongs to the `uis` collection, so it is never freed by itself, and the collection
    // is kept until the end of the test.
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    const std::string uri = lilv_node_as_uri(lilv_ui_get_uri(ui));
    EXPECT_EQ(uri, GRUMWELL_LV2_URI "#ui");
    LilvNode* x11 = lilv_new_uri(b.world, LV2_UI__X11UI);
    EXPECT_TRUE(lilv_ui_is_a(ui, x11));
    lilv_node_free(x11);

    // lilv returns plain paths in memory of its own that lilv_free must release. They are copied
    // into strings for the comparison first.
    char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(ui)), nullptr);
    EXPECT_EQ(std::string(binary), GRUMWELL_LV2_UI_LIBRARY);
    EXPECT_EQ(std::string(bundle), GRUMWELL_LV2_BUNDLE "/");
    lilv_free(bundle);
    lilv_free(binary);

    // What the UI asks of the host and offers it.
    const auto values = [&](const char* predicate) {
        // The editor's URI is the subject, with the object left open, so the lookup collects all
        // values of the predicate.
        LilvNode* s = lilv_new_uri(b.world, uri.c_str());
        LilvNode* p = lilv_new_uri(b.world, predicate);
        LilvNodes* found = lilv_world_find_nodes(b.world, s, p, nullptr);
        std::set<std::string> texts;
        LILV_FOREACH (nodes, it, found) texts.insert(lilv_node_as_string(lilv_nodes_get(found, it)));
        lilv_nodes_free(found);
        lilv_node_free(p);
        lilv_node_free(s);
        return texts;
    };
    EXPECT_EQ(values(LV2_CORE__requiredFeature), std::set<std::string>{LV2_UI__idleInterface});
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    // Required features and extension data must match exactly, while the optional features below
    // only have to include the parent.
    EXPECT_EQ(values(LV2_CORE__extensionData), (std::set<std::string>{LV2_UI__idleInterface, LV2_UI__showInterface}));
    EXPECT_EQ(values(LV2_CORE__optionalFeature).count(LV2_UI__parent), 1u);

    // Each meter's port, by the index and symbol the plug-in gives it, in
    // the float protocol.
    LilvNode* uiNode = lilv_new_uri(b.world, uri.c_str());
    LilvNode* notification = lilv_new_uri(b.world, LV2_UI__portNotification);
    LilvNode* portIndex = lilv_new_uri(b.world, LV2_UI__portIndex);
    LilvNode* protocol = lilv_new_uri(b.world, LV2_UI__protocol);
    LilvNode* pluginProperty = lilv_new_uri(b.world, LV2_UI__plugin);
    LilvNode* symbol = lilv_new_uri(b.world, LV2_CORE__symbol);
    // Each notification is a node of its own hanging on the UI, so its index, symbol, protocol and
    // plug-in are read from that node and not from the UI.
    LilvNodes* notifications = lilv_world_find_nodes(b.world, uiNode, notification, nullptr);
    std::set<std::pair<int, std::string>> notified;
    LILV_FOREACH (nodes, it, notifications) {
        const LilvNode* n = lilv_nodes_get(notifications, it);
        LilvNode* index = lilv_world_get(b.world, n, portIndex, nullptr);
        LilvNode* sym = lilv_world_get(b.world, n, symbol, nullptr);
        LilvNode* proto = lilv_world_get(b.world, n, protocol, nullptr);
        LilvNode* of = lilv_world_get(b.world, n, pluginProperty, nullptr);
        // All four parts have to be there before any of them is read.
        ASSERT_TRUE(index != nullptr && sym != nullptr && proto != nullptr && of != nullptr);
        notified.emplace(lilv_node_as_int(index), lilv_node_as_string(sym));
        EXPECT_STREQ(lilv_node_as_uri(proto), LV2_UI__floatProtocol);
        EXPECT_STREQ(lilv_node_as_uri(of), GRUMWELL_LV2_URI);
        // The index names the port the symbol names.
        const LilvPort* port = lilv_plugin_get_port_by_index(b.plugin, static_cast<uint32_t>(lilv_node_as_int(index)));
        ASSERT_NE(port, nullptr);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(b.plugin, port)), lilv_node_as_string(sym));
        // These nodes are the caller's copies, while `n` belongs to the `notifications` collection
        // and goes with it.
        for (LilvNode* node : {index, sym, proto, of}) lilv_node_free(node);
    }
    lilv_nodes_free(notifications);
    for (LilvNode* node : {uiNode, notification, portIndex, protocol, pluginProperty, symbol}) lilv_node_free(node);
    std::set<std::pair<int, std::string>> meters;
    // Uses the same index arithmetic as the meter port test, so adding a parameter shifts the
    // index that the editor's notification must name.
    for (int32_t m = 0; m < plugin->numMeters(); ++m)
        meters.emplace(plugin->numInputs() + plugin->numOutputs() + plugin->numParameters() + m, plugin->meter(m).id);
    // Equal sets mean that no meter is left out and no other port is sent. The size check after it
    // rules out a match of two empty sets.
    EXPECT_EQ(notified, meters);
    EXPECT_EQ(notified.size(), 1u);
    lilv_uis_free(uis);
}

}  // namespace
