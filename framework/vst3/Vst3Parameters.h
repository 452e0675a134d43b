// How a plug-in's parameters, programs and meters appear to a VST 3 host:
// each parameter under its index as id; when there are programs to choose
// from, one program-change parameter after them whose steps are the
// programs of the root unit's one program list; then one read-only
// parameter per meter. Hosts keep the ids in sessions, so the meters come
// after everything that was there before them and move no id. Normalized
// values are the framework's own.
#pragma once

#include "../Plugin.h"
#include "Vst3Records.h"

namespace kez::vst3 {

// The id of the plug-in's parameter `index`, and back (isPluginParameter
// tells which ids are such).
inline constexpr ParamID parameterId(int32_t index) { return static_cast<ParamID>(index); }
inline constexpr int32_t parameterIndex(ParamID id) { return static_cast<int32_t>(id); }

bool hasProgramParameter(const Plugin& plugin);
ParamID programParameterId(const Plugin& plugin);
int32_t hostParameterCount(const Plugin& plugin);
bool isPluginParameter(const Plugin& plugin, ParamID id);
bool isProgramParameter(const Plugin& plugin, ParamID id);

// The id of the root unit's program list, which holds the factory programs.
inline constexpr int32_t kProgramListId = 1;

ParamID meterParameterId(const Plugin& plugin, int32_t meter);
// The meter a parameter reports, or -1 when it reports none.
int32_t meterIndex(const Plugin& plugin, ParamID id);
// A meter's value over its range as 0..1, and back; a NaN reads as the
// minimum.
ParamValue meterNormalized(const Meter& meter, float value);
float meterPlain(const Meter& meter, ParamValue normalized);

// Number of steps between the parameter's lowest and highest value, 0 for a
// continuous one.
int32_t stepCount(const Parameter& parameter);

// The program a normalized value of the program parameter selects, and back.
int32_t programIndex(const Plugin& plugin, ParamValue normalized);
ParamValue programNormalized(const Plugin& plugin, int32_t index);

// False for an index beyond the host's parameter list.
bool describeParameter(const Plugin& plugin, int32_t index, ParameterInfo& info);

}  // namespace kez::vst3
