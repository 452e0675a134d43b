/*
 * Carries out the preset, program and parameter requests on a loaded PluginHost, and turns
 * refusals into SetupError messages that name the plug-in. The names come first:
 * readParameterNames supplies the table that applySetting searches, while selectProgram reads the
 * program names afresh. loadPreset writes into whichever program is current, so selecting another
 * program afterwards leaves the loaded one behind. savePreset reads the current program back, so
 * it has to follow the changes it should contain.
 */
#include "PluginSetup.h"

#include "Preset.h"
#include "TempFile.h"

namespace render {

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string pluginIdentity(const PluginHost& plugin)
{
    return plugin.effectName() + " (id " + quoted(fourCharCode(plugin.uniqueId())) + ")";
}

}  // namespace

std::vector<ParameterName> readParameterNames(const PluginHost& plugin)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < plugin.numParameters(); ++i) names.push_back(plugin.parameterName(i));
    std::optional<std::vector<std::string>> ids;
    // Asks for the whole bank's chunk. If the plug-in keeps none, or the chunk has another layout,
    // ids stays empty and nameParameters makes them from the names.
    if (plugin.keepsStateInChunks()) ids = idsFromStateChunk(plugin.stateChunk(false));
    return nameParameters(names, ids);
}

std::vector<std::string> readProgramNames(const PluginHost& plugin)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < plugin.numPrograms(); ++i) names.push_back(plugin.programName(i));
    return names;
}

void loadPreset(PluginHost& plugin, const std::string& path)
{
    ProgramFile program;
    try {
        program = decodeProgramFile(readFileBytes(path));
    } catch (const PresetError& error) {
        throw SetupError("preset " + path + ": " + error.what());
    }
    // Checked before the plug-in is touched, because another plug-in's values or chunk would have
    // no meaning here.
    if (program.pluginId != plugin.uniqueId())
        throw SetupError("preset " + path + " belongs to the plug-in with id " +
                         quoted(fourCharCode(program.pluginId)) + ", not to " + pluginIdentity(plugin));
    if (program.opaque) {
        if (!plugin.keepsStateInChunks())
            throw SetupError("preset " + path + " holds a state chunk, but " + plugin.effectName() +
                             " does not accept chunks");
        if (!plugin.restoreStateChunk(program.chunk, true))
            throw SetupError("preset " + path + ": " + plugin.effectName() + " rejected the state it holds");
    } else {
        // The two counts may differ: a file with 10 values for a plug-in with 12 parameters sets
        // the first 10 and leaves the last two as they were.
        const int32_t count = std::min(program.numParams, plugin.numParameters());
        for (int32_t i = 0; i < count; ++i) plugin.setNormalizedValue(i, program.parameters[static_cast<size_t>(i)]);
    }
    // Comes last, so a refused preset does not rename the program.
    plugin.renameCurrentProgram(program.name);
}

void selectProgram(PluginHost& plugin, const std::string& query)
{
    const std::vector<std::string> names = readProgramNames(plugin);
    const int32_t index = findProgram(names, query);
    if (index < 0) {
        std::string known;
        // Lists numbers as well as names, since findProgram accepts either, for example "0 'Init',
        // 1 'Bass'".
        for (size_t i = 0; i < names.size(); ++i)
            known += (i > 0 ? ", " : "") + std::to_string(i) + " " + quoted(names[i]);
        throw SetupError("unknown program " + quoted(query) + "; " + plugin.effectName() + " has " + known);
    }
    plugin.selectProgram(index);
}

void applySetting(PluginHost& plugin, const std::vector<ParameterName>& names, const ParameterSetting& setting)
{
    // The position in names is used directly as the plug-in's parameter index, so the table must
    // come from the same plug-in in unchanged order.
    const int32_t index = findParameter(names, setting.parameter);
    if (index < 0) {
        std::string known;
        for (size_t i = 0; i < names.size(); ++i) known += (i > 0 ? ", " : "") + names[i].id;
        throw SetupError("unknown parameter " + quoted(setting.parameter) + "; " + plugin.effectName() +
                         " has " + known);
    }
    const ParameterName& name = names[static_cast<size_t>(index)];
    // The text goes over as typed; the plug-in itself converts it from the parameter's unit and
    // decides whether it is acceptable.
    if (!plugin.enterValue(index, setting.value))
        throw SetupError(plugin.effectName() + " rejected the value " + quoted(setting.value) + " for " +
                         name.id + " (" + name.name + ")");
}

void savePreset(const PluginHost& plugin, const std::string& path)
{
    ProgramFile program;
    program.pluginId = plugin.uniqueId();
    program.pluginVersion = plugin.version();
    program.numParams = plugin.numParameters();
    program.name = plugin.currentProgramName();
    program.opaque = plugin.keepsStateInChunks();
    if (program.opaque) {
        program.chunk = plugin.stateChunk(true);
        // Thrown before anything is written, so an existing file at that path is left alone.
        if (program.chunk.empty()) throw SetupError(plugin.effectName() + " handed over an empty state chunk");
    } else {
        for (int32_t i = 0; i < plugin.numParameters(); ++i) program.parameters.push_back(plugin.normalizedValue(i));
    }
    writeFileBytes(path, encodeProgramFile(program));
}

}  // namespace render
