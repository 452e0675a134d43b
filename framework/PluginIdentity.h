// Who the plug-in is to every host: its names, version and each format's
// identifiers, in plain strings and bytes that name no format's records.
// The effect defines pluginIdentity() beside createPlugin(); every format
// and the build read it from there.
#pragma once

#include <cstdint>
#include <string>

namespace kez {

struct PluginVersion {
    int32_t major;
    int32_t minor;
    int32_t micro;
};

// The single number a version travels as where a host wants one: 1.0.1 is
// 1001. Minor stays below 10 and micro below 100.
constexpr int32_t versionNumber(PluginVersion version)
{
    return version.major * 1000 + version.minor * 100 + version.micro;
}

// The version as hosts show it: "1.0.1".
inline std::string versionText(PluginVersion version)
{
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.micro);
}

// A 16-byte class identifier in the byte order hosts store it.
struct ClassId {
    uint8_t bytes[16];
};

// Hosts keep every identifier in their saved sessions and presets: once
// released, none of them may change, or hosts lose every saved instance.
struct PluginIdentity {
    const char* name;
    const char* vendor;
    PluginVersion version;
    int32_t vst2UniqueId;
    ClassId vst3ProcessorId;
    ClassId vst3ControllerId;
    // '|'-separated host categories, e.g. "Fx|Dynamics".
    const char* vst3SubCategories;
    const char* lv2Uri;
    // LV2 plug-in classes, each a class name of the LV2 core vocabulary
    // ("DelayPlugin"), the main one first; null-terminated.
    const char* const* lv2Classes;
    // Reverse-domain, e.g. "org.example.effect".
    const char* clapId;
    // CLAP host features, each a host's own word: a main category, then
    // kinds of effect and the channel layout.
    const char* const* clapFeatures;
    // One line for hosts that show what a plug-in does.
    const char* description;
    // Where users read about the plug-in, who answers for it as
    // "Name <address>", and the URI of the licence it is offered under.
    const char* homepage;
    const char* maintainer;
    const char* licenseUri;
};

// The plug-in's identity, for the whole life of the program.
const PluginIdentity& pluginIdentity();

}  // namespace kez
