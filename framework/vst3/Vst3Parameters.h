// How the host surface appears to a VST 3 host: every entry under its id,
// the program selector's steps being the programs of the root unit's one
// program list, each group a unit under the root.
#pragma once

#include "../HostSurface.h"
#include "Vst3Records.h"

namespace kez::vst3 {

// VST 3 hosts list the program selector and the meters among the parameters.
inline constexpr EntryListing kListing{.programSelector = true, .meters = true};

// The id of the root unit's program list, which holds the factory programs.
inline constexpr int32_t kProgramListId = 1;

// The unit an entry belongs to: its group's, or the root.
inline int32_t unitOf(const HostEntry& entry) { return entry.groupNumber; }

// False for an index beyond the host's parameter list.
bool describeParameter(const HostSurface& surface, int32_t index, ParameterInfo& info);

}  // namespace kez::vst3
