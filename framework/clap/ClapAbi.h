// Our own declarations of the CLAP core records: the entry, the plug-in
// factory and descriptor, the plug-in and host records, and what a block
// carries. Each layout is checked on the build's target at compile time.
// Natural alignment gives them on every target; on armhf only the
// pointer-sized fields shrink, and 64-bit integers and doubles stay 8-byte
// aligned, as on 64-bit.
//
// Threads: "main" is the host's one main thread for an instance; "audio" is
// whichever thread processes it at the moment, real-time, never two at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kez::clap {

inline constexpr bool kWide = sizeof(void*) == 8;

// Picks the offset of the build's word size.
constexpr size_t wordOffset(size_t offset64, size_t offsetArmhf) { return kWide ? offset64 : offsetArmhf; }

using Id = uint32_t;
inline constexpr Id kInvalidId = 0xFFFFFFFFu;

struct Version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
static_assert(sizeof(Version) == 12 && alignof(Version) == 4);

// What every record we fill says it is. Hosts take any major of 1 or more.
inline constexpr Version kVersion{1, 2, 10};

inline constexpr const char* kPluginFactoryId = "clap.plugin-factory";

// The exported data symbol. init and deinit may come more than once, never
// concurrently with any other call into the file; get_factory from any
// thread.
struct PluginEntry {
    Version version;
    bool (*init)(const char* pluginPath);
    void (*deinit)();
    const void* (*getFactory)(const char* factoryId);
};
static_assert(sizeof(PluginEntry) == wordOffset(40, 24));
static_assert(offsetof(PluginEntry, init) == wordOffset(16, 12) &&
              offsetof(PluginEntry, deinit) == wordOffset(24, 16) &&
              offsetof(PluginEntry, getFactory) == wordOffset(32, 20));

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
    // Ends with a null pointer.
    const char* const* features;
};
static_assert(sizeof(PluginDescriptor) == wordOffset(88, 48));
static_assert(offsetof(PluginDescriptor, id) == wordOffset(16, 12) &&
              offsetof(PluginDescriptor, name) == wordOffset(24, 16) &&
              offsetof(PluginDescriptor, versionText) == wordOffset(64, 36) &&
              offsetof(PluginDescriptor, features) == wordOffset(80, 44));

struct HostRecord;
struct PluginRecord;
struct ProcessRecord;

// Every function is thread-safe.
struct PluginFactory {
    uint32_t (*getPluginCount)(const PluginFactory* factory);
    const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory* factory, uint32_t index);
    // Must not call the host.
    const PluginRecord* (*createPlugin)(const PluginFactory* factory, const HostRecord* host, const char* pluginId);
};
static_assert(sizeof(PluginFactory) == wordOffset(24, 12));

struct HostRecord {
    Version version;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* versionText;
    // Any thread, but not before the plug-in's init.
    const void* (*getExtension)(const HostRecord* host, const char* extensionId);
    void (*requestRestart)(const HostRecord* host);
    void (*requestProcess)(const HostRecord* host);
    void (*requestCallback)(const HostRecord* host);
};
static_assert(sizeof(HostRecord) == wordOffset(88, 48));
static_assert(offsetof(HostRecord, hostData) == wordOffset(16, 12) &&
              offsetof(HostRecord, getExtension) == wordOffset(56, 32) &&
              offsetof(HostRecord, requestCallback) == wordOffset(80, 44));

// One per instance, filled by the plug-in; the host never writes to it.
struct PluginRecord {
    const PluginDescriptor* desc;
    void* pluginData;
    bool (*init)(const PluginRecord* plugin);                      // main
    void (*destroy)(const PluginRecord* plugin);                   // main, inactive
    bool (*activate)(const PluginRecord* plugin, double sampleRate, uint32_t minFrames,
                     uint32_t maxFrames);                          // main, inactive
    void (*deactivate)(const PluginRecord* plugin);                // main, active
    bool (*startProcessing)(const PluginRecord* plugin);           // audio, active
    void (*stopProcessing)(const PluginRecord* plugin);            // audio, processing
    void (*reset)(const PluginRecord* plugin);                     // audio, active
    int32_t (*process)(const PluginRecord* plugin, const ProcessRecord* process);  // audio, processing
    const void* (*getExtension)(const PluginRecord* plugin, const char* extensionId);  // any
    void (*onMainThread)(const PluginRecord* plugin);              // main
};
static_assert(sizeof(PluginRecord) == wordOffset(96, 48));
static_assert(offsetof(PluginRecord, pluginData) == wordOffset(8, 4) &&
              offsetof(PluginRecord, init) == wordOffset(16, 8) &&
              offsetof(PluginRecord, process) == wordOffset(72, 36) &&
              offsetof(PluginRecord, onMainThread) == wordOffset(88, 44));

// What process answers.
inline constexpr int32_t kProcessError = 0;
inline constexpr int32_t kProcessContinue = 1;

