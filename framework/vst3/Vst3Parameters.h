// How a plug-in's parameters and programs appear to a VST 3 host: each
// parameter under its index as id, and, when there are programs to choose
// from, one program-change parameter after them whose steps are the
// programs. Normalized values are the framework's own.
#pragma once

#include "../Plugin.h"
#include "Vst3Records.h"

namespace kez::vst3 {

bool hasProgramParameter(const Plugin& plugin);
ParamID programParameterId(const Plugin& plugin);
int32_t hostParameterCount(const Plugin& plugin);
bool isPluginParameter(const Plugin& plugin, ParamID id);
bool isProgramParameter(const Plugin& plugin, ParamID id);

// Number of steps between the parameter's lowest and highest value, 0 for a
// continuous one.
int32_t stepCount(const Parameter& parameter);

// The program a normalized value of the program parameter selects, and back.
int32_t programIndex(const Plugin& plugin, ParamValue normalized);
ParamValue programNormalized(const Plugin& plugin, int32_t index);

// False for an index beyond the host's parameter list.
bool describeParameter(const Plugin& plugin, int32_t index, ParameterInfo& info);

}  // namespace kez::vst3
