/*
 * Turns a plug-in's parameters, programs and meters into one flat list of entries, then answers
 * value and text questions about any entry in it. The constructor does all the list building; the
 * const methods afterwards read the entry they are given and reach back into the plug-in for a
 * control's mapping, a program's name or a meter's format. Each of them branches on the entry's
 * role first. Incoming numbers mostly pass through one clamp, so that the mappings work on values
 * inside the entry's range.
 */
#include "HostSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "NumberText.h"

namespace kez {

namespace {

// A choice with fewer than two labels has nothing to step through; testing that first also keeps
// the unsigned size() - 1 from wrapping on an empty list. The integer case takes the absolute
// difference because a range may be declared reversed: 10 down to -2 gives 12 steps.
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

// Toggle and list also decide how parse() reads typed text: entries with either flag are matched
// by their step texts first. An integer is only stepped, so it goes straight to the number.
uint32_t controlFlags(const Parameter& parameter)
{
    uint32_t flags = parameter.automatable ? kEntryAutomatable : 0;
    switch (parameter.kind) {
    case ParameterKind::Switch:
        flags |= kEntryToggle | kEntryStepped;
        if (parameter.enablesEffect) flags |= kEntryEnablesEffect;
        break;
    case ParameterKind::Choice:
        flags |= kEntryList | kEntryStepped;
        break;
    case ParameterKind::Integer:
        flags |= kEntryStepped;
        break;
    case ParameterKind::Continuous:
        break;
    }
    return flags;
}

// Ordered comparisons, so that a NaN becomes the lowest value.
double within(double value, double low, double high)
{
    if (value > high) return high;
    if (value >= low) return value;
    return low;
}

}  // namespace

// The order of the three sections fixes the ids. Controls go first and none is skipped, which is
// what lets controlId() return the parameter index unchanged.
HostSurface::HostSurface(const Plugin& plugin, EntryListing listing) : described(plugin)
{
    list.reserve(static_cast<size_t>(plugin.numParameters() + 1 + plugin.numMeters()));
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        const Parameter& parameter = plugin.parameter(i);
        HostEntry entry{.role = EntryRole::Control, .index = i, .name = parameter.name, .unit = parameter.unit};
        if (!parameter.group.empty()) {
            auto found = std::find(groupNames.begin(), groupNames.end(), parameter.group);
            // insert() returns an iterator into the vector as it is after growing, so the
            // subtraction below stays valid even when the names were moved. The first group found
            // gets number 1, leaving 0 for no group.
            if (found == groupNames.end()) found = groupNames.insert(groupNames.end(), parameter.group);
            entry.group = parameter.group;
            entry.groupNumber = static_cast<int32_t>(found - groupNames.begin()) + 1;
        }
        const PlainRange range = parameter.plainRange();
        entry.low = range.low;
        entry.high = range.high;
        // Sent back as a value, it gives the very cell the plug-in starts with.
        entry.defaultPlain = parameter.offeredDefault();
        entry.stepCount = stepCount(parameter);
        entry.flags = controlFlags(parameter);
        list.push_back(std::move(entry));
    }
    // One program is no choice: no selector then.
    if (listing.programSelector && plugin.numPrograms() > 1) {
        // Taken before the push, the size is the position the selector is about to get.
        programSelector = static_cast<int32_t>(list.size());
        list.push_back(HostEntry{.role = EntryRole::ProgramSelector,
                                 .name = "Program",
                                 .high = static_cast<float>(plugin.numPrograms() - 1),
                                 .stepCount = plugin.numPrograms() - 1,
                                 .flags = kEntryAutomatable | kEntryList | kEntryStepped | kEntryProgramChange});
    }
    // Set even when no meters are listed. meterId() then yields an id past the end of the list,
    // for which find() answers null.
    firstMeter = static_cast<uint32_t>(list.size());
    if (listing.meters) {
        for (int32_t m = 0; m < plugin.numMeters(); ++m) {
            const Meter& meter = plugin.meter(m);
            // Read-only alone: a meter is neither set nor automated.
            list.push_back(HostEntry{.role = EntryRole::Meter,
                                     .index = m,
                                     .name = meter.name,
                                     .unit = meter.unit,
                                     .low = meter.minValue,
                                     .high = meter.maxValue,
                                     .defaultPlain = meter.hold(0.0f),
                                     .flags = kEntryReadOnly});
        }
    }
    // Numbered last, in one pass, so that an id and its position cannot differ; find() indexes the
    // list by id.
    for (size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<uint32_t>(i);
}

double HostSurface::toNormalized(const HostEntry& entry, double plain) const
{
    switch (entry.role) {
    case EntryRole::Control: {
        const Parameter& parameter = described.parameter(entry.index);
        // Clamping comes before the cast, so a double too large for a float never reaches it. With
        // a reversed parameter the offered low end lands on 1, not 0: for 10 down to 0, plain 0
        // gives (0 - 10) / (0 - 10) = 1.
        return clampUnit(parameter.toNormalized(static_cast<float>(within(plain, entry.low, entry.high))));
    }
    case EntryRole::ProgramSelector: {
        // The usual reading of a list: program i sits at i / (count - 1).
        const double program = std::round(within(plain, entry.low, entry.high));
        return entry.stepCount < 1 ? 0.0 : program / entry.stepCount;
    }
    case EntryRole::Meter:
        break;
    }
    const double span = static_cast<double>(entry.high) - entry.low;
    // Stops a division by zero when both limits are equal; written this way round, it also catches
    // a NaN span.
    if (!(span > 0.0)) return 0.0;
    return (within(plain, entry.low, entry.high) - entry.low) / span;
}

double HostSurface::toPlain(const HostEntry& entry, double normalized) const
{
    const double unit = within(normalized, 0.0, 1.0);
    switch (entry.role) {
    case EntryRole::Control:
        return described.parameter(entry.index).toPlain(static_cast<float>(unit));
    case EntryRole::ProgramSelector: {
        // Each program owns an equal share of 0..1, and the value
        // i / (count - 1) that hosts send for program i lies in its share.
        const int32_t count = entry.stepCount + 1;
        if (!(unit > 0.0)) return 0.0;
        // With five programs, program 3 arrives as 3 / 4 = 0.75, and 0.75 * 5 = 3.75 floors back
        // to 3. An input of 1 gives 5, one past the last program, hence the cap at 4.
        const double step = std::floor(unit * count);
        return step >= count - 1 ? count - 1 : step;
    }
    case EntryRole::Meter:
        break;
    }
    return static_cast<float>(entry.low + unit * (static_cast<double>(entry.high) - entry.low));
}

// Controls take the full trip through both mappings, which is also where steps are rounded: 3.4 on
// an integer control comes back as 3.
double HostSurface::held(const HostEntry& entry, double plain) const
{
    switch (entry.role) {
    case EntryRole::Control: {
        // A log mapping moves a value such as 2267.5 Hz a little on its way
        // to the cell; this is the value the cell then gives back.
        const Parameter& parameter = described.parameter(entry.index);
        return parameter.toPlain(clampUnit(parameter.toNormalized(static_cast<float>(within(plain, entry.low, entry.high)))));
    }
    case EntryRole::ProgramSelector:
        return std::round(within(plain, entry.low, entry.high));
    case EntryRole::Meter:
        break;
    }
    return static_cast<float>(within(plain, entry.low, entry.high));
}

std::string HostSurface::text(const HostEntry& entry, double plain, bool withUnit) const
{
    std::string shown;
    switch (entry.role) {
    case EntryRole::Control:
        shown = described.parameterText(entry.index, static_cast<float>(plain));
        break;
    case EntryRole::ProgramSelector:
        // Rounded, then clamped, then cast: a NaN or an index beyond the last program still ends
        // on an existing one. Returning here skips the unit.
        return described.program(static_cast<int32_t>(within(std::round(plain), entry.low, entry.high))).name;
    case EntryRole::Meter:
        shown = described.meter(entry.index).formatValue(static_cast<float>(plain));
        break;
    }
    if (withUnit && !entry.unit.empty()) shown += " " + entry.unit;
    return shown;
}

// Writes `plain` only on the paths that return true.
bool HostSurface::parse(const HostEntry& entry, const char* typed, double& plain) const
{
    if (typed == nullptr) return false;
    // A step's own text first: "On" is a switch's value, and a label may
    // start with a digit.
    if (entry.has(kEntryToggle) || entry.has(kEntryList)) {
        // The comparison is exact, case included, and the first match wins, so of two equal labels
        // the lower step is chosen. The upper bound is inclusive: a switch has stepCount 1 and
        // tries both 0 and 1.
        for (int32_t step = 0; step <= entry.stepCount; ++step) {
            const double value = entry.low + step;
            if (text(entry, value, false) != typed && text(entry, value, true) != typed) continue;
            plain = value;
            return true;
        }
        // A choice and a program are chosen by their labels only.
        if (entry.has(kEntryList)) return false;
    }
    const std::optional<double> number = parseNumber(typed);
    // strtod accepts "nan" as a number, and within() would quietly turn it into the lowest value.
    // An infinity is let through and clamped to a limit.
    if (!number || std::isnan(*number)) return false;
    // Not rounded to a step: "3.4" on an integer entry yields 3.4, and held() gives the 3 it
    // becomes.
    plain = within(*number, entry.low, entry.high);
    return true;
}

}  // namespace kez
