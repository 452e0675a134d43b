// Instance lifecycle and the audio thread's way in.
#include "Lv2Adapter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "../BlockHandOff.h"

namespace kez::lv2 {

const LV2_URID_Map* findUridMap(const LV2_Feature* const* features)
{
    if (features == nullptr) return nullptr;
    for (const LV2_Feature* const* f = features; *f != nullptr; ++f)
        if (std::strcmp((*f)->URI, LV2_URID__map) == 0 && (*f)->data != nullptr)
            return static_cast<const LV2_URID_Map*>((*f)->data);
    return nullptr;
}

namespace {

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A port that changed since the last run takes the text-entry path of a
// plain value: NaN refused, anything else clamped into the range.
void readControls(Instance& instance)
{
    Plugin& plugin = *instance.plugin;
    const size_t count = instance.controls.size();
    for (size_t i = 0; i < count; ++i) {
        const float* port = instance.controls[i];
        if (port == nullptr) continue;
        const float value = *port;
        const uint32_t bits = bitsOf(value);
        if (bits == instance.lastSeen[i]) continue;
        instance.lastSeen[i] = bits;
        plugin.setPlain(static_cast<int32_t>(i), value);
    }
}

}  // namespace

Instance::Instance(std::unique_ptr<Plugin> created, const LV2_Feature* const* features, const char* pluginUri)
    : plugin(std::move(created)),
      ports(*plugin),
      inputs(ports.numInputs, nullptr),
      outputs(ports.numOutputs, nullptr),
      controls(ports.numControls, nullptr),
      lastSeen(ports.numControls),
      keyUri(std::string(pluginUri) + "#chunk")
{
    // Starting from the declared defaults, a host that writes them changes
    // nothing, and a state restored before the first run is not overwritten
    // by ports the host never touched.
    for (uint32_t i = 0; i < ports.numControls; ++i)
        lastSeen[i] = bitsOf(plugin->parameter(static_cast<int32_t>(i)).offeredDefault());
    if (const LV2_URID_Map* map = findUridMap(features)) {
        chunkKey = map->map(map->handle, keyUri.c_str());
        chunkType = map->map(map->handle, LV2_ATOM__Chunk);
    }
}

LV2_Handle instantiate(PluginFactory create, const char* pluginUri, double sampleRate,
                       const LV2_Feature* const* features) noexcept
{
    try {
        std::unique_ptr<Plugin> plugin(create());
        // A rate the effect cannot be designed for is refused rather than run.
        if (plugin == nullptr || !plugin->setSampleRate(sampleRate)) return nullptr;
        return new Instance(std::move(plugin), features, pluginUri);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) noexcept
{
    if (handle == nullptr) return;
    Instance& instance = *static_cast<Instance*>(handle);
    const PortLayout& ports = instance.ports;
    if (port < ports.firstOutput())
        instance.inputs[port] = static_cast<float*>(data);
    else if (port < ports.firstControl())
        instance.outputs[port - ports.firstOutput()] = static_cast<float*>(data);
    else if (port < ports.numPorts())
        instance.controls[port - ports.firstControl()] = static_cast<const float*>(data);
}

void activate(LV2_Handle handle) noexcept
{
    if (handle == nullptr) return;
    try {
        static_cast<Instance*>(handle)->plugin->activate();
    } catch (...) {
        // the first run prepares lazily if this failed
    }
}

void run(LV2_Handle handle, uint32_t sampleCount) noexcept
{
    if (handle == nullptr || sampleCount == 0) return;
    Instance& instance = *static_cast<Instance*>(handle);
    if (sampleCount > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return;
    for (float* channel : instance.inputs)
        if (channel == nullptr) return;
    for (float* channel : instance.outputs)
        if (channel == nullptr) return;
    try {
        readControls(instance);
        ProcessBlock block;
        block.inputs = instance.inputs.data();
        block.outputs = instance.outputs.data();
        block.numSamples = static_cast<int32_t>(sampleCount);
        runBlock(*instance.plugin, block);
    } catch (...) {
        // nothing may unwind into the host's audio thread
    }
}

void deactivate(LV2_Handle) noexcept {}

void cleanup(LV2_Handle handle) noexcept { delete static_cast<Instance*>(handle); }

}  // namespace kez::lv2
