// Each preset rendered through the LV2 bundle, loaded by lilv as a host
// loads it, equals bit for bit the VST 2.4 library's render of the program of
// the same name at the same block size; the meter port reads what the effect
// measured in each run. One frame per run with the ports in
// one interleaved frame is how lilv's own command-line host drives a plug-in.
#include <gtest/gtest.h>

#include <lv2/presets/presets.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BlockHandOff.h"
#include "Lv2Host.h"
#include "PluginFactory.h"
#include "PluginLibrary.h"
#include "Signals.h"

namespace {

using namespace kez::vst;

// Drives one effect through two hosts in the same process and counts the samples in which they
// disagree. The first test pairs presets with programs by name, then gives each pair to renderLv2
// and renderVst at three block sizes, both fed the same drum signal. The second test runs an
// effect object in step with an LV2 instance, so that a meter reading can be compared after each
// run. Both sides must get identical block lengths and settings before activation, since the
// comparison allows no tolerance.
constexpr int32_t kRate = 48000;
constexpr int32_t kFrames = 9000;

// The host callback of the VST side: it reports version 2400 and answers 0 to every other request,
// so the effect gets no time or tempo from its host.
intptr_t versionOnly(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

using lv2host::differingSamples;
using lv2host::Render;

// Opens the library and an effect afresh on each call, so no filter or envelope state passes from
// one render to the next. Rate, block size and program are handed over in host::start, before the
// first block.
Render renderVst(const corpus::StereoSignal& in, int32_t program, int32_t block)
{
    const host::PluginLibrary library(GRUMWELL_LIBRARY);
    AEffect* effect = library.open(versionOnly);
    host::start(effect, static_cast<float>(kRate), block, program);
    Render out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    for (size_t start = 0; start < in.left.size(); start += static_cast<size_t>(block)) {
        // The last block takes what is left: 9000 frames in blocks of 64 make 140 full blocks and
        // one of 40.
        const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), in.left.size() - start));
        // processReplacing takes pointers to non-const samples, so it gets copies and the shared
        // input signal stays as it was for later renders.
        std::vector<float> l(in.left.begin() + static_cast<long>(start), in.left.begin() + static_cast<long>(start) + n);
        std::vector<float> r(in.right.begin() + static_cast<long>(start), in.right.begin() + static_cast<long>(start) + n);
        std::vector<float> ol(static_cast<size_t>(n)), orr(static_cast<size_t>(n));
        float* inputs[2] = {l.data(), r.data()};
        float* outputs[2] = {ol.data(), orr.data()};
        effect->processReplacing(effect, inputs, outputs, n);
        std::memcpy(out.left.data() + start, ol.data(), sizeof(float) * static_cast<size_t>(n));
        std::memcpy(out.right.data() + start, orr.data(), sizeof(float) * static_cast<size_t>(n));
    }
    // The effect is stopped while `library`, which supplied its code, is still in scope.
    host::stop(effect);
    return out;
}

// What setPortValue reaches through its untyped user pointer. It owns nothing; `controls` needs
// one element for each port of the plug-in, audio ports included, because it is indexed by port
// index.
struct PortValues {
    lv2host::Bundle* bundle;
    std::vector<float>* controls;
    LV2_URID floatType;
};

// lilv calls this once for each port value in a state. A value is stored only if its symbol names
// a port and it is a float; anything else fails the test and leaves `controls` unchanged.
void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    auto& target = *static_cast<PortValues*>(user);
    LilvNode* sym = lilv_new_string(target.bundle->world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(target.bundle->plugin, sym);
    lilv_node_free(sym);
    // The size and type are checked before the copy below, which reads sizeof(float) bytes
    // whatever the value is.
    if (port == nullptr || size != sizeof(float) || type != target.floatType) {
        ADD_FAILURE() << "preset value for " << symbol << " is no float port value";
        return;
    }
    std::memcpy(&(*target.controls)[lilv_port_get_index(target.bundle->plugin, port)], value, sizeof(float));
}

