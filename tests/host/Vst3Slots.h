// How a host reaches a VST 3 object: the object's first word points to a
// table of functions, and slot n is called with the object as its first
// argument. The slot numbers and identifiers here are written down on their
// own from the interface's published layout, not taken from the plug-in's
// declarations, so a method out of order or a wrong identifier in those
// shows up as a failing test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace vst3host {

using tresult = int32_t;

inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;

template <typename Result, typename... Args>
Result call(void* object, int slot, Args... args)
{
    using Function = Result (*)(void*, Args...);
    Function* const table = *static_cast<Function**>(object);
    return table[slot](object, args...);
}

namespace slot {
// FUnknown, in every interface.
inline constexpr int queryInterface = 0, addRef = 1, release = 2;
// IPluginBase, under IComponent and IEditController.
inline constexpr int initialize = 3, terminate = 4;
// IPluginFactory, 2 and 3.
inline constexpr int getFactoryInfo = 3, countClasses = 4, getClassInfo = 5, createInstance = 6, getClassInfo2 = 7,
                     getClassInfoUnicode = 8, setHostContext = 9;
// IComponent.
inline constexpr int getControllerClassId = 5, setIoMode = 6, getBusCount = 7, getBusInfo = 8, getRoutingInfo = 9,
                     activateBus = 10, setActive = 11, setState = 12, getState = 13;
// IAudioProcessor.
inline constexpr int setBusArrangements = 3, getBusArrangement = 4, canProcessSampleSize = 5,
                     getLatencySamples = 6, setupProcessing = 7, setProcessing = 8, process = 9,
                     getTailSamples = 10;
// IEditController.
inline constexpr int setComponentState = 5, setControllerState = 6, getControllerState = 7,
                     getParameterCount = 8, getParameterInfo = 9, getParamStringByValue = 10,
                     getParamValueByString = 11, normalizedParamToPlain = 12, plainParamToNormalized = 13,
                     getParamNormalized = 14, setParamNormalized = 15, setComponentHandler = 16, createView = 17;
// IConnectionPoint.
inline constexpr int connect = 3, disconnect = 4, notify = 5;
// IUnitInfo.
inline constexpr int getUnitCount = 3, getUnitInfo = 4, getProgramListCount = 5, getProgramListInfo = 6,
                     getProgramName = 7, getProgramInfo = 8, hasProgramPitchNames = 9, getProgramPitchName = 10,
                     getSelectedUnit = 11, selectUnit = 12, getUnitByBus = 13, setUnitProgramData = 14;
// IPlugView.
inline constexpr int isPlatformTypeSupported = 3, attached = 4, removed = 5, onWheel = 6, onKeyDown = 7,
                     onKeyUp = 8, getSize = 9, onSize = 10, onFocus = 11, setFrame = 12, canResize = 13,
                     checkSizeConstraint = 14;
// IPlugViewContentScaleSupport.
inline constexpr int setContentScaleFactor = 3;
// IEventHandler and ITimerHandler.
inline constexpr int onFDIsSet = 3, onTimer = 3;
}  // namespace slot

// An identifier from its text form: on Linux the 16 bytes are the 32 hex
// digits read left to right.
struct Iid {
    char bytes[16];

    static Iid fromHex(const char* hex)
    {
        Iid id{};
        for (int i = 0; i < 16; ++i) {
            auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
            id.bytes[i] = static_cast<char>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
        }
        return id;
    }
    std::string hex() const
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (char b : bytes) {
            text.push_back(digits[static_cast<unsigned char>(b) >> 4]);
            text.push_back(digits[static_cast<unsigned char>(b) & 0xF]);
        }
        return text;
    }
    bool operator==(const Iid& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
};

namespace iid {
inline const Iid FUnknown = Iid::fromHex("0000000000000000C000000000000046");
inline const Iid IPluginBase = Iid::fromHex("22888DDB156E45AE8358B34808190625");
inline const Iid IPluginFactory = Iid::fromHex("7A4D811C52114A1FAED9D2EE0B43BF9F");
inline const Iid IPluginFactory2 = Iid::fromHex("0007B650F24B4C0BA464EDB9F00B2ABB");
inline const Iid IPluginFactory3 = Iid::fromHex("4555A2ABC1234E579B12291036878931");
inline const Iid IComponent = Iid::fromHex("E831FF31F2D54301928EBBEE25697802");
inline const Iid IAudioProcessor = Iid::fromHex("42043F99B7DA453CA569E79D9AAEC33D");
inline const Iid IEditController = Iid::fromHex("DCD7BBE37742448DA874AACC979C759E");
inline const Iid IBStream = Iid::fromHex("C3BF6EA2309947529B6BF9901EE33E9B");
inline const Iid IParameterChanges = Iid::fromHex("A47796630BB64A56B44384A8466FEB9D");
inline const Iid IParamValueQueue = Iid::fromHex("01263A18ED074F6F98C9D3564686F9BA");
inline const Iid IComponentHandler = Iid::fromHex("93A0BEA30BD045DB8E890B0CC1E46AC6");
inline const Iid IConnectionPoint = Iid::fromHex("70A4156F6E6E4026989148BFAA60D8D1");
inline const Iid IMessage = Iid::fromHex("936F033BC6C047DBBB0882F813C1E613");
inline const Iid IAttributeList = Iid::fromHex("1E5F0AEBCC7F4533A254401138AD5EE4");
inline const Iid IHostApplication = Iid::fromHex("58E595CCDB2D49698B6AAF8C36A664E5");
inline const Iid IUnitInfo = Iid::fromHex("3D4BD6B5913A4FD2A886E768A5EB92C1");
inline const Iid IEditController2 = Iid::fromHex("7F4EFE59F3204967AC27A3AEAFB63038");
inline const Iid IPlugView = Iid::fromHex("5BC32507D06049EAA6151B522B755B29");
inline const Iid IPlugFrame = Iid::fromHex("367FAF01AFA946938D4DA2A0ED0882A3");
inline const Iid IRunLoop = Iid::fromHex("18C3536697764F1A9C5B83857A871389");
inline const Iid IPlugViewContentScaleSupport = Iid::fromHex("65ED96908AC445258AADEF7A72EA703F");
}  // namespace iid

}  // namespace vst3host
