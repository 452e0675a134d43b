// Our own declarations of the VST 3 records that cross the interface, each
// checked against its layout on the build's target at compile time.
// Plain declarations give the layouts: on x86_64, arm64 and armhf natural
// alignment is what hosts use, and 64-bit fields are 8-byte aligned on all
// three. Only pointer-sized fields differ between 64-bit and armhf.
#pragma once

#include <cstddef>

#include "Vst3Types.h"

namespace kez::vst3 {

// True on x86_64 and arm64, false on armhf. Only the checks on ProcessData depend on it; the other
// records have one layout for both word sizes.
inline constexpr bool kWide = sizeof(void*) == 8;

// Picks the offset of the build's word size.
constexpr size_t wordOffset(size_t offset64, size_t offset32) { return kWide ? offset64 : offset32; }

// Character arrays need no alignment, so the fields lie end to end: 64 + 256 + 128 puts flags at
// 448, already a multiple of 4, and the record ends at 452 without padding.
struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);

// The 16 id bytes are raw and carry no terminator, unlike the text fields. 16 + 4 + 32 + 64 gives
// 116 bytes with no padding.
struct PClassInfo {
    char cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

// Its first four fields repeat PClassInfo in order and size, which is why classFlags starts at
// 116, exactly where the shorter record ends. A change to one prefix has to be made in both.
struct PClassInfo2 {
    char cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char interfaceVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, subCategories) == 120 &&
              offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312 &&
              offsetof(PClassInfo2, interfaceVersion) == 376);

// The wide form of PClassInfo2, though category and subCategories stay 8-bit. Each char16 takes
// two bytes, so name fills 128 bytes from 52 and classFlags moves from 116 to 180.
struct PClassInfoW {
    char cid[16];
    int32_t cardinality;
    char category[32];
    char16 name[64];
    uint32_t classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 interfaceVersion[64];
};
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, interfaceVersion) == 568);

// A String128 is 128 two-byte units, 256 bytes in all: name runs from 12 to 268, where busType
// follows directly.
struct BusInfo {
    int32_t mediaType;
    int32_t direction;
    int32_t channelCount;
    String128 name;
    int32_t busType;
    uint32_t flags;
};
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12 &&
              offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);

// Three fields of equal size leave no room for padding, so the size check alone settles the
// offsets.
struct RoutingInfo {
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;
};
static_assert(sizeof(RoutingInfo) == 12);

// The three integers end at 12, and the double needs a multiple of 8, so four bytes of padding
// come before sampleRate at 16.
struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);

// Four bytes of padding follow numChannels. The size is 24 on both word sizes: on armhf the
// pointer ends at 20, and the 8-byte alignment of silenceFlags rounds that up.
struct AudioBusBuffers {
    int32_t numChannels;
    uint64_t silenceFlags;  // bit n: channel n is all zeros
    // Both pointers share one offset. Which one is meant depends on symbolicSampleSize in the
    // ProcessData that holds the bus, so check that before reading either.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16);

// The bits of state tell which of the optional fields the host has filled in; test the matching
// bit before using one. Padding sits after state and at the end, where the last field stops at 108
// and the size rounds up to 112.
struct ProcessContext {
    uint32_t state;
    double sampleRate;
    int64_t projectTimeSamples;
    int64_t systemTime;
    int64_t continuousTimeSamples;
    double projectTimeMusic;
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    // The two single bytes at 88 and 89 leave chordMask on an even offset, 90, and the next 4-byte
    // field at 92, so this stretch packs without gaps.
    uint8_t chordKeyNote;
    uint8_t chordRootNote;
    int16_t chordMask;
    int32_t smpteOffsetSubframes;
    uint32_t framesPerSecond;
    uint32_t frameRateFlags;
    int32_t samplesToNextClock;
};
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, continuousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 && offsetof(ProcessContext, barPositionMusic) == 48 &&
              offsetof(ProcessContext, cycleStartMusic) == 56 && offsetof(ProcessContext, cycleEndMusic) == 64 &&
              offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, timeSigDenominator) == 84 && offsetof(ProcessContext, chordKeyNote) == 88 &&
              offsetof(ProcessContext, chordMask) == 90 && offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, framesPerSecond) == 96 && offsetof(ProcessContext, frameRateFlags) == 100 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);

// ProcessData holds only pointers to these, so its layout needs no definition of either.
class IParameterChanges;
class IEventList;

// The one record whose layout follows the word size. Five integers end at 20: 64-bit builds pad to
// 24 and add seven 8-byte pointers for 80 bytes, while armhf starts its seven 4-byte pointers at
// 20 and ends at 48.
struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;   // audio input buses
    int32_t numOutputs;  // audio output buses
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == wordOffset(80, 48) && alignof(ProcessData) == alignof(void*));
static_assert(offsetof(ProcessData, numOutputs) == 16 && offsetof(ProcessData, inputs) == wordOffset(24, 20) &&
              offsetof(ProcessData, outputs) == wordOffset(32, 24) &&
              offsetof(ProcessData, inputParameterChanges) == wordOffset(40, 28) &&
              offsetof(ProcessData, outputParameterChanges) == wordOffset(48, 32) &&
              offsetof(ProcessData, inputEvents) == wordOffset(56, 36) &&
              offsetof(ProcessData, outputEvents) == wordOffset(64, 40) &&
              offsetof(ProcessData, processContext) == wordOffset(72, 44));

// The order keeps the double aligned without padding: 4 for the id and three strings of 256 bytes
// put stepCount at 772, so defaultNormalizedValue lands on 776, a multiple of 8.
struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32_t stepCount;  // 0 continuous, n: n + 1 discrete states
    ParamValue defaultNormalizedValue;
    int32_t unitId;
    int32_t flags;
};
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784 &&
              offsetof(ParameterInfo, flags) == 788);

// 8 + 256 puts programListId at 264. With nothing wider than four bytes inside, the size stays 268
// and is not rounded to a multiple of 8.
struct UnitInfo {
    int32_t id;
    int32_t parentUnitId;
    String128 name;
    int32_t programListId;
};
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, parentUnitId) == 4 && offsetof(UnitInfo, name) == 8 &&
              offsetof(UnitInfo, programListId) == 264);

// The id and the 256-byte name bring programCount to 260, and the record ends at 264.
struct ProgramListInfo {
    int32_t id;
    String128 name;
    int32_t programCount;
};
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
static_assert(offsetof(ProgramListInfo, name) == 4 && offsetof(ProgramListInfo, programCount) == 260);

// An editor's size in physical pixels: width is right - left, height bottom
// - top. Hosts keep the left and top they were given.
struct ViewRect {
    int32_t left;
    int32_t top;
    // An edge, not a width: with left at 10 and right at 410 the editor is 400 pixels wide, so a
    // resize that keeps left has to set right to left plus the new width.
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);
static_assert(offsetof(ViewRect, top) == 4 && offsetof(ViewRect, right) == 8 && offsetof(ViewRect, bottom) == 12);

}  // namespace kez::vst3
