// The controller's units as hosts read them: the root unit, which holds the
// program selector and, when the plug-in has programs to choose from, the
// one program list that selector steps through; and under the root one unit
// per group of controls, numbered as the groups are. Programs are chosen
// through that parameter only; nothing here changes a value.
#include <cstring>

#include "Vst3Controller.h"
#include "Vst3Parameters.h"
#include "Vst3Text.h"

namespace kez::vst3 {

namespace {

constexpr const char* kRootUnitName = "Root";
constexpr const char* kProgramListName = "Factory Programs";

}  // namespace

bool Controller::isProgram(int32_t listId, int32_t index) const
{
    return surface.hasProgramSelector() && listId == kProgramListId && index >= 0 && index < view->numPrograms();
}

int32_t Controller::getUnitCount() { return 1 + static_cast<int32_t>(surface.groups().size()); }

tresult Controller::getUnitInfo(int32_t index, UnitInfo& info)
{
    if (index < 0 || index >= getUnitCount()) return kResultFalse;
    std::memset(&info, 0, sizeof info);
    info.id = index;
    if (index == kRootUnitId) {
        info.parentUnitId = kNoParentUnitId;
        copyUtf16(info.name, std::size(info.name), kRootUnitName);
        info.programListId = surface.hasProgramSelector() ? kProgramListId : kNoProgramListId;
    } else {
        info.parentUnitId = kRootUnitId;
        copyUtf16(info.name, std::size(info.name), surface.groups()[static_cast<size_t>(index - 1)].c_str());
        info.programListId = kNoProgramListId;
    }
    return kResultOk;
}

int32_t Controller::getProgramListCount() { return surface.hasProgramSelector() ? 1 : 0; }

tresult Controller::getProgramListInfo(int32_t index, ProgramListInfo& info)
{
    if (index != 0 || !surface.hasProgramSelector()) return kResultFalse;
    std::memset(&info, 0, sizeof info);
    info.id = kProgramListId;
    copyUtf16(info.name, std::size(info.name), kProgramListName);
    info.programCount = view->numPrograms();
    return kResultOk;
}

tresult Controller::getProgramName(int32_t listId, int32_t programIndex, char16* name)
{
    if (name == nullptr) return kInvalidArgument;
    if (!isProgram(listId, programIndex)) return kResultFalse;
    copyUtf16(name, std::size(String128{}), view->program(programIndex).name.c_str());
    return kResultOk;
}

// Programs carry no attributes beyond their names.
tresult Controller::getProgramInfo(int32_t, int32_t, const char*, char16*) { return kResultFalse; }

tresult Controller::hasProgramPitchNames(int32_t, int32_t) { return kResultFalse; }

tresult Controller::getProgramPitchName(int32_t, int32_t, int16_t, char16*) { return kResultFalse; }

int32_t Controller::getSelectedUnit() { return kRootUnitId; }

// Hosts select a unit to show its controls; there is nothing to change here.
tresult Controller::selectUnit(int32_t unitId)
{
    return unitId >= kRootUnitId && unitId < getUnitCount() ? kResultOk : kResultFalse;
}

// Every channel of the one audio bus each way belongs to the root unit.
tresult Controller::getUnitByBus(int32_t mediaType, int32_t direction, int32_t busIndex, int32_t channel,
                                 int32_t& unitId)
{
    const int32_t channels = direction == kInput ? view->numInputs() : direction == kOutput ? view->numOutputs() : 0;
    if (mediaType != kAudio || busIndex != 0 || channel < 0 || channel >= channels) return kResultFalse;
    unitId = kRootUnitId;
    return kResultOk;
}

// A program's values come from the plug-in itself; a host cannot replace them.
tresult Controller::setUnitProgramData(int32_t, int32_t, IBStream*) { return kNotImplemented; }

}  // namespace kez::vst3
