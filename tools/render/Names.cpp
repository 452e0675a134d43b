/*
 * Finds the parameter or program a typed text means, by trying exact comparisons first and looser
 * ones only when those fail. nameParameters builds the table that findParameter searches, with ids
 * from idsFromStateChunk when they fit and from idFromName otherwise. Both searches return a
 * position in the list they were given, so that list must be in the plug-in's own index order. No
 * function here keeps state, and a failed match or an unreadable chunk is reported through the
 * return value.
 */
#include "Names.h"

#include <cctype>
#include <charconv>

namespace render {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<int32_t> wholeNumber(std::string_view text)
{
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number: "12x" stops at the x and is refused, as is a value beyond
    // 32 bits. "-1" does parse, so callers check the range themselves.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

uint32_t littleEndianWord(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

}  // namespace

std::string idFromName(std::string_view name)
{
    std::string id;
    bool pendingSeparator = false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte)) {
            // The underscore is written only when another letter or digit follows, so none leads
            // or trails: " Dist - On!" becomes "dist_on".
            if (pendingSeparator && !id.empty()) id += '_';
            pendingSeparator = false;
            id += static_cast<char>(std::tolower(byte));
        } else {
            pendingSeparator = true;
        }
    }
    return id;
}

std::optional<std::vector<std::string>> idsFromStateChunk(const std::vector<uint8_t>& chunk)
{
    if (chunk.size() < 12 || chunk[0] != 'K' || chunk[1] != 'E' || chunk[2] != 'Z' || chunk[3] != 'P')
        return std::nullopt;
    const uint32_t version = littleEndianWord(chunk, 4);
    const uint32_t count = littleEndianWord(chunk, 8);
    // A record is one length byte, the id, then the value. With version 2 and the id "cutoff" that
    // is 1 + 6 + 8 = 15 bytes, so the next record starts at 27.
    const size_t valueBytes = version >= 2 ? 8 : 4;
    std::vector<std::string> ids;
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i) {
        if (at >= chunk.size()) return std::nullopt;
        const size_t length = chunk[at];
        // A record may end exactly at the chunk's end. One that runs past it discards the ids read
        // so far, since a partial list could not be paired with the names.
        if (at + 1 + length + valueBytes > chunk.size()) return std::nullopt;
        ids.emplace_back(reinterpret_cast<const char*>(chunk.data() + at + 1), length);
        at += 1 + length + valueBytes;
    }
    return ids;
}

std::vector<ParameterName> nameParameters(const std::vector<std::string>& names,
                                          const std::optional<std::vector<std::string>>& chunkIds)
{
    const bool useChunk = chunkIds && chunkIds->size() == names.size();
    std::vector<ParameterName> parameters;
    for (size_t i = 0; i < names.size(); ++i)
        parameters.push_back({names[i], useChunk ? (*chunkIds)[i] : idFromName(names[i])});
    return parameters;
}

int32_t findParameter(const std::vector<ParameterName>& parameters, std::string_view query)
{
    const auto count = static_cast<int32_t>(parameters.size());
    for (int32_t i = 0; i < count; ++i)
        if (parameters[static_cast<size_t>(i)].id == query) return i;
    for (int32_t i = 0; i < count; ++i)
        if (equalsIgnoringCase(parameters[static_cast<size_t>(i)].name, query)) return i;
    const std::string queryId = idFromName(query);
    // A query of punctuation alone yields an empty id, which would otherwise match a name that is
    // also all punctuation.
    for (int32_t i = 0; i < count && !queryId.empty(); ++i)
        if (idFromName(parameters[static_cast<size_t>(i)].name) == queryId) return i;
    if (const auto index = wholeNumber(query); index && *index >= 0 && *index < count) return *index;
    return -1;
}

int32_t findProgram(const std::vector<std::string>& programNames, std::string_view query)
{
    const auto count = static_cast<int32_t>(programNames.size());
    for (int32_t i = 0; i < count; ++i)
        if (equalsIgnoringCase(programNames[static_cast<size_t>(i)], query)) return i;
    const std::string queryId = idFromName(query);
    for (int32_t i = 0; i < count && !queryId.empty(); ++i)
        if (idFromName(programNames[static_cast<size_t>(i)]) == queryId) return i;
    // Numbers come last, so a program that is itself called "3" wins over the program at index 3.
    if (const auto index = wholeNumber(query); index && *index >= 0 && *index < count) return *index;
    return -1;
}

}  // namespace render
