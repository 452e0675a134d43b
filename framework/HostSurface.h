// What a host sees of a plug-in, decided once for every format: the list of
// host-visible entries (the controls, the program selector, the meters as
// read-only entries), each with its id, range, default, steps, flags and
// group, and the one text rule both ways. An adapter only translates these
// entries into its host's records; it never decides an id, a flag or what a
// text means.
//
// Ids are positions in the list, and the list only ever grows at its end:
// the controls in parameter order, then the program selector where the host
// lists one among its parameters, then the meters where the host shows them.
// Hosts keep ids in their sessions, so nothing here may move one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Plugin.h"

namespace kez {

enum class EntryRole : uint8_t {
    Control,
    ProgramSelector,
    Meter,
};

// What a host may do with an entry and how it should show it.
inline constexpr uint32_t kEntryAutomatable = 1u << 0;
inline constexpr uint32_t kEntryReadOnly = 1u << 1;
// Two states, off and on.
inline constexpr uint32_t kEntryToggle = 1u << 2;
// A list of labels: a choice, or the programs.
inline constexpr uint32_t kEntryList = 1u << 3;
// Whole steps only.
inline constexpr uint32_t kEntryStepped = 1u << 4;
// The control's 0 passes the input through and its 1 lets the effect work:
// the opposite of a host's "bypassed", so never offered as one.
inline constexpr uint32_t kEntryEnablesEffect = 1u << 5;
inline constexpr uint32_t kEntryProgramChange = 1u << 6;

// Which kinds of entry a host lists among its parameters, besides the
// controls. A host that lists no program selector chooses programs its own
// way; a host that has no read-only parameters shows meters elsewhere.
struct EntryListing {
    bool programSelector = false;
    bool meters = false;
};

struct HostEntry {
    EntryRole role = EntryRole::Control;
    // The parameter's or meter's index; 0 for the program selector.
    int32_t index = 0;
    uint32_t id = 0;
    std::string name{};
    std::string unit{};
    // The group's name, and its place among the groups counted from 1; 0 and
    // "" for an entry in no group. The program selector belongs to none.
    std::string group{};
    int32_t groupNumber = 0;
    // The plain values offered, lowest first, and the one an instance starts
    // at (a meter's before its first reading).
    float low = 0.0f;
    float high = 1.0f;
    float defaultPlain = 0.0f;
    // Steps between low and high; 0 for a continuous entry.
    int32_t stepCount = 0;
    uint32_t flags = 0;

    bool has(uint32_t flag) const { return (flags & flag) != 0; }
};

class HostSurface {
public:
    // Built when an instance is made, off the audio thread; the plug-in must
    // outlive it. Throws std::bad_alloc.
    HostSurface(const Plugin& plugin, EntryListing listing);
    HostSurface(const HostSurface&) = delete;
    HostSurface& operator=(const HostSurface&) = delete;

    std::span<const HostEntry> entries() const { return list; }
    // Null for an id the host made up.
    const HostEntry* find(uint64_t id) const { return id < list.size() ? &list[static_cast<size_t>(id)] : nullptr; }
    // The groups in the order their first control appears.
    const std::vector<std::string>& groups() const { return groupNames; }

    uint32_t controlId(int32_t parameter) const { return static_cast<uint32_t>(parameter); }
    bool hasProgramSelector() const { return programSelector >= 0; }
    // Null where the host lists none.
    const HostEntry* programSelectorEntry() const
    {
        return programSelector >= 0 ? &list[static_cast<size_t>(programSelector)] : nullptr;
    }
    // Only where meters are listed.
    uint32_t meterId(int32_t meter) const { return firstMeter + static_cast<uint32_t>(meter); }

    // The value 0..1 a host moves for `plain`, and back. The controls use the
    // parameter's own mapping; programs share 0..1 in equal steps; meters
    // are linear over their range. Allocate nothing: the audio thread uses
    // them. A NaN reads as the lowest value.
    double toNormalized(const HostEntry& entry, double plain) const;
    double toPlain(const HostEntry& entry, double normalized) const;
    // The plain value the plug-in holds after a host sets `plain`: held to
    // the range and rounded to a step, a control's as its value cell keeps it.
    double held(const HostEntry& entry, double plain) const;

    // The text of an entry's value, in the host's numeric locale, with the
    // unit after it where `withUnit` and the entry has one. May allocate.
    std::string text(const HostEntry& entry, double plain, bool withUnit) const;
    // What typed text stands for: a number, with or without the unit after
    // it, with the locale's decimal point or a "."; or any step's own text
    // ("On", a choice's label, a program's name). The answer is held within
    // the range. False, leaving `plain` alone, when the text names nothing.
    bool parse(const HostEntry& entry, const char* text, double& plain) const;

    const Plugin& plugin() const { return described; }

private:
    const Plugin& described;
    std::vector<HostEntry> list;
    std::vector<std::string> groupNames;
    int32_t programSelector = -1;
    uint32_t firstMeter = 0;
};

}  // namespace kez
