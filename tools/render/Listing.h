// What --list and --list-programs print.
#pragma once

#include <string>
#include <vector>

#include "Names.h"
#include "PluginHost.h"

namespace render {

// Identity, every parameter with id, name, unit, range and current text,
// and the programs with the current one marked. Reads each parameter's range
// by setting it to both ends and back, so the values are left as found.
std::string describePlugin(PluginHost& plugin, const std::string& libraryPath,
                           const std::vector<ParameterName>& names);

// "NUMBER<TAB>NAME" per line, for scripts.
std::string listPrograms(const PluginHost& plugin);

}  // namespace render
