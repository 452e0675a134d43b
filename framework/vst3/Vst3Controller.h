// The host-facing side of a VST 3 instance: parameters, their texts and
// programs, kept in a view of the plug-in's values that follows what the
// host sets and is rebuilt from the processor's state.
#pragma once

#include <memory>

#include "../Plugin.h"
#include "Vst3Connection.h"
#include "Vst3Interfaces.h"
#include "Vst3RefCount.h"

namespace kez::vst3 {

class Controller final : public IEditController, public IConnectionPoint {
public:
    // Takes over the plug-in, which is never processed; throws std::bad_alloc.
    static Controller* create(std::unique_ptr<Plugin> view);

    // FUnknown
    tresult queryInterface(const char* iid, void** object) override;
    uint32_t addRef() override;
    uint32_t release() override;

    // IPluginBase
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IEditController
    tresult setComponentState(IBStream* state) override;
    tresult setControllerState(IBStream* state) override;
    tresult getControllerState(IBStream* state) override;
    int32_t getParameterCount() override;
    tresult getParameterInfo(int32_t index, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue normalized, char16* text) override;
    tresult getParamValueByString(ParamID id, char16* text, ParamValue& normalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue normalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plain) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue normalized) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    IPlugView* createView(const char* name) override;

    // IConnectionPoint
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    tresult notify(IMessage* message) override;

private:
    explicit Controller(std::unique_ptr<Plugin> owned);
    ~Controller();

    std::unique_ptr<Plugin> view;
    RefCount references;
    Connection connection;
    IComponentHandler* componentHandler = nullptr;
};

}  // namespace kez::vst3
