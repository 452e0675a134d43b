// The bundle's Turtle descriptions, written from a Plugin's own parameter
// and program tables at build time, so no copy of those tables exists.
#pragma once

#include <string>

#include "../Plugin.h"

namespace kez::lv2 {

struct BundleInfo {
    std::string uri;         // the plug-in's URI, never changed once published
    std::string binary;      // the shared object's file name inside the bundle
    std::string pluginFile;  // the plug-in description's file name
    std::string presetsFile;
    int minorVersion = 0;
    int microVersion = 0;
};

// Each throws std::invalid_argument when the plug-in cannot be described:
// a parameter id that is no valid port symbol, two ports or two presets with
// the same name.
std::string manifestTtl(const Plugin& plugin, const BundleInfo& bundle);
std::string pluginTtl(const Plugin& plugin, const BundleInfo& bundle);
std::string presetsTtl(const Plugin& plugin, const BundleInfo& bundle);

// The URI of factory program `index`, from its name.
std::string presetUri(const Plugin& plugin, const BundleInfo& bundle, int32_t index);

}  // namespace kez::lv2
