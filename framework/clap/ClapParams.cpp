// The parameters as CLAP hosts see them: each one's row index is its id,
// and values travel plain, in the parameter's own unit. The meters follow
// them as read-only parameters, which hosts show as outputs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ClapInstance.h"

namespace kez::clap {

namespace {

bool known(const Plugin& plugin, Id id) { return id < static_cast<Id>(plugin.numParameters()); }

// Switches and choices take whole values only, each with its own text.
bool hasSteps(const Parameter& parameter)
{
    return parameter.kind == ParameterKind::Switch || parameter.kind == ParameterKind::Choice;
}

// A host's double held to the offered range before it becomes a float, so
// that no value, however large, is out of a float's reach; a NaN stays one.
float heldToRange(const Parameter& parameter, double value)
{
    const PlainRange range = parameter.plainRange();
    if (value < range.low) value = range.low;
    if (value > range.high) value = range.high;
    return static_cast<float>(value);
}

// A switch's or choice's step whose shown text is `text` ("On", "Off"), so
// that what value_to_text gives reads back.
bool stepNamed(Plugin& plugin, int32_t index, const char* text, float& plain)
{
    const Parameter& parameter = plugin.parameter(index);
    if (!hasSteps(parameter)) return false;
    const PlainRange range = parameter.plainRange();
    for (float step = range.low; step <= range.high; step += 1.0f) {
        if (plugin.parameterText(index, step) != text) continue;
        plain = step;
        return true;
    }
    return false;
}

void copyText(char* destination, uint32_t capacity, const std::string& text)
{
    const size_t n = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

uint32_t count(const PluginRecord* record)
{
    const Plugin& plugin = pluginOf(record);
    return static_cast<uint32_t>(plugin.numParameters() + plugin.numMeters());
}

void describeMeter(const Meter& meter, Id id, ParamInfo& info)
{
    info.id = id;
    info.flags = kParamIsReadOnly;
    std::strncpy(info.name, meter.name.c_str(), sizeof info.name - 1);
    info.minValue = static_cast<double>(meter.minValue);
    info.maxValue = static_cast<double>(meter.maxValue);
    info.defaultValue = static_cast<double>(meter.hold(0.0f));
}

bool getInfo(const PluginRecord* record, uint32_t index, ParamInfo* info)
{
    const Plugin& plugin = pluginOf(record);
    if (info == nullptr) return false;
    if (const int32_t meter = meterIndexOf(plugin, index); meter >= 0) {
        std::memset(info, 0, sizeof *info);
        describeMeter(plugin.meter(meter), index, *info);
        return true;
    }
    if (!known(plugin, index)) return false;
    const Parameter& parameter = plugin.parameter(static_cast<int32_t>(index));
    std::memset(info, 0, sizeof *info);
    info->id = index;
    info->flags = parameter.automatable ? kParamIsAutomatable : 0;
    if (hasSteps(parameter)) info->flags |= kParamIsStepped | kParamIsEnum;
    else if (parameter.kind == ParameterKind::Integer) info->flags |= kParamIsStepped;
    std::strncpy(info->name, parameter.name.c_str(), sizeof info->name - 1);
    const PlainRange range = parameter.plainRange();
    info->minValue = static_cast<double>(range.low);
    info->maxValue = static_cast<double>(range.high);
    // Sent back as a value, it gives the very cell the plug-in starts with.
    info->defaultValue = static_cast<double>(parameter.offeredDefault());
    return true;
}

bool getValue(const PluginRecord* record, Id id, double* value)
{
    const Plugin& plugin = pluginOf(record);
    if (value == nullptr) return false;
    if (const int32_t meter = meterIndexOf(plugin, id); meter >= 0) {
        *value = static_cast<double>(plugin.meterValue(meter));
        return true;
    }
    if (!known(plugin, id)) return false;
    *value = static_cast<double>(plugin.plainValue(static_cast<int32_t>(id)));
    return true;
}

// The VST 2.4 build's display text, and its unit after it: a CLAP host has
// no other place to show the unit.
bool valueToText(const PluginRecord* record, Id id, double value, char* text, uint32_t capacity)
{
    Plugin& plugin = pluginOf(record);
    if (text == nullptr || capacity == 0 || std::isnan(value)) return false;
    try {
        if (const int32_t index = meterIndexOf(plugin, id); index >= 0) {
            const Meter& meter = plugin.meter(index);
            copyText(text, capacity, meter.formatValue(static_cast<float>(value)) + " " + meter.unit);
            return true;
        }
        if (!known(plugin, id)) return false;
        const auto index = static_cast<int32_t>(id);
        const Parameter& parameter = plugin.parameter(index);
        // The text of the value the plug-in would store for it, as the VST 2.4
        // build shows after the host sets it: a log mapping moves a value
        // such as 2267.5 Hz a little on its way to the cell.
        const float stored = parameter.toPlain(clampUnit(parameter.toNormalized(heldToRange(parameter, value))));
        std::string shown = plugin.parameterText(index, stored);
        if (!parameter.unit.empty()) shown = shown + " " + parameter.unit;
        copyText(text, capacity, shown);
        return true;
    } catch (...) {
        return false;
    }
}

// Text entry as in the VST 2.4 build: a number in the parameter's unit
// (a unit after it is ignored), a choice's label, or a switch's shown text.
bool textToValue(const PluginRecord* record, Id id, const char* text, double* value)
{
    Plugin& plugin = pluginOf(record);
    if (text == nullptr || value == nullptr || !known(plugin, id)) return false;
    try {
        const auto index = static_cast<int32_t>(id);
        const Parameter& parameter = plugin.parameter(index);
        float plain = 0.0f;
        if (!parameter.parseText(text, plain) && !stepNamed(plugin, index, text, plain)) return false;
        *value = static_cast<double>(heldToRange(parameter, static_cast<double>(plain)));
        return true;
    } catch (...) {
        return false;
    }
}

void flush(const PluginRecord* record, const InputEvents* in, const OutputEvents*)
{
    if (in == nullptr || in->size == nullptr || in->get == nullptr) return;
    Plugin& plugin = pluginOf(record);
    const uint32_t n = in->size(in);
    for (uint32_t i = 0; i < n; ++i) {
        const EventHeader* event = in->get(in, i);
        if (event != nullptr) applyEvent(plugin, *event);
    }
}

}  // namespace

const ParamsExtension kParams{count, getInfo, getValue, valueToText, textToValue, flush};

// Hosts may address a change to a note, port, channel or key; the
// parameters are global, so those fields mean nothing here. A NaN is no
// value (setPlain would refuse it), so it is no change either.
bool readChange(const Plugin& plugin, const EventHeader& event, TimedChange& change)
{
    if (event.spaceId != kCoreEventSpace || event.type != kParamValueEvent || event.size < sizeof(ParamValueEvent))
        return false;
    ParamValueEvent value;
    std::memcpy(&value, &event, sizeof value);
    if (!known(plugin, value.paramId) || std::isnan(value.value)) return false;
    change.frame = event.time;
    change.target = static_cast<int32_t>(value.paramId);
    change.value = heldToRange(plugin.parameter(change.target), value.value);
    change.kind = ChangeKind::Plain;
    return true;
}

void applyEvent(Plugin& plugin, const EventHeader& event)
{
    TimedChange change;
    if (readChange(plugin, event, change)) applyChange(plugin, change);
}

}  // namespace kez::clap