// The preset applied as a host applies one: its port values written before
// activation. block 1 runs like lilv's command-line host: one frame per run,
// every audio port pointing into one interleaved frame.
Render renderLv2(lv2host::Bundle& b, const LilvNode* preset, const corpus::StereoSignal& in, int32_t block)
{
    // One map serves both the state and `floatType`. URIDs are only comparable within the map that
    // issued them, so a second map could make the type check in setPortValue fail.
    lv2host::UridMap urids;
    LilvState* state = lilv_state_new_from_world(b.world, &urids.map, preset);
    EXPECT_NE(state, nullptr);
    const uint32_t numPorts = lilv_plugin_get_num_ports(b.plugin);
    std::vector<float> controls(numPorts), minimum(numPorts), maximum(numPorts);
    // The defaults go straight into `controls`, so a port that the preset doesn't mention keeps
    // its default.
    lilv_plugin_get_port_ranges_float(b.plugin, minimum.data(), maximum.data(), controls.data());
    PortValues target{&b, &controls, urids.id(LV2_ATOM__Float)};
    // No features at all, as lilv's command-line host passes none.
    LilvInstance* instance = lilv_plugin_instantiate(b.plugin, kRate, nullptr);
    EXPECT_NE(instance, nullptr);
    // This fills `controls` through setPortValue. The values are copied there, so the state can be
    // freed straight afterwards.
    lilv_state_restore(state, instance, setPortValue, &target, 0, nullptr);
    lilv_state_free(state);

    std::vector<float> inFrames(2 * static_cast<size_t>(block)), outFrames(2 * static_cast<size_t>(block));
    const bool interleaved = block == 1;
    // Ports 0 to 3 are audio, the rest controls. The instance keeps these addresses, so `controls`
    // must not be resized while it lives.
    for (uint32_t p = 4; p < numPorts; ++p) lilv_instance_connect_port(instance, p, &controls[p]);
    for (uint32_t c = 0; c < 2; ++c) {
        // With blocks of 64 the left channel starts at 0 and the right at 64; with block 1 they
        // are elements 0 and 1 of a single frame.
        const size_t at = interleaved ? c : c * static_cast<size_t>(block);
        lilv_instance_connect_port(instance, c, &inFrames[at]);
        lilv_instance_connect_port(instance, 2 + c, &outFrames[at]);
    }
    lilv_instance_activate(instance);
    Render out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    for (size_t start = 0; start < in.left.size(); start += static_cast<size_t>(block)) {
        const size_t n = std::min<size_t>(static_cast<size_t>(block), in.left.size() - start);
        const size_t rightAt = interleaved ? 1 : static_cast<size_t>(block);
        for (size_t i = 0; i < n; ++i) {
            inFrames[i] = in.left[start + i];
            inFrames[rightAt + i] = in.right[start + i];
        }
        // A short last run leaves old samples behind the first n of each channel; the loop below
        // doesn't read them.
        lilv_instance_run(instance, static_cast<uint32_t>(n));
        for (size_t i = 0; i < n; ++i) {
            out.left[start + i] = outFrames[i];
            out.right[start + i] = outFrames[rightAt + i];
        }
    }
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    return out;
}

// The largest absolute sample of both channels, or 0 for an empty render. The right channel must
// be at least as long as the left.
float peak(const Render& r)
{
    float p = 0.0f;
    for (size_t i = 0; i < r.left.size(); ++i) p = std::max({p, std::fabs(r.left[i]), std::fabs(r.right[i])});
    return p;
}

// Walks the bundle's presets, finds the program with the same label and compares the two renders
// at each block size. A difference is counted and the loop goes on, while a missing label or
// program ends the test.
TEST(Lv2Render, EveryPresetEqualsTheVst2RenderOfItsProgram)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    const corpus::StereoSignal in = corpus::generate(corpus::Signal::Drums, kRate, kFrames);

    // Program names as the VST 2.4 library reports them.
    std::vector<std::string> programs;
    {
        // This library is opened for the names alone and goes out of scope before any render opens
        // its own.
        const host::PluginLibrary library(GRUMWELL_LIBRARY);
        AEffect* effect = library.open(versionOnly);
        for (int32_t i = 0; i < effect->numPrograms; ++i) {
            char name[64] = {};
            host::dispatch(effect, effGetProgramNameIndexed, i, 0, name);
            programs.emplace_back(name);
        }
        host::stop(effect);
    }

    LilvNode* presetClass = lilv_new_uri(b.world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(b.world, "http://www.w3.org/2000/01/rdf-schema#label");
    LilvNodes* presets = lilv_plugin_get_related(b.plugin, presetClass);
    size_t compared = 0;
    size_t samples = 0;
    size_t differing = 0;
    LILV_FOREACH (nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        // Discovery gives only the preset's URI; its label and port values can be read once its
        // own resource is loaded into the world.
        lilv_world_load_resource(b.world, preset);
        LilvNode* name = lilv_world_get(b.world, preset, label, nullptr);
        ASSERT_NE(name, nullptr);
        const std::string presetName = lilv_node_as_string(name);
        lilv_node_free(name);
        // Stays -1 when no name matches, which the assertion below turns into a failure before the
        // index is used.
        int32_t program = -1;
        for (size_t i = 0; i < programs.size(); ++i)
            if (programs[i] == presetName) program = static_cast<int32_t>(i);
        ASSERT_GE(program, 0) << "no VST 2.4 program named " << presetName;

        // Over 9000 frames these give 9000 runs of one frame, 141 runs ending in a short one of
        // 40, and 9 exact runs of 1000.
        for (const int32_t block : {1, 64, 1000}) {
            const Render lv2 = renderLv2(b, preset, in, block);
            const Render vst = renderVst(in, program, block);
            // Silence on both sides would prove nothing.
            EXPECT_GT(peak(lv2), 0.01f) << presetName << ", blocks of " << block;
            const size_t count = differingSamples(lv2, vst);
            EXPECT_EQ(count, 0u) << presetName << ", blocks of " << block << ": samples that differ out of "
                                 << 2 * kFrames;
            ++compared;
            samples += 2 * static_cast<size_t>(kFrames);
            differing += count;
        }
    }
    lilv_nodes_free(presets);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    // Each preset adds 3, so this fails when the bundle holds more or fewer presets than the
    // library has programs, including none at all.
    EXPECT_EQ(compared, 3 * programs.size());
    std::printf("LV2 against VST 2.4: %zu presets x 3 block sizes, %zu samples compared, %zu differ\n",
                compared / 3, samples, differing);
}

