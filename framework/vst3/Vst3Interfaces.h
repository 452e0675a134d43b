// Our own declarations of the VST 3 interfaces the plug-in implements or
// calls. Only the position and the types of each method matter to a host:
// the slots follow declaration order, base interface first, so nothing here
// may be reordered. No interface has data or a virtual destructor, which
// would add slots; the protected destructors only keep the compiler from
// offering deletion through an interface.
#pragma once

#include "Vst3Records.h"

namespace kez::vst3 {

class FUnknown {
public:
    virtual tresult queryInterface(const char* iid, void** object) = 0;  // slot 0
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    ~FUnknown() = default;
};

class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;  // slot 3
    virtual tresult terminate() = 0;

protected:
    ~IPluginBase() = default;
};

class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;  // slot 3
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    // Both identifiers are 16 raw bytes, not text.
    virtual tresult createInstance(const char* classId, const char* iid, void** object) = 0;

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;  // slot 7

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;  // slot 8
    virtual tresult setHostContext(FUnknown* context) = 0;

protected:
    ~IPluginFactory3() = default;
};

// The host's stream for state. Reading and writing share one position.
class IBStream : public FUnknown {
public:
    virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;  // slot 3
    virtual tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
    virtual tresult seek(int64_t position, int32_t mode, int64_t* result) = 0;
    virtual tresult tell(int64_t* position) = 0;

protected:
    ~IBStream() = default;
};

class IComponent : public IPluginBase {
public:
    virtual tresult getControllerClassId(char* classId) = 0;  // slot 5
    virtual tresult setIoMode(int32_t mode) = 0;
    virtual int32_t getBusCount(int32_t mediaType, int32_t direction) = 0;
    virtual tresult getBusInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& in, RoutingInfo& out) = 0;
    virtual tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;  // slot 13

protected:
    ~IComponent() = default;
};

class IParamValueQueue : public FUnknown {
public:
    virtual ParamID getParameterId() = 0;  // slot 3
    virtual int32_t getPointCount() = 0;
    virtual tresult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
    virtual int32_t getParameterCount() = 0;  // slot 3
    virtual IParamValueQueue* getParameterData(int32_t index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) = 0;

protected:
    ~IParameterChanges() = default;
};

class IAudioProcessor : public FUnknown {
public:
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                       int32_t numOuts) = 0;  // slot 3
    virtual tresult getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) = 0;
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    virtual uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;  // slot 10

protected:
    ~IAudioProcessor() = default;
};

class IComponentHandler : public FUnknown {
public:
    virtual tresult beginEdit(ParamID id) = 0;  // slot 3
    virtual tresult performEdit(ParamID id, ParamValue normalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32_t flags) = 0;

protected:
    ~IComponentHandler() = default;
};

class IPlugView;
class IPlugFrame;

class IEditController : public IPluginBase {
public:
    virtual tresult setComponentState(IBStream* state) = 0;  // slot 5
    // The controller's own state. Named apart from IComponent's setState and
    // getState, which have the same signatures and would otherwise share one
    // override in a class that implements both.
    virtual tresult setControllerState(IBStream* state) = 0;
    virtual tresult getControllerState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    virtual tresult getParameterInfo(int32_t index, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue normalized, char16* text) = 0;
    virtual tresult getParamValueByString(ParamID id, char16* text, ParamValue& normalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue normalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plain) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue normalized) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(const char* name) = 0;  // slot 17

protected:
    ~IEditController() = default;
};

// The plug-in's units and their program lists, which hosts read program
// names from.
class IUnitInfo : public FUnknown {
public:
    virtual int32_t getUnitCount() = 0;  // slot 3
    virtual tresult getUnitInfo(int32_t index, UnitInfo& info) = 0;
    virtual int32_t getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32_t index, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(int32_t listId, int32_t programIndex, char16* name) = 0;
    virtual tresult getProgramInfo(int32_t listId, int32_t programIndex, const char* attributeId,
                                   char16* value) = 0;
    virtual tresult hasProgramPitchNames(int32_t listId, int32_t programIndex) = 0;
    virtual tresult getProgramPitchName(int32_t listId, int32_t programIndex, int16_t pitch, char16* name) = 0;
    virtual int32_t getSelectedUnit() = 0;
    virtual tresult selectUnit(int32_t unitId) = 0;
    virtual tresult getUnitByBus(int32_t mediaType, int32_t direction, int32_t busIndex, int32_t channel,
                                 int32_t& unitId) = 0;
    virtual tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) = 0;  // slot 14

protected:
    ~IUnitInfo() = default;
};

// The host's typed values under text keys, carried by a message.
class IAttributeList : public FUnknown {
public:
    virtual tresult setInt(const char* key, int64_t value) = 0;  // slot 3
    virtual tresult getInt(const char* key, int64_t& value) = 0;
    virtual tresult setFloat(const char* key, double value) = 0;
    virtual tresult getFloat(const char* key, double& value) = 0;
    virtual tresult setString(const char* key, const char16* text) = 0;
    virtual tresult getString(const char* key, char16* text, uint32_t sizeInBytes) = 0;
    virtual tresult setBinary(const char* key, const void* data, uint32_t sizeInBytes) = 0;
    virtual tresult getBinary(const char* key, const void*& data, uint32_t& sizeInBytes) = 0;  // slot 10

protected:
    ~IAttributeList() = default;
};

// The host's, made through IHostApplication::createInstance.
class IMessage : public FUnknown {
public:
    virtual const char* getMessageID() = 0;  // slot 3
    virtual void setMessageID(const char* id) = 0;
    virtual IAttributeList* getAttributes() = 0;

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown {
public:
    virtual tresult connect(IConnectionPoint* other) = 0;  // slot 3
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

protected:
    ~IConnectionPoint() = default;
};

// The context a host passes to initialize. Messages between processor and
// controller are the host's objects, made here: the IMessage identifier
// goes in as both class and interface. Both identifiers are 16 raw bytes.
class IHostApplication : public FUnknown {
public:
    virtual tresult getName(char16* name) = 0;  // slot 3; String128
    virtual tresult createInstance(const char* classId, const char* iid, void** object) = 0;

protected:
    ~IHostApplication() = default;
};

// The editor, as the plug-in offers it; every call comes on the host's UI
// thread.
class IPlugView : public FUnknown {
public:
    virtual tresult isPlatformTypeSupported(const char* type) = 0;  // slot 3
    // On X11 `parent` is the host window's id, not a pointer to anything.
    virtual tresult attached(void* parent, const char* type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;  // slot 14

protected:
    ~IPlugView() = default;
};

// The host's side of a view: where it asks for another size. On Linux the
// same object also answers the host's run loop.
class IPlugFrame : public FUnknown {
public:
    // The host resizes its window and calls the view's onSize from inside.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;  // slot 3

protected:
    ~IPlugFrame() = default;
};

// Linux has no process-wide event loop: the host lends its own. Both
// handlers are the plug-in's objects, which the host calls on its UI thread.
class IEventHandler : public FUnknown {
public:
    virtual void onFDIsSet(FileDescriptor fd) = 0;  // slot 3

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    virtual void onTimer() = 0;  // slot 3

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;  // slot 3
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

protected:
    ~IRunLoop() = default;
};

// Answered by the view itself.
class IPlugViewContentScaleSupport : public FUnknown {
public:
    virtual tresult setContentScaleFactor(ScaleFactor factor) = 0;  // slot 3

protected:
    ~IPlugViewContentScaleSupport() = default;
};

}  // namespace kez::vst3
