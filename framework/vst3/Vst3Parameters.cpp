#include "Vst3Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Vst3Text.h"

namespace kez::vst3 {

namespace {

constexpr const char* kProgramParameterTitle = "Program";

ParamID firstMeterId(const Plugin& plugin)
{
    return static_cast<ParamID>(plugin.numParameters() + (hasProgramParameter(plugin) ? 1 : 0));
}

}  // namespace

bool hasProgramParameter(const Plugin& plugin) { return plugin.numPrograms() > 1; }

ParamID programParameterId(const Plugin& plugin) { return static_cast<ParamID>(plugin.numParameters()); }

int32_t hostParameterCount(const Plugin& plugin)
{
    return static_cast<int32_t>(firstMeterId(plugin)) + plugin.numMeters();
}

bool isPluginParameter(const Plugin& plugin, ParamID id) { return id < static_cast<ParamID>(plugin.numParameters()); }

bool isProgramParameter(const Plugin& plugin, ParamID id)
{
    return hasProgramParameter(plugin) && id == programParameterId(plugin);
}

ParamID meterParameterId(const Plugin& plugin, int32_t meter)
{
    return firstMeterId(plugin) + static_cast<ParamID>(meter);
}

int32_t meterIndex(const Plugin& plugin, ParamID id)
{
    const ParamID first = firstMeterId(plugin);
    if (id < first || id - first >= static_cast<ParamID>(plugin.numMeters())) return -1;
    return static_cast<int32_t>(id - first);
}

ParamValue meterNormalized(const Meter& meter, float value)
{
    const double span = static_cast<double>(meter.maxValue) - meter.minValue;
    if (!(span > 0.0)) return 0.0;
    return std::min((static_cast<double>(meter.hold(value)) - meter.minValue) / span, 1.0);
}

float meterPlain(const Meter& meter, ParamValue normalized)
{
    const double unit = std::isnan(normalized) ? 0.0 : std::clamp(normalized, 0.0, 1.0);
    const double span = static_cast<double>(meter.maxValue) - meter.minValue;
    return meter.hold(static_cast<float>(meter.minValue + unit * span));
}

int32_t stepCount(const Parameter& parameter)
{
    switch (parameter.kind) {
    case ParameterKind::Switch:
        return 1;
    case ParameterKind::Choice:
        return parameter.choices.size() < 2 ? 0 : static_cast<int32_t>(parameter.choices.size() - 1);
    case ParameterKind::Integer:
        return static_cast<int32_t>(std::lround(std::fabs(parameter.maxValue - parameter.minValue)));
    case ParameterKind::Continuous:
        break;
    }
    return 0;
}

// The usual reading of a list: each program owns an equal share of 0..1, and
// the value i / (count - 1) that hosts send for program i lies in its share.
int32_t programIndex(const Plugin& plugin, ParamValue normalized)
{
    const int32_t count = plugin.numPrograms();
    if (count < 1 || !(normalized > 0.0)) return 0;
    const double step = std::floor(normalized * count);
    return step >= count - 1 ? count - 1 : static_cast<int32_t>(step);
}

ParamValue programNormalized(const Plugin& plugin, int32_t index)
{
    const int32_t steps = plugin.numPrograms() - 1;
    if (steps < 1 || index <= 0) return 0.0;
    if (index >= steps) return 1.0;
    return static_cast<double>(index) / steps;
}

bool describeParameter(const Plugin& plugin, int32_t index, ParameterInfo& info)
{
    if (index < 0 || index >= hostParameterCount(plugin)) return false;
    std::memset(&info, 0, sizeof info);
    info.id = static_cast<ParamID>(index);
    info.unitId = kRootUnitId;
    if (index < plugin.numParameters()) {
        const Parameter& parameter = plugin.parameter(index);
        copyUtf16(info.title, std::size(info.title), parameter.name.c_str());
        copyUtf16(info.shortTitle, std::size(info.shortTitle), parameter.name.c_str());
        copyUtf16(info.units, std::size(info.units), parameter.unit.c_str());
        info.stepCount = stepCount(parameter);
        // What the value cell starts at when the plug-in is built.
        info.defaultNormalizedValue = parameter.toNormalized(parameter.defaultValue);
        info.flags = parameter.automatable ? kParamCanAutomate : 0;
        return true;
    }
    if (isProgramParameter(plugin, info.id)) {
        // Its unit is the root, whose program list its steps choose from.
        copyUtf16(info.title, std::size(info.title), kProgramParameterTitle);
        copyUtf16(info.shortTitle, std::size(info.shortTitle), kProgramParameterTitle);
        info.stepCount = plugin.numPrograms() - 1;
        info.defaultNormalizedValue = 0.0;
        info.flags = kParamCanAutomate | kParamIsList | kParamIsProgramChange;
        return true;
    }
    // Read-only alone: a meter is neither set nor automated.
    const Meter& meter = plugin.meter(meterIndex(plugin, info.id));
    copyUtf16(info.title, std::size(info.title), meter.name.c_str());
    copyUtf16(info.shortTitle, std::size(info.shortTitle), meter.name.c_str());
    copyUtf16(info.units, std::size(info.units), meter.unit.c_str());
    info.stepCount = 0;
    info.defaultNormalizedValue = meterNormalized(meter, meter.hold(0.0f));
    info.flags = kParamIsReadOnly;
    return true;
}

}  // namespace kez::vst3
