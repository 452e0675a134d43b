// Matching what a user types to a parameter or a program of the plug-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct ParameterName {
    std::string name;  // as the plug-in reports it ("Dist On")
    std::string id;    // a key that works on the command line ("dist_on")
};

// "Dist On" -> "dist_on": lower case, runs of anything but letters and digits
// become one underscore.
std::string idFromName(std::string_view name);

// VST 2.4 offers parameter names only. Plug-ins built on our framework keep
// their real ids in their state chunk ("KEZP", records in parameter order), so
// those are read from there; nothing is returned for any other chunk.
std::optional<std::vector<std::string>> idsFromStateChunk(const std::vector<uint8_t>& chunk);

// Pairs names with ids: the chunk's ids when there are exactly as many,
// otherwise ids made from the names.
std::vector<ParameterName> nameParameters(const std::vector<std::string>& names,
                                          const std::optional<std::vector<std::string>>& chunkIds);

// Accepts, in this order: the id, the display name in any case, the name
// made into an id, or the index as a number. Returns -1 when nothing matches.
int32_t findParameter(const std::vector<ParameterName>& parameters, std::string_view query);

// Accepts the program number or its name in any case, with blanks or
// underscores. Returns -1 when nothing matches.
int32_t findProgram(const std::vector<std::string>& programNames, std::string_view query);

}  // namespace render
