// The audio side of a VST 3 instance: one plug-in behind IComponent and
// IAudioProcessor, linked to its controller through IConnectionPoint.
#pragma once

#include <memory>

#include "../HostSurface.h"
#include "../Plugin.h"
#include "Vst3Connection.h"
#include "Vst3Interfaces.h"
#include "Vst3QueueMerge.h"
#include "Vst3RefCount.h"

namespace kez::vst3 {

class Processor final : public RefCounted<IComponent, IAudioProcessor, IConnectionPoint> {
public:
    // Takes over the plug-in; throws std::bad_alloc.
    static Processor* create(std::unique_ptr<Plugin> plugin);

    // Whether the adapter can offer the plug-in's channels as buses.
    static bool supports(const Plugin& plugin);

    // FUnknown
    tresult queryInterface(const char* iid, void** object) override;

    // IPluginBase
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IComponent
    tresult getControllerClassId(char* classId) override;
    tresult setIoMode(int32_t mode) override;
    int32_t getBusCount(int32_t mediaType, int32_t direction) override;
    tresult getBusInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info) override;
    tresult getRoutingInfo(RoutingInfo& in, RoutingInfo& out) override;
    tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, TBool state) override;
    tresult setActive(TBool state) override;
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    // IAudioProcessor
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                               int32_t numOuts) override;
    tresult getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) override;
    tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override;
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(TBool state) override;
    tresult process(ProcessData& data) override;
    uint32_t getTailSamples() override;

    // IConnectionPoint
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    tresult notify(IMessage* message) override;

private:
    explicit Processor(std::unique_ptr<Plugin> owned);
    ~Processor() override;

    int32_t channelCount(int32_t direction) const;
    // The host's block translated into the framework's hand-off, inside the
    // interface's exception barrier; false when the plug-in has more
    // channels than the block path carries.
    bool translateBlock(ProcessData& data);
    // The plug-in's values, and its meters' readings, as output changes.
    void reportValues(IParameterChanges* changes);
    void reportMeters(IParameterChanges* changes);

    std::unique_ptr<Plugin> plugin;
    const HostSurface surface;
    // One cursor per queue a block can bring: each parameter's and the
    // program selection's, made here so that no block allocates.
    int32_t queueCapacity = 0;
    std::unique_ptr<QueueCursor[]> queueCursors;
    Connection connection;
    // The host context's, held from initialize to terminate, to make the
    // messages that tell the controller the rate.
    IHostApplication* hostApplication = nullptr;
    // Whether the host has set up a rate the controller can be told.
    bool rateSetUp = false;
    bool active = false;
    bool busActive[2] = {true, true};  // input, output
};

}  // namespace kez::vst3
