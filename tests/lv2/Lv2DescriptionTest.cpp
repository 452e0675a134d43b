// The bundle as a host reads it through lilv: every parameter of the
// plug-in is a port with its id, name, range and kind, and every program a
// preset under its name.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Lv2Host.h"
#include "Plugin.h"
#include "PluginFactory.h"

namespace {

std::unique_ptr<kez::Plugin> effect() { return std::unique_ptr<kez::Plugin>(kez::createPlugin()); }

bool hasProperty(lv2host::Bundle& b, const LilvPort* port, const char* uri)
{
    LilvNode* node = lilv_new_uri(b.world, uri);
    const bool has = lilv_port_has_property(b.plugin, port, node);
    lilv_node_free(node);
    return has;
}

bool isA(lv2host::Bundle& b, const LilvPort* port, const char* uri)
{
    LilvNode* node = lilv_new_uri(b.world, uri);
    const bool is = lilv_port_is_a(b.plugin, port, node);
    lilv_node_free(node);
    return is;
}

TEST(Lv2Description, EveryParameterIsAControlPortAfterTheAudioPorts)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    const auto plugin = effect();
    const uint32_t first = static_cast<uint32_t>(plugin->numInputs + plugin->numOutputs);
    ASSERT_EQ(lilv_plugin_get_num_ports(b.plugin), first + static_cast<uint32_t>(plugin->numParameters()));

    const char* const audioSymbols[] = {"in_l", "in_r", "out_l", "out_r"};
    for (uint32_t i = 0; i < first; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(b.plugin, i);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(b.plugin, port)), audioSymbols[i]);
        EXPECT_TRUE(isA(b, port, LV2_CORE__AudioPort));
        EXPECT_TRUE(isA(b, port, i < static_cast<uint32_t>(plugin->numInputs) ? LV2_CORE__InputPort
                                                                               : LV2_CORE__OutputPort));
    }

    std::vector<float> minimum(lilv_plugin_get_num_ports(b.plugin)), maximum(minimum.size()),
        defaults(minimum.size());
    lilv_plugin_get_port_ranges_float(b.plugin, minimum.data(), maximum.data(), defaults.data());
    LilvNode* unitUri = lilv_new_uri(b.world, "http://lv2plug.in/ns/extensions/units#unit");
    for (int32_t i = 0; i < plugin->numParameters(); ++i) {
        const kez::Parameter& p = plugin->parameter(i);
        const uint32_t index = first + static_cast<uint32_t>(i);
        SCOPED_TRACE(p.id);
        const LilvPort* port = lilv_plugin_get_port_by_index(b.plugin, index);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(b.plugin, port)), p.id.c_str());
        LilvNode* name = lilv_port_get_name(b.plugin, port);
        EXPECT_STREQ(lilv_node_as_string(name), p.name.c_str());
        lilv_node_free(name);
        EXPECT_TRUE(isA(b, port, LV2_CORE__ControlPort));
        EXPECT_TRUE(isA(b, port, LV2_CORE__InputPort));
        const bool isSwitch = p.kind == kez::ParameterKind::Switch;
        EXPECT_EQ(minimum[index], isSwitch ? 0.0f : p.minValue);
        EXPECT_EQ(maximum[index], isSwitch ? 1.0f : p.maxValue);
        EXPECT_EQ(defaults[index], p.defaultValue);
        EXPECT_EQ(hasProperty(b, port, LV2_CORE__toggled), isSwitch);
        EXPECT_EQ(hasProperty(b, port, "http://lv2plug.in/ns/ext/port-props#logarithmic"), p.logarithmic);

        LilvNodes* units = lilv_port_get_value(b.plugin, port, unitUri);
        const std::string unit = units != nullptr && lilv_nodes_size(units) == 1
                                     ? lilv_node_as_uri(lilv_nodes_get_first(units))
                                     : std::string();
        lilv_nodes_free(units);
        const std::string prefix = "http://lv2plug.in/ns/extensions/units#";
        const std::string expected = p.unit == "dB"   ? prefix + "db"
                                     : p.unit == "%"  ? prefix + "pc"
                                     : p.unit == "Hz" ? prefix + "hz"
                                                      : std::string();
        EXPECT_EQ(unit, expected) << "unit " << p.unit;
    }
    lilv_node_free(unitUri);
}

TEST(Lv2Description, TheProgramsArePresetsUnderTheirNames)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    const auto plugin = effect();
    std::set<std::string> expected;
    for (int32_t i = 0; i < plugin->numPrograms(); ++i) expected.insert(plugin->program(i).name);

    LilvNode* presetClass = lilv_new_uri(b.world, "http://lv2plug.in/ns/ext/presets#Preset");
    LilvNode* label = lilv_new_uri(b.world, "http://www.w3.org/2000/01/rdf-schema#label");
    LilvNodes* presets = lilv_plugin_get_related(b.plugin, presetClass);
    std::set<std::string> found;
    LILV_FOREACH (nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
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
    EXPECT_FALSE(lilv_plugin_has_latency(b.plugin));
    LilvNode* hardRt = lilv_new_uri(b.world, LV2_CORE__hardRTCapable);
    EXPECT_TRUE(lilv_plugin_has_feature(b.plugin, hardRt));
    lilv_node_free(hardRt);
}

}  // namespace