// A loud tone into "Dark Ritual", whose compressor works hard: after every
// run the meter port holds the reading the effect gives for the same block
// when driven directly, and the samples agree too.
TEST(Lv2Render, TheMeterPortHoldsTheEffectsReadingAfterEachRun)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    lv2host::UridMap urids;
    constexpr uint32_t kBlock = 256;
    corpus::StereoSignal tone{std::vector<float>(kFrames), std::vector<float>(kFrames)};
    for (int32_t i = 0; i < kFrames; ++i) {
        // The channels differ in level and frequency, so swapped channels would not compare equal.
        tone.left[static_cast<size_t>(i)] = 0.9f * std::sin(0.03f * static_cast<float>(i));
        tone.right[static_cast<size_t>(i)] = 0.8f * std::sin(0.031f * static_cast<float>(i));
    }

    std::unique_ptr<kez::Plugin> direct(kez::createPlugin());
    int32_t darkRitual = -1;
    for (int32_t i = 0; i < direct->numPrograms(); ++i)
        if (direct->program(i).name == "Dark Ritual") darkRitual = i;
    ASSERT_GE(darkRitual, 0);
    ASSERT_GE(direct->numMeters(), 1);
    // Program, sample rate and block size are all set before activate(), and the first block comes
    // after it.
    direct->setProgram(darkRitual);
    ASSERT_TRUE(direct->setSampleRate(kRate));
    direct->setMaxBlockSize(static_cast<int32_t>(kBlock));
    direct->activate();

    lv2host::Host host(b, urids, kRate);
    for (int32_t p = 0; p < direct->numParameters(); ++p)
        host.ports[lv2host::Host::kAudioPorts + static_cast<uint32_t>(p)] =
            direct->program(darkRitual).plainValues[static_cast<size_t>(p)];
    // The meter's id serves as its port's symbol.
    const uint32_t meterPort = host.index(direct->meter(0).id.c_str());

    Render expected{std::vector<float>(kFrames), std::vector<float>(kFrames)};
    // These live outside the callback because it is called anew after each run and has to continue
    // where the last call ended.
    size_t start = 0;
    size_t runs = 0;
    size_t meterDiffers = 0;
    float largest = 0.0f;
    // The callback runs the direct effect over the block that the LV2 instance has just finished,
    // so both have consumed the same samples when their readings are compared.
    const Render lv2 = host.render(tone, kBlock, [&](const lv2host::Host& h) {
        const size_t n = std::min<size_t>(kBlock, tone.left.size() - start);
        std::vector<float> l(tone.left.begin() + static_cast<long>(start), tone.left.begin() + static_cast<long>(start + n));
        std::vector<float> r(tone.right.begin() + static_cast<long>(start), tone.right.begin() + static_cast<long>(start + n));
        float* inputs[2] = {l.data(), r.data()};
        float* outputs[2] = {expected.left.data() + start, expected.right.data() + start};
        kez::ProcessBlock block;
        block.inputs = inputs;
        block.outputs = outputs;
        block.numSamples = static_cast<int32_t>(n);
        kez::runBlock(*direct, block);
        // Readings are published after the block and before meterValue() is read, so the
        // comparison below concerns this block.
        direct->publishMeters();
        // The comparison is exact and adds 1 for each run in which the two readings differ.
        meterDiffers += h.ports[meterPort] != direct->meterValue(0);
        largest = std::max(largest, h.ports[meterPort]);
        start += n;
        ++runs;
    });
    // Rounds up: (9000 + 255) / 256 gives 36, that is 35 full runs and one of 40 frames.
    EXPECT_EQ(runs, (tone.left.size() + kBlock - 1) / kBlock);
    EXPECT_EQ(meterDiffers, 0u) << "runs whose meter port differs from the effect's reading";
    // Without this, a meter resting at zero on both sides would pass the comparison.
    EXPECT_GT(largest, 1.0f) << "a loud tone makes this compressor work";
    EXPECT_EQ(differingSamples(lv2, expected), 0u);
    std::printf("gain reduction over %zu runs of a loud tone in Dark Ritual: largest %.2f dB\n", runs,
                static_cast<double>(largest));
}

}  // namespace
