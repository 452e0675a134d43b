#include "Vst3Parameters.h"

#include <cstring>

#include "Vst3Text.h"

namespace kez::vst3 {

namespace {

int32_t flagsOf(const HostEntry& entry)
{
    int32_t flags = 0;
    if (entry.has(kEntryAutomatable)) flags |= kParamCanAutomate;
    if (entry.has(kEntryReadOnly)) flags |= kParamIsReadOnly;
    if (entry.has(kEntryList)) flags |= kParamIsList;
    if (entry.has(kEntryProgramChange)) flags |= kParamIsProgramChange;
    // A control that enables the effect is not the host's bypass, whose 1
    // means the opposite: it is offered as the plain switch it is.
    return flags;
}

}  // namespace

bool describeParameter(const HostSurface& surface, int32_t index, ParameterInfo& info)
{
    const HostEntry* entry = index >= 0 ? surface.find(static_cast<uint64_t>(index)) : nullptr;
    if (entry == nullptr) return false;
    std::memset(&info, 0, sizeof info);
    info.id = static_cast<ParamID>(entry->id);
    copyUtf16(info.title, std::size(info.title), entry->name.c_str());
    copyUtf16(info.shortTitle, std::size(info.shortTitle), entry->name.c_str());
    copyUtf16(info.units, std::size(info.units), entry->unit.c_str());
    info.stepCount = entry->stepCount;
    info.defaultNormalizedValue = surface.toNormalized(*entry, entry->defaultPlain);
    info.unitId = unitOf(*entry);
    info.flags = flagsOf(*entry);
    return true;
}

}  // namespace kez::vst3
