// The controller, in the order a host meets it: identity and interfaces,
// state, the parameter list, values and texts. Every method is an exception
// barrier. The value conversions also run on a host's audio thread: they
// only read the parameter table, which never changes after construction.
#include "Vst3Controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../Parameter.h"
#include "../ui/x11/X11EditorWindow.h"
#include "Vst3Parameters.h"
#include "Vst3RateMessage.h"
#include "Vst3StateStream.h"
#include "Vst3Text.h"
#include "Vst3View.h"

namespace kez::vst3 {

Controller* Controller::create(std::unique_ptr<Plugin> view) { return new Controller(std::move(view)); }

// The meters start where the plug-in's own cells do, before any reading.
Controller::Controller(std::unique_ptr<Plugin> owned)
    : view(std::move(owned)),
      surface(*view, kListing),
      meterValues(std::make_unique<std::atomic<double>[]>(static_cast<size_t>(view->numMeters())))
{
    for (int32_t m = 0; m < view->numMeters(); ++m)
        meterValues[static_cast<size_t>(m)].store(
            surface.toNormalized(*surface.find(surface.meterId(m)), view->meterValue(m)));
}

Controller::~Controller()
{
    if (componentHandler != nullptr) componentHandler->release();
}

tresult Controller::queryInterface(const char* iid, void** object)
{
    if (object == nullptr) return kInvalidArgument;
    *object = nullptr;
    if (offerInterface(iid, kFUnknownIid, static_cast<IEditController*>(this), object) ||
        offerInterface(iid, kIPluginBaseIid, static_cast<IEditController*>(this), object) ||
        offerInterface(iid, kIEditControllerIid, static_cast<IEditController*>(this), object) ||
        offerInterface(iid, kIUnitInfoIid, static_cast<IUnitInfo*>(this), object) ||
        offerInterface(iid, kIConnectionPointIid, static_cast<IConnectionPoint*>(this), object))
        return kResultOk;
    return kNoInterface;
}

tresult Controller::initialize(FUnknown*) { return kResultOk; }

tresult Controller::terminate()
{
    setComponentHandler(nullptr);
    connection.drop();
    return kResultOk;
}

// The processor's state: the view takes its values, all or nothing. The host
// re-reads the values afterwards, so nothing is reported back.
tresult Controller::setComponentState(IBStream* state)
{
    if (state == nullptr) return kInvalidArgument;
    try {
        std::vector<uint8_t> chunk;
        if (!readChunk(state, chunk)) return kResultFalse;
        if (!view->setChunk(chunk.data(), chunk.size())) return kResultFalse;
        showInViews();
        return kResultOk;
    } catch (...) {
        return kOutOfMemory;
    }
}

// Everything worth keeping is in the processor's state.
tresult Controller::setControllerState(IBStream* state) { return state == nullptr ? kInvalidArgument : kResultOk; }

tresult Controller::getControllerState(IBStream* state) { return state == nullptr ? kInvalidArgument : kResultOk; }

int32_t Controller::getParameterCount() { return static_cast<int32_t>(surface.entries().size()); }

tresult Controller::getParameterInfo(int32_t index, ParameterInfo& info)
{
    return describeParameter(surface, index, info) ? kResultOk : kInvalidArgument;
}

tresult Controller::getParamStringByValue(ParamID id, ParamValue normalized, char16* text)
{
    if (text == nullptr) return kInvalidArgument;
    const HostEntry* entry = surface.find(id);
    if (entry == nullptr) return kInvalidArgument;
    try {
        const std::string shown = surface.text(*entry, surface.toPlain(*entry, normalized), false);
        copyUtf16(text, std::size(String128{}), shown.c_str());
        return kResultOk;
    } catch (...) {
        return kOutOfMemory;
    }
}

tresult Controller::getParamValueByString(ParamID id, char16* text, ParamValue& normalized)
{
    if (text == nullptr) return kInvalidArgument;
    const HostEntry* entry = surface.find(id);
    if (entry == nullptr) return kInvalidArgument;
    try {
        double plain = 0.0;
        if (!surface.parse(*entry, fromUtf16(text).c_str(), plain)) return kResultFalse;
        normalized = surface.toNormalized(*entry, plain);
        return kResultOk;
    } catch (...) {
        return kOutOfMemory;
    }
}

ParamValue Controller::normalizedParamToPlain(ParamID id, ParamValue normalized)
{
    const HostEntry* entry = surface.find(id);
    return entry != nullptr ? surface.toPlain(*entry, normalized) : normalized;
}

ParamValue Controller::plainParamToNormalized(ParamID id, ParamValue plain)
{
    const HostEntry* entry = surface.find(id);
    return entry != nullptr ? surface.toNormalized(*entry, plain) : plain;
}

ParamValue Controller::getParamNormalized(ParamID id)
{
    const HostEntry* entry = surface.find(id);
    if (entry == nullptr) return 0.0;
    switch (entry->role) {
    case EntryRole::Control:
        return view->normalizedValue(entry->index);
    case EntryRole::ProgramSelector:
        return surface.toNormalized(*entry, view->currentProgram());
    case EntryRole::Meter:
        break;
    }
    return meterValues[static_cast<size_t>(entry->index)].load(std::memory_order_relaxed);
}

// Only the view changes: the host delivers the same change to the processor
// itself. A program fills the view with its values, as it does the
// processor's when the change arrives there; nothing goes back to the host
// from here, which may hold its own locks around this call, and which also
// echoes the editor's own edits through here. A meter's value is the
// processor's output, which the host passes on.
tresult Controller::setParamNormalized(ParamID id, ParamValue normalized)
{
    const HostEntry* entry = surface.find(id);
    if (entry == nullptr) return kInvalidArgument;
    try {
        switch (entry->role) {
        case EntryRole::Control:
            view->setNormalized(entry->index, static_cast<float>(normalized));
            break;
        case EntryRole::ProgramSelector:
            view->setProgram(static_cast<int32_t>(surface.toPlain(*entry, normalized)));
            break;
        case EntryRole::Meter:
            // A NaN changes nothing, as for every other parameter.
            if (!std::isnan(normalized))
                meterValues[static_cast<size_t>(entry->index)].store(std::clamp(normalized, 0.0, 1.0),
                                                                     std::memory_order_relaxed);
            break;
        }
        showInViews();
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

tresult Controller::setComponentHandler(IComponentHandler* handler)
{
    if (handler == componentHandler) return kResultOk;
    if (handler != nullptr) handler->addRef();
    IComponentHandler* const previous = componentHandler;
    componentHandler = handler;
    if (previous != nullptr) previous->release();
    return kResultOk;
}

// A new view for every call, and only where an editor can be shown at all.
// Hosts ask often just to learn whether there is one: this opens nothing.
// Without a display the host shows its own controls.
IPlugView* Controller::createView(const char* name)
{
    if (name != nullptr && std::strcmp(name, "editor") != 0) return nullptr;
    if (!ui::X11EditorWindow::available()) return nullptr;
    try {
        return View::create(*this);
    } catch (...) {
        return nullptr;
    }
}

float Controller::meterReading(int32_t meter) const
{
    return static_cast<float>(surface.toPlain(*surface.find(surface.meterId(meter)),
                                              meterValues[static_cast<size_t>(meter)].load(std::memory_order_relaxed)));
}

void Controller::addView(View* shown) { views.push_back(shown); }

void Controller::removeView(View* shown) { std::erase(views, shown); }

// A view that cannot show a value now shows it at its next timer tick.
void Controller::showInViews()
{
    for (View* shown : views) {
        try {
            shown->showControllerValues();
        } catch (...) {
        }
    }
}

void Controller::beginEditorEdit(int32_t index)
{
    if (componentHandler != nullptr && index >= 0 && index < view->numParameters())
        componentHandler->beginEdit(controlId(index));
}

// The host hears the value as the editor meant it; what the controller keeps
// is that value as the parameter takes it, which the host's echo confirms.
// The editor that made the edit is in the middle of handling the mouse and
// already shows it, so only the other views are told.
void Controller::performEditorEdit(View& source, int32_t index, float normalized)
{
    if (index < 0 || index >= view->numParameters() || std::isnan(normalized)) return;
    const float value = std::clamp(normalized, 0.0f, 1.0f);
    view->setNormalized(index, value);
    source.noteShown(index);
    showInViews();
    if (componentHandler != nullptr) componentHandler->performEdit(controlId(index), value);
}

void Controller::endEditorEdit(int32_t index)
{
    if (componentHandler != nullptr && index >= 0 && index < view->numParameters())
        componentHandler->endEdit(controlId(index));
}

tresult Controller::connect(IConnectionPoint* other) { return connection.connect(other); }

tresult Controller::disconnect(IConnectionPoint* other) { return connection.disconnect(other); }

// Only the processor's rate is taken, and only one the plug-in would run at.
// The views pick it up on their own thread at their next refresh: this may
// come on another.
tresult Controller::notify(IMessage* message)
{
    if (message == nullptr) return kInvalidArgument;
    const std::optional<double> rate = sampleRateIn(message);
    if (!rate || !std::isfinite(*rate) || *rate < Plugin::kMinSampleRate || *rate > Plugin::kMaxSampleRate)
        return kResultFalse;
    processorRate.store(*rate, std::memory_order_relaxed);
    return kResultOk;
}

}  // namespace kez::vst3
