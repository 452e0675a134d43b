// What the file's entry hands out: the one plug-in's descriptor, and the
// factory that lists its factory programs as presets.
#pragma once

#include "ClapAbi.h"
#include "ClapPresetDiscovery.h"

namespace kez::clap {

// Built from the plug-in's identity on first use; valid until the file is
// unloaded. Throws only when memory runs out.
const PluginDescriptor& pluginDescriptor();

extern const PresetDiscoveryFactory kPresetDiscoveryFactory;

}  // namespace kez::clap
