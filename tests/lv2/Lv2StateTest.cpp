// A host's session through lilv. The control ports are all the plug-in
// keeps: whatever order a host saves, restores and runs in, an instance
// plays what its ports say, and a session of an older build whose state
// holds the plug-in's own values gets its ports back and nothing else.
#include <gtest/gtest.h>

#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Lv2Host.h"
#include "Plugin.h"
#include "PluginFactory.h"

namespace {

using lv2host::differingSamples;
using lv2host::Host;
using lv2host::Render;

constexpr int32_t kRate = 48000;
constexpr int32_t kFrames = 4800;
constexpr uint32_t kBlock = 64;

const corpus::StereoSignal& drums()
{
    static const corpus::StereoSignal signal = corpus::generate(corpus::Signal::Drums, kRate, kFrames);
    return signal;
}

std::unique_ptr<kez::Plugin> effect() { return std::unique_ptr<kez::Plugin>(kez::createPlugin()); }

// The port of parameter `index`: the controls follow the four audio ports in
// parameter order.
uint32_t portOf(int32_t index) { return Host::kAudioPorts + static_cast<uint32_t>(index); }

Render renderWith(lv2host::Bundle& b, const std::vector<float>& ports)
{
    lv2host::UridMap urids;
    Host host(b, urids);
    host.ports = ports;
    return host.render(drums(), kBlock);
}

TEST(Lv2State, ThePluginOffersNoStateOfItsOwn)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    lv2host::UridMap urids;
    Host host(b, urids);
    EXPECT_EQ(lilv_instance_get_extension_data(host.instance, LV2_STATE__interface), nullptr);
    LilvNodes* extensions = lilv_plugin_get_extension_data(b.plugin);
    EXPECT_EQ(lilv_nodes_size(extensions), 0u);
    lilv_nodes_free(extensions);
}

TEST(Lv2State, APresetSavedBeforeAnyRunRestoresIntoAFreshInstance)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    lv2host::UridMap urids;
    LilvNode* presetClass = lilv_new_uri(b.world, LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(b.plugin, presetClass);
    ASSERT_GT(lilv_nodes_size(presets), 0u);
    LILV_FOREACH (nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        SCOPED_TRACE(lilv_node_as_uri(preset));
        lilv_world_load_resource(b.world, preset);
        LilvState* state = lilv_state_new_from_world(b.world, &urids.map, preset);
        ASSERT_NE(state, nullptr);

        Host applied(b, urids);
        applied.restore(state);
        lilv_state_free(state);
        EXPECT_TRUE(applied.strayValues.empty());
        const std::string session = applied.save();

        Host restored(b, urids);
        restored.restore(session);
        EXPECT_TRUE(restored.strayValues.empty());
        for (uint32_t p = Host::kAudioPorts; p < b.numPorts(); ++p) {
            if (!b.isInput(p)) continue;
            EXPECT_EQ(restored.ports[p], applied.ports[p]) << "port " << p;
        }
        const Render expected = applied.render(drums(), kBlock);
        EXPECT_EQ(differingSamples(restored.render(drums(), kBlock), expected), 0u);
    }
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
}

// The case a host meets at every save while the plug-in is deactivated: a
// control moved, run, moved back to its default, saved before the next run.
// The moves start from "Dark Ritual", where every control is heard, so a
// restored instance that kept the moved value would sound different.
TEST(Lv2State, AControlMovedAndBackBeforeTheSaveRestoresAtItsDefault)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    lv2host::UridMap urids;
    const auto plugin = effect();
    const kez::Program* darkRitual = nullptr;
    for (int32_t i = 0; i < plugin->numPrograms(); ++i)
        if (plugin->program(i).name == "Dark Ritual") darkRitual = &plugin->program(i);
    ASSERT_NE(darkRitual, nullptr);
    ASSERT_EQ(plugin->numParameters(), 12);

    for (int32_t index = 0; index < plugin->numParameters(); ++index) {
        const kez::Parameter& parameter = plugin->parameter(index);
        SCOPED_TRACE(parameter.id);
        const uint32_t port = portOf(index);
        const float byDefault = parameter.offeredDefault();
        const kez::PlainRange range = parameter.plainRange();
        float moved = parameter.kind == kez::ParameterKind::Switch ? 1.0f - byDefault
                                                                   : range.low + 0.37f * (range.high - range.low);
        if (moved == byDefault) moved = range.low + 0.63f * (range.high - range.low);

        std::vector<float> base = b.defaults();
        for (int32_t other = 0; other < plugin->numParameters(); ++other)
            if (other != index) base[portOf(other)] = darkRitual->plainValues[static_cast<size_t>(other)];

        Host original(b, urids);
        original.ports = base;
        original.run(kBlock);
        original.ports[port] = moved;
        original.run(kBlock);
        original.ports[port] = byDefault;
        const std::string session = original.save();

        Host restored(b, urids);
        restored.restore(session);
        EXPECT_EQ(restored.ports[port], byDefault);
        const Render expected = renderWith(b, base);
        EXPECT_EQ(differingSamples(restored.render(drums(), kBlock), expected), 0u);

        std::vector<float> movedPorts = base;
        movedPorts[port] = moved;
        EXPECT_GT(differingSamples(renderWith(b, movedPorts), expected), 0u) << "the move is not heard";
    }
}

std::string base64(const uint8_t* data, size_t size)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t n = (uint32_t{data[i]} << 16) | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0u) |
                           (i + 2 < size ? uint32_t{data[i + 2]} : 0u);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < size ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < size ? digits[n & 63] : '=';
    }
    return out;
}

// Older builds saved their own values beside the ports. Such a session,
// whose state says -12 dB where the port says 0 dB, plays at 0 dB.
TEST(Lv2State, AnOldSessionsOwnStateIsIgnoredAndItsPortsApply)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    lv2host::UridMap urids;
    const auto old = effect();
    old->setPlain(0, -12.0f);
    ASSERT_EQ(old->parameter(0).id, "volume");
    const std::span<const uint8_t> chunk = old->getChunk();
    const std::string session =
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
        "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
        "<urn:test:old-session>\n"
        "    a pset:Preset ;\n"
        "    lv2:appliesTo <" GRUMWELL_LV2_URI "> ;\n"
        "    lv2:port [ lv2:symbol \"volume\" ; pset:value 0.0 ] , [ lv2:symbol \"tube\" ; pset:value 40.0 ] ;\n"
        "    state:state [ <" GRUMWELL_LV2_URI "#chunk> \"" +
        base64(chunk.data(), chunk.size()) + "\"^^xsd:base64Binary ] .\n";

    // lilv carries the old value, so the restore below is handed it.
    LilvState* state = lilv_state_new_from_string(b.world, &urids.map, session.c_str());
    ASSERT_NE(state, nullptr);
    char* text = lilv_state_to_string(b.world, &urids.map, &urids.unmap, state, "urn:test:again", nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find(GRUMWELL_LV2_URI "#chunk"), std::string::npos) << text;
    lilv_free(text);
    lilv_state_free(state);

    Host restored(b, urids);
    restored.restore(session);
    EXPECT_EQ(restored.port("volume"), 0.0f);
    EXPECT_EQ(restored.port("tube"), 40.0f);
    std::vector<float> expected = b.defaults();
    expected[restored.index("tube")] = 40.0f;
    EXPECT_EQ(differingSamples(restored.render(drums(), kBlock), renderWith(b, expected)), 0u);
}

}  // namespace
