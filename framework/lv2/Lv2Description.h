// The bundle's Turtle descriptions, written from a Plugin's own parameter,
// meter and program tables and its identity at build time, so no copy of
// those tables exists.
#pragma once

#include <string>
#include <vector>

#include "../Plugin.h"
#include "../PluginIdentity.h"

namespace kez::lv2 {

struct BundleInfo {
    std::string uri;         // the plug-in's URI, never changed once published
    std::string binary;      // the shared object's file name inside the bundle
    std::string uiBinary;    // the editor's shared object, empty for none
    std::string pluginFile;  // the plug-in description's file name
    std::string modguiFile;  // a web host's pedal face description, empty for none
    std::string presetsFile;
    int minorVersion = 0;
    int microVersion = 0;
    // Class names of the LV2 core vocabulary, the main one first.
    std::vector<std::string> classes;
    std::string comment;     // what the plug-in does, in one line
    std::string homepage;
    std::string maintainer;  // "Name <address>" or a name alone
    std::string licenseUri;
    // The vendor and the plug-in as pedalboard hosts label a pedal: at most
    // kMaxBrand and kMaxLabel characters.
    std::string brand;
    std::string label;
};

constexpr size_t kMaxBrand = 11;
constexpr size_t kMaxLabel = 16;

// The bundle of the plug-in `identity` names, its library called `binary`
// and its description `pluginFile`.
BundleInfo bundleInfo(const PluginIdentity& identity, const std::string& binary, const std::string& pluginFile);

// Each throws std::invalid_argument when the plug-in cannot be described:
// a parameter or meter id that is no valid port symbol, two ports, groups
// or presets with the same name, a text too long for its place, a URI that
// Turtle cannot hold.
std::string manifestTtl(const Plugin& plugin, const BundleInfo& bundle);
std::string pluginTtl(const Plugin& plugin, const BundleInfo& bundle);
std::string presetsTtl(const Plugin& plugin, const BundleInfo& bundle);

// The URI of factory program `index`, from its name.
std::string presetUri(const Plugin& plugin, const BundleInfo& bundle, int32_t index);

}  // namespace kez::lv2
