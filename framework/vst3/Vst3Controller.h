// The host-facing side of a VST 3 instance: parameters, their texts and
// programs, kept in a view of the plug-in's values that follows what the
// host sets and is rebuilt from the processor's state; the root unit and its
// program list; the meters' last values the host passed on from the
// processor, and the rate the processor runs at; and the editor views that
// show all of it.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "../HostSurface.h"
#include "../Plugin.h"
#include "Vst3Connection.h"
#include "Vst3Interfaces.h"
#include "Vst3RefCount.h"

namespace kez::vst3 {

class View;

class Controller final : public RefCounted<IEditController, IUnitInfo, IConnectionPoint> {
public:
    // Takes over the plug-in, which is never processed; throws std::bad_alloc.
    static Controller* create(std::unique_ptr<Plugin> view);

    // FUnknown
    tresult queryInterface(const char* iid, void** object) override;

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

    // IUnitInfo (Vst3Units.cpp)
    int32_t getUnitCount() override;
    tresult getUnitInfo(int32_t index, UnitInfo& info) override;
    int32_t getProgramListCount() override;
    tresult getProgramListInfo(int32_t index, ProgramListInfo& info) override;
    tresult getProgramName(int32_t listId, int32_t programIndex, char16* name) override;
    tresult getProgramInfo(int32_t listId, int32_t programIndex, const char* attributeId, char16* value) override;
    tresult hasProgramPitchNames(int32_t listId, int32_t programIndex) override;
    tresult getProgramPitchName(int32_t listId, int32_t programIndex, int16_t pitch, char16* name) override;
    int32_t getSelectedUnit() override;
    tresult selectUnit(int32_t unitId) override;
    tresult getUnitByBus(int32_t mediaType, int32_t direction, int32_t busIndex, int32_t channel,
                         int32_t& unitId) override;
    tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) override;

    // IConnectionPoint
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    tresult notify(IMessage* message) override;

    // For the editor views (Vst3View.cpp), on the host's UI thread.
    const Plugin& descriptions() const { return *view; }
    const HostSurface& hostSurface() const { return surface; }
    // A meter's last value, in its own unit.
    float meterReading(int32_t meter) const;
    // The rate the processor last said it runs at; 0 before it has.
    double processorSampleRate() const { return processorRate.load(std::memory_order_relaxed); }
    // A view lists itself while it lives; throws std::bad_alloc.
    void addView(View* shown);
    void removeView(View* shown);
    // The user's edits in a view, of the plug-in's parameter `index`: they
    // go to the host, and the controller's value and every view follow at
    // once, as the host would set them.
    void beginEditorEdit(int32_t index);
    void performEditorEdit(View& source, int32_t index, float normalized);
    void endEditorEdit(int32_t index);

private:
    explicit Controller(std::unique_ptr<Plugin> owned);
    ~Controller() override;

    // Whether `listId` names the program list and `index` one of its programs.
    bool isProgram(int32_t listId, int32_t index) const;
    // The parameter an editor edits, as the host knows it.
    ParamID controlId(int32_t index) const { return surface.controlId(index); }
    // After a change of values or meters: every view shows it.
    void showInViews();

    std::unique_ptr<Plugin> view;
    const HostSurface surface;
    // Normalized, per meter: what the host last passed on.
    std::unique_ptr<std::atomic<double>[]> meterValues;
    // Written by notify, which a host may call on whatever thread the
    // processor's set-up runs on; the views read it on the UI thread.
    std::atomic<double> processorRate{0.0};
    Connection connection;
    IComponentHandler* componentHandler = nullptr;
    // Not owned: each view holds a reference to the controller instead.
    std::vector<View*> views;
};

}  // namespace kez::vst3
