// The host surface as CLAP hosts see it: each entry's row index is its id,
// values travel plain, in the entry's own unit, and a group is a module.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ClapInstance.h"

namespace kez::clap {

namespace {

// A host's double held to the entry's range before it becomes a float, so
// that no value, however large, is out of a float's reach; a NaN stays one.
float heldToRange(const HostEntry& entry, double value)
{
    if (value < entry.low) value = entry.low;
    if (value > entry.high) value = entry.high;
    return static_cast<float>(value);
}

void copyText(char* destination, uint32_t capacity, const std::string& text)
{
    const size_t n = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

uint32_t flagsOf(const HostEntry& entry)
{
    uint32_t flags = 0;
    if (entry.has(kEntryAutomatable)) flags |= kParamIsAutomatable;
    if (entry.has(kEntryReadOnly)) flags |= kParamIsReadOnly;
    if (entry.has(kEntryStepped)) flags |= kParamIsStepped;
    // Switches and choices take whole values only, each with its own text.
    if (entry.has(kEntryToggle) || entry.has(kEntryList)) flags |= kParamIsEnum;
    // A control that enables the effect is not the host's bypass, whose 1
    // means the opposite: it is offered as the plain switch it is.
    return flags;
}

uint32_t count(const PluginRecord* record) { return static_cast<uint32_t>(instanceOf(record).surface.entries().size()); }

bool getInfo(const PluginRecord* record, uint32_t index, ParamInfo* info)
{
    const HostSurface& surface = instanceOf(record).surface;
    const HostEntry* entry = surface.find(index);
    if (info == nullptr || entry == nullptr) return false;
    std::memset(info, 0, sizeof *info);
    info->id = entry->id;
    info->flags = flagsOf(*entry);
    std::strncpy(info->name, entry->name.c_str(), sizeof info->name - 1);
    std::strncpy(info->module, entry->group.c_str(), sizeof info->module - 1);
    info->minValue = static_cast<double>(entry->low);
    info->maxValue = static_cast<double>(entry->high);
    // Sent back as a value, it gives the very cell the plug-in starts with.
    info->defaultValue = static_cast<double>(entry->defaultPlain);
    return true;
}

bool getValue(const PluginRecord* record, Id id, double* value)
{
    const Instance& instance = instanceOf(record);
    const HostEntry* entry = instance.surface.find(id);
    if (value == nullptr || entry == nullptr) return false;
    *value = static_cast<double>(entry->role == EntryRole::Meter ? instance.plugin->meterValue(entry->index)
                                                                 : instance.plugin->plainValue(entry->index));
    return true;
}

// The text of the value the plug-in would hold for it, with its unit: a
// CLAP host has no other place to show the unit.
bool valueToText(const PluginRecord* record, Id id, double value, char* text, uint32_t capacity)
{
    const HostSurface& surface = instanceOf(record).surface;
    const HostEntry* entry = surface.find(id);
    if (text == nullptr || capacity == 0 || entry == nullptr || std::isnan(value)) return false;
    try {
        copyText(text, capacity, surface.text(*entry, surface.held(*entry, value), true));
        return true;
    } catch (...) {
        return false;
    }
}

bool textToValue(const PluginRecord* record, Id id, const char* text, double* value)
{
    const HostSurface& surface = instanceOf(record).surface;
    const HostEntry* entry = surface.find(id);
    if (text == nullptr || value == nullptr || entry == nullptr) return false;
    try {
        return surface.parse(*entry, text, *value);
    } catch (...) {
        return false;
    }
}

// The editor's edits go out here too: the host flushes when asked to while
// nothing is processed.
void flush(const PluginRecord* record, const InputEvents* in, const OutputEvents* out)
{
    Instance& instance = instanceOf(record);
    if (out != nullptr && out->tryPush != nullptr) sendEdits(instance, *out);
    if (in == nullptr || in->size == nullptr || in->get == nullptr) return;
    const uint32_t n = in->size(in);
    for (uint32_t i = 0; i < n; ++i) {
        const EventHeader* event = in->get(in, i);
        if (event != nullptr) applyEvent(instance, *event);
    }
}

}  // namespace

const ParamsExtension kParams{count, getInfo, getValue, valueToText, textToValue, flush};

// Hosts may address a change to a note, port, channel or key; the
// parameters are global, so those fields mean nothing here. A NaN is no
// value (setPlain would refuse it), so it is no change either, nor is a
// value for a read-only entry.
bool readChange(const Instance& instance, const EventHeader& event, TimedChange& change)
{
    if (event.spaceId != kCoreEventSpace || event.type != kParamValueEvent || event.size < sizeof(ParamValueEvent))
        return false;
    ParamValueEvent value;
    std::memcpy(&value, &event, sizeof value);
    const HostEntry* entry = instance.surface.find(value.paramId);
    if (entry == nullptr || entry->role != EntryRole::Control || std::isnan(value.value)) return false;
    change.frame = event.time;
    change.target = entry->index;
    change.value = heldToRange(*entry, value.value);
    change.kind = ChangeKind::Plain;
    return true;
}

void applyEvent(const Instance& instance, const EventHeader& event)
{
    TimedChange change;
    if (readChange(instance, event, change)) applyChange(*instance.plugin, change);
}

}  // namespace kez::clap
