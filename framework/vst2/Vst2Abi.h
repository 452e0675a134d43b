// Our own declarations of the VST 2.4 host interface: records, callback types
// and the constants this framework uses, with their layout pinned down for
// 32-bit ARM (ILP32) and the 64-bit targets (LP64).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kez::vst {

// Fixes the binary contract between a VST 2.4 host and the plug-in. The host holds an AEffect and
// calls in through its function pointers; the dispatcher takes an EffectOpcode, while calls back
// to the host carry a HostOpcode through audioMasterCallback. The other records travel by pointer
// as arguments or results of such calls. Field order, field widths and enum values are therefore
// all part of the contract, and the assertions at the end stop the build when a record's layout
// drifts.
struct AEffect;

using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                         void* ptr, float opt);
using AEffectDispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                           void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// The order mixes 4-byte integers with pointer-sized fields, so a 64-bit build gets 4 bytes of
// padding after magic and again after flags. Moving or resizing a field shifts every later one for
// the host.
struct AEffect {
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    // The two reserved fields are intptr_t, not int32_t: they grow with the pointer size, and
    // initialDelay moves from offset 48 to 80 with them.
    intptr_t resvd1;
    intptr_t resvd2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    // Belongs to the plug-in side: it holds the Instance, and instanceOf casts it back in each
    // callback.
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Padding that belongs to the record: it brings the size to 144 bytes on 32-bit targets and
    // 192 on 64-bit ones.
    char future[56];
};

// The generic form of an event. Read type first: it decides which record the pointer really leads
// to, and so how the 16 data bytes are to be understood.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    // Offset in sample frames from the start of the block the event belongs to, not from the start
    // of the song.
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Begins with the same four fields as VstEvent and has the same 32 bytes, so one list of VstEvent
// pointers can carry it. The fields from noteLength on lie where VstEvent has data.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    // Room for four bytes, though a short MIDI message has at most three: a note-on is status, key
    // and velocity.
    uint8_t midiData[4];
    int8_t detune;
    uint8_t noteOffVelocity;
    uint8_t reserved1;
    uint8_t reserved2;
};

// The list is open-ended: hosts allocate room for numEvents pointers after the
// header. EventList<N> is the same header with room for N.
template <int Capacity>
struct EventList {
    // Loops over a received list must go by this count, not by Capacity: a host's list seen as
    // VstEvents may hold more than 2 pointers.
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[Capacity];
};
using VstEvents = EventList<2>;

// The eight doubles come first and fill 64 bytes, the six integers 24 more, which gives 88 without
// padding on either target. Apart from samplePos and sampleRate, a field means something when its
// bit in flags is set.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

// With the limits in HostText.h, 63 characters and a NUL fill label exactly, and 7 and a NUL fill
// shortLabel.
struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    // Says which of the step and range fields the host may use; see ParameterFlags.
    int32_t flags;
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[8];
    int16_t displayIndex;
    int16_t category;
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

// The editor's rectangle, which effEditGetRect hands out by address: hosts
// take width and height as right - left and bottom - top.
struct ERect {
    // 16-bit fields in the order top, left, bottom, right. An editor 600 wide and 400 high at the
    // origin is 0, 0, 400, 600; no edge can exceed 32767.
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(ERect) == 8 && alignof(ERect) == 2);
static_assert(offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 && offsetof(ERect, right) == 6);

// The host's content scale arrives as effVendorSpecific with these two
// codes in index and value, and the factor (1 for 100 %) in opt.
inline constexpr int32_t kScaleVendorIndex = 0x50726553;  // 'PreS'
// As wide as the callback's value argument. Both codes are below 0x80000000, so they stay positive
// in 32 bits and compare equal on either target.
inline constexpr intptr_t kScaleVendorValue = 0x41654373;  // 'AeCs'

inline constexpr int32_t kEffectMagic = 0x56737450;  // 'VstP'
inline constexpr int32_t kVstVersion = 2400;

