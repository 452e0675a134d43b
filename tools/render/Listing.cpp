/*
 * Builds text listings of a plug-in: a full description with identity, parameter table and
 * programs, or just the numbered program names. The parameter ranges are found by moving the live
 * plug-in's parameters to both ends and reading what it displays, so describePlugin() changes its
 * state for a while. Table rows are collected before printing because the column widths depend on
 * all of them.
 */
#include "Listing.h"

#include <algorithm>
#include <sstream>

#include "Preset.h"
#include "PluginSetup.h"

namespace render {

namespace {

struct Row {
    std::string index, id, name, unit, range, value;
};

// The text must not be longer than width, or the unsigned subtraction wraps round and the string
// constructor throws.
std::string padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

}  // namespace

// The names vector needs an entry for each parameter, in index order; it is indexed without a
// check.
std::string describePlugin(PluginHost& plugin, const std::string& libraryPath,
                           const std::vector<ParameterName>& names)
{
    std::ostringstream out;
    char id[16];
    std::snprintf(id, sizeof id, "0x%08x", static_cast<uint32_t>(plugin.uniqueId()));
    out << "Plug-in:    " << plugin.effectName() << " by " << plugin.vendorName() << " (product "
        << plugin.productName() << ", vendor version " << plugin.vendorVersion() << ")\n"
        << "Library:    " << libraryPath << "\n"
        << "Unique id:  " << fourCharCode(plugin.uniqueId()) << " (" << id << "), version " << plugin.version()
        << "\n"
        << "Audio:      " << plugin.numInputs() << " inputs, " << plugin.numOutputs() << " outputs; state kept "
        << (plugin.keepsStateInChunks() ? "as a chunk" : "as parameter values") << "\n";

    // The headings are an ordinary first row, so they count towards the widths too.
    std::vector<Row> rows{{"#", "id", "name", "unit", "range", "value"}};
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        const float current = plugin.normalizedValue(i);
        plugin.setNormalizedValue(i, 0.0f);
        const std::string low = plugin.parameterDisplay(i);
        plugin.setNormalizedValue(i, 1.0f);
        const std::string high = plugin.parameterDisplay(i);
        // Put back before the row is built, because its last column displays the current value.
        plugin.setNormalizedValue(i, current);
        const ParameterName& name = names[static_cast<size_t>(i)];
        rows.push_back({std::to_string(i), name.id, name.name, plugin.parameterUnit(i), low + " .. " + high,
                        plugin.parameterDisplay(i)});
    }
    // Only the lengths of these strings matter: each grows to the longest text in its column, so
    // "name" followed by "Cutoff" gives 6. The value column comes last and needs no padding.
    Row width{};
    auto widen = [](std::string& w, const std::string& text) { w.resize(std::max(w.size(), text.size()), ' '); };
    for (const Row& row : rows) {
        widen(width.index, row.index);
        widen(width.id, row.id);
        widen(width.name, row.name);
        widen(width.unit, row.unit);
        widen(width.range, row.range);
    }
    out << "\nParameters (" << plugin.numParameters() << "):\n";
    for (const Row& row : rows)
        out << "  " << padded(row.index, width.index.size()) << "  " << padded(row.id, width.id.size()) << "  "
            << padded(row.name, width.name.size()) << "  " << padded(row.unit, width.unit.size()) << "  "
            << padded(row.range, width.range.size()) << "  " << row.value << "\n";

    const std::vector<std::string> programs = readProgramNames(plugin);
    const int32_t current = plugin.currentProgram();
    out << "\nPrograms (" << programs.size() << "; * = current, \"" << plugin.currentProgramName() << "\"):\n";
    for (size_t i = 0; i < programs.size(); ++i)
        out << (static_cast<int32_t>(i) == current ? "  * " : "    ") << i << "  " << programs[i] << "\n";
    return out.str();
}

std::string listPrograms(const PluginHost& plugin)
{
    std::string out;
    const std::vector<std::string> programs = readProgramNames(plugin);
    for (size_t i = 0; i < programs.size(); ++i) out += std::to_string(i) + "\t" + programs[i] + "\n";
    return out;
}

}  // namespace render
