// The LV2 face of any Plugin: one Instance per host instance, reached only
// through the descriptor's callbacks. The host's features are all optional:
// without a URID map the instance runs and only its state is unavailable.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../Plugin.h"
#include "Lv2Ports.h"

namespace kez::lv2 {

using PluginFactory = Plugin* (*)();

struct Instance {
    Instance(std::unique_ptr<Plugin> created, const LV2_Feature* const* features, const char* pluginUri);

    std::unique_ptr<Plugin> plugin;
    PortLayout ports;
    // Channel pointers as the host connected them; the block hands these
    // arrays to the effect as they are.
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    std::vector<const float*> controls;
    // The bit pattern of each control port as last read, so an unchanged
    // port costs one comparison and a NaN counts as unchanged too.
    std::vector<uint32_t> lastSeen;
    // The state's key, and its URIDs; these are 0 when the host offered no
    // URID map at instantiation.
    std::string keyUri;
    LV2_URID chunkKey = 0;
    LV2_URID chunkType = 0;
};

// The host's URID map among `features`, or null.
const LV2_URID_Map* findUridMap(const LV2_Feature* const* features);

// The callbacks; `create` stands in for kez::createPlugin() in the library.
LV2_Handle instantiate(PluginFactory create, const char* pluginUri, double sampleRate,
                       const LV2_Feature* const* features) noexcept;
void connectPort(LV2_Handle handle, uint32_t port, void* data) noexcept;
void activate(LV2_Handle handle) noexcept;
void run(LV2_Handle handle, uint32_t sampleCount) noexcept;
void deactivate(LV2_Handle handle) noexcept;
void cleanup(LV2_Handle handle) noexcept;

// The state extension: the plug-in's own chunk, saved and restored whole.
extern const LV2_State_Interface kStateInterface;

}  // namespace kez::lv2
