// The CLAP records a host needs to load a plug-in file and run an instance:
// the entry, the plug-in factory and descriptor, the plug-in and host
// records, and what a block carries. Written down on their own from the
// published layout, not taken from the plug-in's declarations, so a field
// out of place there shows up as a failing test. Offsets are pinned for the
// 64-bit targets and for armhf, where only pointer-sized fields shrink.
#pragma once

#include <cstddef>
#include <cstdint>

namespace claphost {

// The expected offset or size on this target: 64-bit first, armhf second.
constexpr size_t onTarget(size_t wide, size_t armhf) { return sizeof(void*) == 8 ? wide : armhf; }

// Checked while compiling, so a misplaced field stops the build and the message names it, as in
// "Entry.init". The check pins where a field starts, not its type or signature. A record's first
// field has no check, since it sits at offset 0.
#define CLAPHOST_AT(record, field, wide, armhf) \
    static_assert(offsetof(record, field) == onTarget(wide, armhf), #record "." #field)
// Catches what the offsets miss: a field added after the last one, or changed padding at the end.
#define CLAPHOST_SIZE(record, wide, armhf) static_assert(sizeof(record) == onTarget(wide, armhf), #record " size")

using Id = uint32_t;
// All bits set, which leaves 0 free as a real id.
inline constexpr Id kInvalidId = 0xFFFFFFFFu;

// Twelve bytes with 4-byte alignment. A pointer placed after it starts at 16 on 64-bit targets,
// after four bytes of padding, and straight at 12 on armhf.
struct Version {
    uint32_t major, minor, revision;
};
CLAPHOST_SIZE(Version, 12, 12);

// Module::start keeps the order these calls need: version checked, init with the file's path, then
// getFactory. A deinit pairs with each init that succeeded, and a refused init gets none.
struct Entry {
    Version version;
    bool (*init)(const char* pluginPath);
    void (*deinit)();
    // Untyped, because the id decides which record comes back. The caller casts it and checks for
    // null first.
    const void* (*getFactory)(const char* factoryId);
};
CLAPHOST_AT(Entry, init, 16, 12);
CLAPHOST_AT(Entry, deinit, 24, 16);
CLAPHOST_AT(Entry, getFactory, 32, 20);
CLAPHOST_SIZE(Entry, 40, 24);

struct PluginDescriptor {
    Version version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* versionText;
    const char* description;
    const char* const* features;  // ends with a null pointer
};
CLAPHOST_AT(PluginDescriptor, id, 16, 12);
CLAPHOST_AT(PluginDescriptor, name, 24, 16);
CLAPHOST_AT(PluginDescriptor, vendor, 32, 20);
CLAPHOST_AT(PluginDescriptor, url, 40, 24);
CLAPHOST_AT(PluginDescriptor, manualUrl, 48, 28);
CLAPHOST_AT(PluginDescriptor, supportUrl, 56, 32);
CLAPHOST_AT(PluginDescriptor, versionText, 64, 36);
CLAPHOST_AT(PluginDescriptor, description, 72, 40);
CLAPHOST_AT(PluginDescriptor, features, 80, 44);
CLAPHOST_SIZE(PluginDescriptor, 88, 48);

// The plug-in gets this record in createPlugin and may call back through it later, so it has to
// stay in place until the plug-in is destroyed. The functions are plain pointers without a hidden
// object, which is why each takes the record itself first.
struct Host {
    Version version;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* versionText;
    const void* (*getExtension)(const Host*, const char* id);
    void (*requestRestart)(const Host*);
    void (*requestProcess)(const Host*);
    void (*requestCallback)(const Host*);
};
CLAPHOST_AT(Host, hostData, 16, 12);
CLAPHOST_AT(Host, name, 24, 16);
CLAPHOST_AT(Host, vendor, 32, 20);
CLAPHOST_AT(Host, url, 40, 24);
CLAPHOST_AT(Host, versionText, 48, 28);
CLAPHOST_AT(Host, getExtension, 56, 32);
CLAPHOST_AT(Host, requestRestart, 64, 36);
CLAPHOST_AT(Host, requestProcess, 72, 40);
CLAPHOST_AT(Host, requestCallback, 80, 44);
CLAPHOST_SIZE(Host, 88, 48);

// Lists hand events around as pointers to this header. A reader looks at spaceId and type, then
// casts to the full record, which works only while the header is that record's first field. The
// size counts the whole event, header included.
struct EventHeader {
    uint32_t size;
    uint32_t time;
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};
CLAPHOST_AT(EventHeader, time, 4, 4);
CLAPHOST_AT(EventHeader, spaceId, 8, 8);
CLAPHOST_AT(EventHeader, type, 10, 10);
CLAPHOST_AT(EventHeader, flags, 12, 12);
CLAPHOST_SIZE(EventHeader, 16, 16);

inline constexpr uint16_t kCoreEventSpace = 0;
// These numbers mean this only within kCoreEventSpace, as another space may reuse them, so compare
// spaceId as well as type.
inline constexpr uint16_t kParamValueEvent = 5, kParamGestureBegin = 7, kParamGestureEnd = 8;

struct ParamValueEvent {
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};
CLAPHOST_AT(ParamValueEvent, paramId, 16, 16);
// The id ends at byte 20. An 8-byte pointer moves up to 24, while a 4-byte one fits at 20.
CLAPHOST_AT(ParamValueEvent, cookie, 24, 20);
CLAPHOST_AT(ParamValueEvent, noteId, 32, 24);
CLAPHOST_AT(ParamValueEvent, portIndex, 36, 28);
CLAPHOST_AT(ParamValueEvent, channel, 38, 30);
CLAPHOST_AT(ParamValueEvent, key, 40, 32);
// The key ends at 42 on 64-bit targets and at 34 on armhf. Both round up to a multiple of 8,
// giving 48 and 40, because armhf aligns a double to 8 too. A 32-bit target that aligns it to 4
// would put it at 36 and fail here.
CLAPHOST_AT(ParamValueEvent, value, 48, 40);
CLAPHOST_SIZE(ParamValueEvent, 56, 48);

// One record serves both the begin and the end of a gesture; header.type tells them apart.
struct ParamGestureEvent {
    EventHeader header;
    Id paramId;
};
CLAPHOST_SIZE(ParamGestureEvent, 20, 20);

// An index is valid from 0 up to one less than what size answers. The ctx pointer leads a callback
// back to the object behind the list.
struct InputEvents {
    void* ctx;
    uint32_t (*size)(const InputEvents*);
    const EventHeader* (*get)(const InputEvents*, uint32_t index);
};
CLAPHOST_AT(InputEvents, size, 8, 4);
CLAPHOST_AT(InputEvents, get, 16, 8);
CLAPHOST_SIZE(InputEvents, 24, 12);

struct OutputEvents {
    void* ctx;
    bool (*tryPush)(const OutputEvents*, const EventHeader*);
};
CLAPHOST_AT(OutputEvents, tryPush, 8, 4);
CLAPHOST_SIZE(OutputEvents, 16, 8);

// Instance::process fills this by position, so the order of fields matters there as well as in the
// layout. It sets data32, one pointer per channel, leaves data64 null, and passes a zero
// constantMask, which marks no channel as constant.
struct AudioBuffer {
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask;
};
CLAPHOST_AT(AudioBuffer, data64, 8, 4);
CLAPHOST_AT(AudioBuffer, channelCount, 16, 8);
CLAPHOST_AT(AudioBuffer, latency, 20, 12);
CLAPHOST_AT(AudioBuffer, constantMask, 24, 16);
CLAPHOST_SIZE(AudioBuffer, 32, 24);

// The transport is only passed through; its fields stay opaque but its
// size is the record's.
struct TransportEvent {
    EventHeader header;
    uint32_t flags;
    int64_t songPosBeats;
    int64_t songPosSeconds;
    double tempo;
    double tempoInc;
    int64_t loopStartBeats, loopEndBeats, loopStartSeconds, loopEndSeconds;
    int64_t barStart;
    int32_t barNumber;
    uint16_t tsigNum, tsigDenom;
};
// The flags end at 20 and the first 64-bit field starts at 24, so two of them put tempo at 40. No
// pointers are involved, hence equal numbers for both targets.
CLAPHOST_AT(TransportEvent, tempo, 40, 40);
CLAPHOST_AT(TransportEvent, barNumber, 96, 96);
CLAPHOST_SIZE(TransportEvent, 104, 104);

struct Process {
    int64_t steadyTime;
    uint32_t framesCount;
    // May be null, which is what Instance::process passes by default. The event lists are
    // different: with no events given it passes an empty list instead of null.
    const TransportEvent* transport;
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};
CLAPHOST_AT(Process, framesCount, 8, 8);
CLAPHOST_AT(Process, transport, 16, 12);
CLAPHOST_AT(Process, audioInputs, 24, 16);
CLAPHOST_AT(Process, audioOutputs, 32, 20);
CLAPHOST_AT(Process, audioInputsCount, 40, 24);
CLAPHOST_AT(Process, audioOutputsCount, 44, 28);
CLAPHOST_AT(Process, inEvents, 48, 32);
CLAPHOST_AT(Process, outEvents, 56, 36);
CLAPHOST_SIZE(Process, 64, 40);

// Zero is the error here. CLAP has further statuses above 1, so an answer other than
// kProcessContinue is not in itself a failure.
inline constexpr int32_t kProcessError = 0, kProcessContinue = 1;

// Instance shows the order: init first, then activate, startProcessing and process, undone by
// stopProcessing, deactivate and destroy. A plug-in whose init refuses still has to be destroyed.
struct Plugin {
    const PluginDescriptor* desc;
    void* pluginData;
    bool (*init)(const Plugin*);
    void (*destroy)(const Plugin*);
    // The smaller bound comes first here, while Instance::activate takes maxFrames before
    // minFrames. Both are uint32_t, so swapping them compiles.
    bool (*activate)(const Plugin*, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void (*deactivate)(const Plugin*);
    bool (*startProcessing)(const Plugin*);
    void (*stopProcessing)(const Plugin*);
    void (*reset)(const Plugin*);
    int32_t (*process)(const Plugin*, const Process*);
    // Null when the plug-in lacks the extension. Nothing checks that the id fits the record the
    // caller casts to.
    const void* (*getExtension)(const Plugin*, const char* id);
    void (*onMainThread)(const Plugin*);
};
CLAPHOST_AT(Plugin, pluginData, 8, 4);
CLAPHOST_AT(Plugin, init, 16, 8);
CLAPHOST_AT(Plugin, destroy, 24, 12);
CLAPHOST_AT(Plugin, activate, 32, 16);
CLAPHOST_AT(Plugin, deactivate, 40, 20);
CLAPHOST_AT(Plugin, startProcessing, 48, 24);
CLAPHOST_AT(Plugin, stopProcessing, 56, 28);
CLAPHOST_AT(Plugin, reset, 64, 32);
CLAPHOST_AT(Plugin, process, 72, 36);
CLAPHOST_AT(Plugin, getExtension, 80, 40);
CLAPHOST_AT(Plugin, onMainThread, 88, 44);
CLAPHOST_SIZE(Plugin, 96, 48);

// Ask getPluginCount before using an index: Module::pluginId reads descriptor 0 unchecked and
// relies on Module::start having refused an empty factory. createPlugin may answer null, and what
// it returns still needs its init.
struct PluginFactory {
    uint32_t (*getPluginCount)(const PluginFactory*);
    const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory*, uint32_t index);
    const Plugin* (*createPlugin)(const PluginFactory*, const Host*, const char* pluginId);
};
CLAPHOST_AT(PluginFactory, getPluginDescriptor, 8, 4);
CLAPHOST_AT(PluginFactory, createPlugin, 16, 8);
CLAPHOST_SIZE(PluginFactory, 24, 12);

inline constexpr const char* kPluginFactoryId = "clap.plugin-factory";

}  // namespace claphost