// Single bits, combined with OR in AEffect::flags. A synth with an editor, replacing processing
// and chunks has 1 + 16 + 32 + 256 = 305.
enum EffectFlags : int32_t {
    effFlagsHasEditor = 1,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsCanDoubleReplacing = 4096,
};

// The numbers are what the host sends, gaps included: a new entry needs its explicit value, and
// none may be renumbered.
enum EffectOpcode : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};
// The highest opcode declared above, 79; it has to follow when a higher one is added.
inline constexpr int32_t kLastEffectOpcode = effGetNumMidiOutputChannels;

// A numbering of its own for the opposite direction: 1 is audioMasterVersion here but effClose in
// EffectOpcode.
enum HostOpcode : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Bits up to 8 describe the transport; those from 256 up say which VstTimeInfo fields are filled
// in. Flags of 1026 (2 + 1024) mean playing with a valid tempo, while ppqPos must not be relied
// on.
enum TimeInfoFlags : int32_t {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 2,
    kVstTransportCycleActive = 4,
    kVstTransportRecording = 8,
    kVstNanosValid = 256,
    kVstPpqPosValid = 512,
    kVstTempoValid = 1024,
    kVstBarsValid = 2048,
    kVstCyclePosValid = 4096,
    kVstTimeSigValid = 8192,
    kVstSmpteValid = 16384,
    kVstClockValid = 32768,
};

// Values of the type field, to be tested before a VstEvent pointer is cast to VstMidiEvent.
enum EventTypes : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

enum PinFlags : int32_t {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
};

// Each of the last three bits vouches for fields of VstParameterProperties: minInteger and
// maxInteger, the float steps, or the integer steps.
enum ParameterFlags : int32_t {
    kVstParameterIsSwitch = 1,
    kVstParameterUsesIntegerMinMax = 2,
    kVstParameterUsesFloatStep = 4,
    kVstParameterUsesIntStep = 8,
};

enum PlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Sample formats for effSetProcessPrecision: 32 goes with processReplacing, 64 with
// processDoubleReplacing.
enum ProcessPrecision : int32_t {
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

// Layout checks: a host built against the published interface reads these
// records at exactly these offsets.
#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(AEffect) == 144 && alignof(AEffect) == 4);
static_assert(offsetof(AEffect, dispatcher) == 4 && offsetof(AEffect, numPrograms) == 20);
static_assert(offsetof(AEffect, flags) == 36 && offsetof(AEffect, resvd1) == 40);
static_assert(offsetof(AEffect, initialDelay) == 48 && offsetof(AEffect, ioRatio) == 60);
static_assert(offsetof(AEffect, object) == 64 && offsetof(AEffect, uniqueID) == 72);
static_assert(offsetof(AEffect, processReplacing) == 80 && offsetof(AEffect, future) == 88);
static_assert(sizeof(VstEvents) == 16 && offsetof(VstEvents, events) == 8);
#else
static_assert(sizeof(AEffect) == 192 && alignof(AEffect) == 8);
// Magic ends at 4 and is padded to 8; four 8-byte pointers then end at 40.
static_assert(offsetof(AEffect, dispatcher) == 8 && offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56 && offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80 && offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96 && offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120 && offsetof(AEffect, future) == 136);
// The count is padded to 8, reserved ends at 16, and two pointers make 32.
static_assert(sizeof(VstEvents) == 32 && offsetof(VstEvents, events) == 16);
#endif
static_assert(sizeof(VstEvent) == 32 && offsetof(VstEvent, data) == 16);
static_assert(sizeof(VstMidiEvent) == 32 && offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28 && offsetof(VstMidiEvent, reserved2) == 31);
static_assert(sizeof(VstTimeInfo) == 88 && offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, flags) == 84 && offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(sizeof(VstPinProperties) == 128 && offsetof(VstPinProperties, shortLabel) == 72);
static_assert(offsetof(VstPinProperties, flags) == 64 && offsetof(VstPinProperties, future) == 80);
static_assert(sizeof(VstParameterProperties) == 152 && offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);

}  // namespace kez::vst
