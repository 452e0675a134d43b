// Bringing the plug-in into the state that the command line asks for, and
// saving that state as a program file.
#pragma once

#include <string>
#include <vector>

#include "Names.h"
#include "Options.h"
#include "PluginHost.h"

namespace render {

struct SetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<ParameterName> readParameterNames(const PluginHost& plugin);
std::vector<std::string> readProgramNames(const PluginHost& plugin);

// Each throws SetupError saying what was refused and what would be accepted.
void loadPreset(PluginHost& plugin, const std::string& path);
void selectProgram(PluginHost& plugin, const std::string& query);
void applySetting(PluginHost& plugin, const std::vector<ParameterName>& names, const ParameterSetting& setting);

// The current program: the opaque chunk when the plug-in keeps its state in
// chunks, otherwise every normalized parameter value.
void savePreset(const PluginHost& plugin, const std::string& path);

}  // namespace render