struct AudioBuffer {
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask;
};
static_assert(sizeof(AudioBuffer) == wordOffset(32, 24) && alignof(AudioBuffer) == 8);
static_assert(offsetof(AudioBuffer, channelCount) == wordOffset(16, 8) &&
              offsetof(AudioBuffer, constantMask) == wordOffset(24, 16));

struct EventHeader {
    uint32_t size;
    uint32_t time;  // frame within the block
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};
static_assert(sizeof(EventHeader) == 16 && alignof(EventHeader) == 4);

// Events of any other space belong to extensions we do not speak.
inline constexpr uint16_t kCoreEventSpace = 0;
inline constexpr uint16_t kParamValueEvent = 5;
inline constexpr uint16_t kParamGestureBeginEvent = 7;
inline constexpr uint16_t kParamGestureEndEvent = 8;
inline constexpr uint16_t kTransportEvent = 9;

// The user is touching a control now.
inline constexpr uint32_t kEventIsLive = 1u << 0;

struct ParamValueEvent {
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;  // plain, in the parameter's own range
};
static_assert(sizeof(ParamValueEvent) == wordOffset(56, 48) && alignof(ParamValueEvent) == 8);
static_assert(offsetof(ParamValueEvent, paramId) == 16 && offsetof(ParamValueEvent, cookie) == wordOffset(24, 20) &&
              offsetof(ParamValueEvent, noteId) == wordOffset(32, 24) &&
              offsetof(ParamValueEvent, key) == wordOffset(40, 32) &&
              offsetof(ParamValueEvent, value) == wordOffset(48, 40));

// Around a user's drag of one parameter.
struct ParamGestureEvent {
    EventHeader header;
    Id paramId;
};
static_assert(sizeof(ParamGestureEvent) == 20 && alignof(ParamGestureEvent) == 4);
static_assert(offsetof(ParamGestureEvent, paramId) == 16);

// Beat and seconds positions are fixed point: the value times 2^31.
inline constexpr double kFixedPointOne = 2147483648.0;

struct TransportEvent {
    EventHeader header;
    uint32_t flags;
    int64_t songPositionBeats;
    int64_t songPositionSeconds;
    double tempo;
    double tempoIncrement;
    int64_t loopStartBeats;
    int64_t loopEndBeats;
    int64_t loopStartSeconds;
    int64_t loopEndSeconds;
    int64_t barStart;
    int32_t barNumber;
    uint16_t timeSignatureNumerator;
    uint16_t timeSignatureDenominator;
};
static_assert(sizeof(TransportEvent) == 104 && alignof(TransportEvent) == 8);
static_assert(offsetof(TransportEvent, flags) == 16 && offsetof(TransportEvent, songPositionBeats) == 24 &&
              offsetof(TransportEvent, tempo) == 40 && offsetof(TransportEvent, loopStartBeats) == 56 &&
              offsetof(TransportEvent, barStart) == 88 && offsetof(TransportEvent, barNumber) == 96 &&
              offsetof(TransportEvent, timeSignatureDenominator) == 102);

inline constexpr uint32_t kHasTempo = 1u << 0;
inline constexpr uint32_t kHasBeatsTimeline = 1u << 1;
inline constexpr uint32_t kHasSecondsTimeline = 1u << 2;
inline constexpr uint32_t kHasTimeSignature = 1u << 3;
inline constexpr uint32_t kIsPlaying = 1u << 4;
inline constexpr uint32_t kIsRecording = 1u << 5;
inline constexpr uint32_t kIsLoopActive = 1u << 6;

// The pointers it hands out are valid during the call that gave the list.
struct InputEvents {
    void* ctx;
    uint32_t (*size)(const InputEvents* list);
    const EventHeader* (*get)(const InputEvents* list, uint32_t index);
};
static_assert(sizeof(InputEvents) == wordOffset(24, 12));

struct OutputEvents {
    void* ctx;
    bool (*tryPush)(const OutputEvents* list, const EventHeader* event);
};
static_assert(sizeof(OutputEvents) == wordOffset(16, 8));

struct ProcessRecord {
    int64_t steadyTime;
    uint32_t framesCount;
    const TransportEvent* transport;  // may be null
    const AudioBuffer* audioInputs;   // one per input port
    AudioBuffer* audioOutputs;        // one per output port
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;      // sorted by time
    const OutputEvents* outEvents;
};
static_assert(sizeof(ProcessRecord) == wordOffset(64, 40) && alignof(ProcessRecord) == 8);
static_assert(offsetof(ProcessRecord, framesCount) == 8 && offsetof(ProcessRecord, transport) == wordOffset(16, 12) &&
              offsetof(ProcessRecord, audioInputs) == wordOffset(24, 16) &&
              offsetof(ProcessRecord, audioInputsCount) == wordOffset(40, 24) &&
              offsetof(ProcessRecord, inEvents) == wordOffset(48, 32) &&
              offsetof(ProcessRecord, outEvents) == wordOffset(56, 36));

}  // namespace kez::clap
