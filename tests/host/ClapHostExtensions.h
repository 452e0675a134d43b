// The CLAP extensions a host asks a plug-in for (audio ports, parameters,
// state, preset load) and those it offers in return (parameters, preset
// load), with the streams state travels through. Written down on their own
// from the published layout, like ClapHostAbi.h.
#pragma once

#include "ClapHostAbi.h"

namespace claphost {

inline constexpr const char* kAudioPortsId = "clap.audio-ports";
inline constexpr const char* kParamsId = "clap.params";
inline constexpr const char* kStateId = "clap.state";
inline constexpr const char* kPresetLoadId = "clap.preset-load/2";
// The name the extension had as a draft. HostRecord answers just the final id, so a plug-in that
// asks it for this one gets null.
inline constexpr const char* kPresetLoadDraftId = "clap.preset-load.draft/2";

// The caller owns this record and the plug-in fills it in. The name is copied into the array, but
// portType stays a pointer to the plug-in's string.
struct AudioPortInfo {
    Id id;
    char name[256];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    // The id of the port in the other direction that may share its buffers, or kInvalidId for
    // none.
    Id inPlacePair;
};
CLAPHOST_AT(AudioPortInfo, name, 4, 4);
CLAPHOST_AT(AudioPortInfo, flags, 260, 260);
CLAPHOST_AT(AudioPortInfo, channelCount, 264, 264);
CLAPHOST_AT(AudioPortInfo, portType, 272, 268);
CLAPHOST_AT(AudioPortInfo, inPlacePair, 280, 272);
CLAPHOST_SIZE(AudioPortInfo, 288, 276);

inline constexpr uint32_t kPortIsMain = 0x1;

// Inputs and outputs are numbered separately, so index 0 names a different port for each value of
// isInput.
struct AudioPorts {
    uint32_t (*count)(const Plugin*, bool isInput);
    bool (*get)(const Plugin*, uint32_t index, bool isInput, AudioPortInfo* out);
};
CLAPHOST_AT(AudioPorts, get, 8, 4);
CLAPHOST_SIZE(AudioPorts, 16, 8);

// The doubles land at the same offsets on both targets: on armhf name and module end at 12 + 256 +
// 1024 = 1292, and aligning to 8 adds back the 4 bytes the smaller cookie saved, giving 1296.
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
CLAPHOST_AT(ParamInfo, flags, 4, 4);
CLAPHOST_AT(ParamInfo, cookie, 8, 8);
CLAPHOST_AT(ParamInfo, name, 16, 12);
CLAPHOST_AT(ParamInfo, module, 272, 268);
CLAPHOST_AT(ParamInfo, minValue, 1296, 1296);
CLAPHOST_AT(ParamInfo, maxValue, 1304, 1304);
CLAPHOST_AT(ParamInfo, defaultValue, 1312, 1312);
CLAPHOST_SIZE(ParamInfo, 1320, 1320);

// Single bits that may be combined in ParamInfo::flags, so test them with & rather than ==.
inline constexpr uint32_t kParamIsStepped = 0x1, kParamIsReadOnly = 0x8, kParamIsAutomatable = 0x20, kParamIsEnum = 0x10000;

// Only getInfo takes an index; the other lookups take the id it reports, and the two need not be
// equal.
struct Params {
    uint32_t (*count)(const Plugin*);
    bool (*getInfo)(const Plugin*, uint32_t index, ParamInfo* out);
    // The output counts only when the result is true; Instance::value turns a refusal into NaN.
    bool (*getValue)(const Plugin*, Id id, double* out);
    bool (*valueToText)(const Plugin*, Id id, double value, char* out, uint32_t capacity);
    bool (*textToValue)(const Plugin*, Id id, const char* text, double* out);
    // Carries parameter events while no block is processed, through the same kinds of list that
    // process gets.
    void (*flush)(const Plugin*, const InputEvents* in, const OutputEvents* out);
};
CLAPHOST_AT(Params, getInfo, 8, 4);
CLAPHOST_AT(Params, getValue, 16, 8);
CLAPHOST_AT(Params, valueToText, 24, 12);
CLAPHOST_AT(Params, textToValue, 32, 16);
CLAPHOST_AT(Params, flush, 40, 20);
CLAPHOST_SIZE(Params, 48, 24);

struct InputStream {
    void* ctx;
    // Returns the bytes read, 0 at the end and -1 on error. A short read is normal, so the reader
    // loops until it has what it needs.
    int64_t (*read)(const InputStream*, void* buffer, uint64_t size);
};
CLAPHOST_AT(InputStream, read, 8, 4);
CLAPHOST_SIZE(InputStream, 16, 8);

struct OutputStream {
    void* ctx;
    // May take fewer bytes than offered, so the writer continues from the returned count.
    // Instance::save sets a limit per call to exercise this.
    int64_t (*write)(const OutputStream*, const void* buffer, uint64_t size);
};
CLAPHOST_AT(OutputStream, write, 8, 4);
CLAPHOST_SIZE(OutputStream, 16, 8);

struct State {
    bool (*save)(const Plugin*, const OutputStream*);
    bool (*load)(const Plugin*, const InputStream*);
};
CLAPHOST_AT(State, load, 8, 4);
CLAPHOST_SIZE(State, 16, 8);

// With kLocationPlugin the presets live inside the plug-in, so location is null and the load key
// alone selects one, as in Instance::loadPreset.
inline constexpr uint32_t kLocationFile = 0, kLocationPlugin = 1;

struct PresetLoad {
    bool (*fromLocation)(const Plugin*, uint32_t locationKind, const char* location, const char* loadKey);
};
// The single member sits at offset 0, so the size alone pins this record.
CLAPHOST_SIZE(PresetLoad, 8, 4);

// Offered by the host.
inline constexpr uint32_t kRescanValues = 0x1;

struct HostParams {
    void (*rescan)(const Host*, uint32_t flags);
    void (*clear)(const Host*, Id id, uint32_t flags);
    void (*requestFlush)(const Host*);
};
CLAPHOST_AT(HostParams, clear, 8, 4);
CLAPHOST_AT(HostParams, requestFlush, 16, 8);
CLAPHOST_SIZE(HostParams, 24, 12);

struct HostPresetLoad {
    // The location and key repeat those of the failed load, which lets the host match the report
    // to its request.
    void (*onError)(const Host*, uint32_t locationKind, const char* location, const char* loadKey, int32_t osError,
                    const char* message);
    void (*loaded)(const Host*, uint32_t locationKind, const char* location, const char* loadKey);
};
CLAPHOST_AT(HostPresetLoad, loaded, 8, 4);
CLAPHOST_SIZE(HostPresetLoad, 16, 8);

}  // namespace claphost
