// Our own declarations of the CLAP extensions the plug-in offers (audio
// ports, parameters, state, preset load) and the host extensions it asks
// for, each checked on the build's target at compile time. Every function
// takes the plug-in's or the host's record first.
#pragma once

#include "ClapAbi.h"

namespace kez::clap {

inline constexpr const char* kAudioPortsExtension = "clap.audio-ports";
inline constexpr const char* kParamsExtension = "clap.params";
inline constexpr const char* kStateExtension = "clap.state";
inline constexpr const char* kPresetLoadExtension = "clap.preset-load/2";
// The same record under its draft name, which older hosts still ask for.
inline constexpr const char* kPresetLoadDraftExtension = "clap.preset-load.draft/2";

// Audio ports: asked on the main thread while inactive.
inline constexpr uint32_t kPortIsMain = 1u << 0;
inline constexpr const char* kPortStereo = "stereo";

struct AudioPortInfo {
    Id id;
    char name[256];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    Id inPlacePair;
};
static_assert(sizeof(AudioPortInfo) == wordOffset(288, 276));
static_assert(offsetof(AudioPortInfo, flags) == 260 && offsetof(AudioPortInfo, channelCount) == 264 &&
              offsetof(AudioPortInfo, portType) == wordOffset(272, 268) &&
              offsetof(AudioPortInfo, inPlacePair) == wordOffset(280, 272));

struct AudioPortsExtension {
    uint32_t (*count)(const PluginRecord* plugin, bool isInput);
    bool (*get)(const PluginRecord* plugin, uint32_t index, bool isInput, AudioPortInfo* info);
};
static_assert(sizeof(AudioPortsExtension) == wordOffset(16, 8));

// Parameters: values are plain, in each parameter's own range.
inline constexpr uint32_t kParamIsStepped = 1u << 0;
inline constexpr uint32_t kParamIsReadOnly = 1u << 3;
inline constexpr uint32_t kParamIsAutomatable = 1u << 5;
inline constexpr uint32_t kParamIsEnum = 1u << 16;

struct ParamInfo {
    Id id;
    uint32_t flags;
    void* cookie;
    char name[256];
    char module[1024];
    double minValue;
    double maxValue;
    double defaultValue;
};
static_assert(sizeof(ParamInfo) == 1320 && alignof(ParamInfo) == 8);
static_assert(offsetof(ParamInfo, cookie) == 8 && offsetof(ParamInfo, name) == wordOffset(16, 12) &&
              offsetof(ParamInfo, module) == wordOffset(272, 268) && offsetof(ParamInfo, minValue) == 1296 &&
              offsetof(ParamInfo, defaultValue) == 1312);

struct ParamsExtension {
    uint32_t (*count)(const PluginRecord* plugin);                                           // main
    bool (*getInfo)(const PluginRecord* plugin, uint32_t index, ParamInfo* info);             // main
    bool (*getValue)(const PluginRecord* plugin, Id id, double* value);                       // main
    bool (*valueToText)(const PluginRecord* plugin, Id id, double value, char* text,
                        uint32_t capacity);                                                   // main
    bool (*textToValue)(const PluginRecord* plugin, Id id, const char* text, double* value);  // main
    // Audio thread while active, main thread otherwise; never during process.
    void (*flush)(const PluginRecord* plugin, const InputEvents* in, const OutputEvents* out);
};
static_assert(sizeof(ParamsExtension) == wordOffset(48, 24));

// The host's: what it should read again.
inline constexpr uint32_t kRescanValues = 1u << 0;

struct HostParams {
    void (*rescan)(const HostRecord* host, uint32_t flags);               // main
    void (*clear)(const HostRecord* host, Id id, uint32_t flags);         // main
    void (*requestFlush)(const HostRecord* host);                         // not audio
};
static_assert(sizeof(HostParams) == wordOffset(24, 12));

// State, on the main thread, possibly while another thread processes.
// Streams may move fewer bytes than asked; 0 read means the end, -1 an error.
struct InputStream {
    void* ctx;
    int64_t (*read)(const InputStream* stream, void* buffer, uint64_t size);
};
static_assert(sizeof(InputStream) == wordOffset(16, 8));

struct OutputStream {
    void* ctx;
    int64_t (*write)(const OutputStream* stream, const void* buffer, uint64_t size);
};
static_assert(sizeof(OutputStream) == wordOffset(16, 8));

struct StateExtension {
    bool (*save)(const PluginRecord* plugin, const OutputStream* stream);
    bool (*load)(const PluginRecord* plugin, const InputStream* stream);
};
static_assert(sizeof(StateExtension) == wordOffset(16, 8));

// Preset load, main thread. A location kind of "plug-in" means the presets
// live inside the plug-in file; then the location is null and the load key
// names the preset.
inline constexpr uint32_t kLocationFile = 0;
inline constexpr uint32_t kLocationPlugin = 1;

struct PresetLoadExtension {
    bool (*fromLocation)(const PluginRecord* plugin, uint32_t locationKind, const char* location,
                         const char* loadKey);
};
static_assert(sizeof(PresetLoadExtension) == wordOffset(8, 4));

struct HostPresetLoad {
    void (*onError)(const HostRecord* host, uint32_t locationKind, const char* location, const char* loadKey,
                    int32_t osError, const char* message);
    void (*loaded)(const HostRecord* host, uint32_t locationKind, const char* location, const char* loadKey);
};
static_assert(sizeof(HostPresetLoad) == wordOffset(16, 8));

}  // namespace kez::clap
