// Our own declarations of the VST 3 basic types, result codes, identifiers
// and constants, as a Linux host passes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kez::vst3 {

using tresult = int32_t;
using TBool = uint8_t;  // any non-zero value is true
using ParamID = uint32_t;
using ParamValue = double;
using SpeakerArrangement = uint64_t;
using char16 = char16_t;
using String128 = char16[128];
// The editor's: a POSIX file descriptor, a period in milliseconds, and a
// scale where 1 is 100 %.
using FileDescriptor = int;
using TimerInterval = uint64_t;
using ScaleFactor = float;

// Result codes as Linux hosts compare them; they differ from other platforms'.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// A class or interface identifier: 16 raw bytes, compared whole. On Linux
// each of the four 32-bit words is stored most significant byte first, so
// the bytes read as the 32 hex digits of the identifier's text form.
struct Tuid {
    char bytes[16];
};
static_assert(sizeof(Tuid) == 16);

constexpr Tuid makeTuid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4)
{
    const uint32_t words[4] = {l1, l2, l3, l4};
    Tuid id{};
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b) id.bytes[4 * w + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
    return id;
}

// Whether the 16 bytes at `raw` (as a host passes them) are `id`.
inline bool sameTuid(const char* raw, const Tuid& id)
{
    if (raw == nullptr) return false;
    for (int i = 0; i < 16; ++i)
        if (raw[i] != id.bytes[i]) return false;
    return true;
}

// Interface identifiers.
inline constexpr Tuid kFUnknownIid = makeTuid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr Tuid kIPluginBaseIid = makeTuid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
inline constexpr Tuid kIPluginFactoryIid = makeTuid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr Tuid kIPluginFactory2Iid = makeTuid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr Tuid kIPluginFactory3Iid = makeTuid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
inline constexpr Tuid kIComponentIid = makeTuid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
inline constexpr Tuid kIAudioProcessorIid = makeTuid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
inline constexpr Tuid kIEditControllerIid = makeTuid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
inline constexpr Tuid kIBStreamIid = makeTuid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
inline constexpr Tuid kIParameterChangesIid = makeTuid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
inline constexpr Tuid kIParamValueQueueIid = makeTuid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
inline constexpr Tuid kIComponentHandlerIid = makeTuid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
inline constexpr Tuid kIConnectionPointIid = makeTuid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Tuid kIMessageIid = makeTuid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
inline constexpr Tuid kIAttributeListIid = makeTuid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
inline constexpr Tuid kIHostApplicationIid = makeTuid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
inline constexpr Tuid kIUnitInfoIid = makeTuid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
inline constexpr Tuid kIPlugViewIid = makeTuid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
inline constexpr Tuid kIPlugFrameIid = makeTuid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
inline constexpr Tuid kIRunLoopIid = makeTuid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
inline constexpr Tuid kIEventHandlerIid = makeTuid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
inline constexpr Tuid kITimerHandlerIid = makeTuid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
inline constexpr Tuid kIPlugViewContentScaleSupportIid =
    makeTuid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

// Factory and class strings and flags.
inline constexpr int32_t kManyInstances = 0x7FFFFFFF;
inline constexpr int32_t kFactoryUnicode = 16;
inline constexpr uint32_t kComponentDistributable = 1;
inline constexpr const char* kAudioModuleClass = "Audio Module Class";
inline constexpr const char* kComponentControllerClass = "Component Controller Class";

// Buses.
enum MediaType : int32_t { kAudio = 0, kEvent = 1 };
enum BusDirection : int32_t { kInput = 0, kOutput = 1 };
enum BusType : int32_t { kMain = 0, kAux = 1 };
inline constexpr uint32_t kBusDefaultActive = 1;
inline constexpr SpeakerArrangement kSpeakerArrEmpty = 0;
inline constexpr SpeakerArrangement kSpeakerArrMono = 0x80000;
inline constexpr SpeakerArrangement kSpeakerArrStereo = 0x3;

// Processing.
enum ProcessMode : int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSize : int32_t { kSample32 = 0, kSample64 = 1 };
inline constexpr uint32_t kNoTail = 0;

// ProcessContext state bits.
inline constexpr uint32_t kContextPlaying = 0x2;
inline constexpr uint32_t kContextCycleActive = 0x4;
inline constexpr uint32_t kContextRecording = 0x8;
inline constexpr uint32_t kContextProjectTimeMusicValid = 0x200;
inline constexpr uint32_t kContextTempoValid = 0x400;
inline constexpr uint32_t kContextBarPositionValid = 0x800;
inline constexpr uint32_t kContextCycleValid = 0x1000;
inline constexpr uint32_t kContextTimeSigValid = 0x2000;

// Parameter flags.
inline constexpr int32_t kParamCanAutomate = 0x1;
inline constexpr int32_t kParamIsReadOnly = 0x2;
inline constexpr int32_t kParamIsList = 0x8;
inline constexpr int32_t kParamIsHidden = 0x10;
inline constexpr int32_t kParamIsProgramChange = 0x8000;
inline constexpr int32_t kParamIsBypass = 0x10000;

// Units and program lists.
inline constexpr int32_t kRootUnitId = 0;
inline constexpr int32_t kNoParentUnitId = -1;
inline constexpr int32_t kNoProgramListId = -1;

// The one kind of parent window an editor on Linux is embedded in: an X11
// window id carried in the pointer value itself.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Stream seek modes.
enum SeekMode : int32_t { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

}  // namespace kez::vst3
