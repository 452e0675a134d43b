// Instance lifecycle and the audio thread's way in.
#include "Lv2Adapter.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "../TimedBlock.h"

namespace kez::lv2 {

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

// The readings of the whole block, for the host to show.
void writeMeters(Instance& instance)
{
    const Plugin& plugin = *instance.plugin;
    const size_t count = instance.meters.size();
    for (size_t i = 0; i < count; ++i)
        if (float* port = instance.meters[i]) *port = plugin.meterValue(static_cast<int32_t>(i));
}

// Nothing has been seen before the first run, so it applies every port
// whatever the plug-in holds. The one pattern that a port could share with
// this is the same NaN, which a port never applies anyway.
const uint32_t kNothingSeen = bitsOf(std::numeric_limits<float>::quiet_NaN());

}  // namespace

Instance::Instance(std::unique_ptr<Plugin> created)
    : plugin(std::move(created)),
      ports(*plugin),
      inputs(ports.numInputs, nullptr),
      outputs(ports.numOutputs, nullptr),
      controls(ports.numControls, nullptr),
      meters(ports.numMeters, nullptr),
      lastSeen(ports.numControls, kNothingSeen)
{
}

LV2_Handle instantiate(PluginFactory create, double sampleRate) noexcept
{
    try {
        std::unique_ptr<Plugin> plugin(create());
        // A rate the effect cannot be designed for is refused rather than run.
        if (plugin == nullptr || !plugin->setSampleRate(sampleRate)) return nullptr;
        return new Instance(std::move(plugin));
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
    else if (port < ports.firstMeter())
        instance.controls[port - ports.firstControl()] = static_cast<const float*>(data);
    else if (port < ports.numPorts())
        instance.meters[port - ports.firstMeter()] = static_cast<float*>(data);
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
        runHostBlock(*instance.plugin, block);
        writeMeters(instance);
    } catch (...) {
        // nothing may unwind into the host's audio thread
    }
}

void deactivate(LV2_Handle) noexcept {}

void cleanup(LV2_Handle handle) noexcept { delete static_cast<Instance*>(handle); }

}  // namespace kez::lv2
