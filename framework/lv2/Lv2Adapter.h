// The LV2 face of any Plugin: one Instance per host instance, reached only
// through the descriptor's callbacks. The control ports are the plug-in's
// only record of its parameter values: hosts save and restore them, so the
// LV2 build keeps no state of its own that could disagree with them.
#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../Plugin.h"
#include "Lv2Ports.h"

namespace kez::lv2 {

using PluginFactory = Plugin* (*)();

struct Instance {
    explicit Instance(std::unique_ptr<Plugin> created);

    std::unique_ptr<Plugin> plugin;
    PortLayout ports;
    // Channel pointers as the host connected them; the block hands these
    // arrays to the effect as they are.
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    std::vector<const float*> controls;
    // Where each meter's reading goes after a block; null while the host
    // leaves the port unconnected.
    std::vector<float*> meters;
    // The bit pattern of each control port as last read, so an unchanged
    // port costs one comparison and a NaN counts as unchanged too.
    std::vector<uint32_t> lastSeen;
};

// The callbacks; `create` stands in for kez::createPlugin() in the library.
LV2_Handle instantiate(PluginFactory create, double sampleRate) noexcept;
void connectPort(LV2_Handle handle, uint32_t port, void* data) noexcept;
void activate(LV2_Handle handle) noexcept;
void run(LV2_Handle handle, uint32_t sampleCount) noexcept;
void deactivate(LV2_Handle handle) noexcept;
void cleanup(LV2_Handle handle) noexcept;

}  // namespace kez::lv2
