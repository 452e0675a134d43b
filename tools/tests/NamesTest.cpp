/*
 * Checks how parameters get their ids and how a user's text finds a parameter or program. Ids come
 * from the plug-in's state chunk when it can be read and fits the parameter count, otherwise from
 * the display names. The chunks are built here byte by byte, so that they can also be damaged on
 * purpose.
 */
#include "Names.h"

#include <gtest/gtest.h>

namespace render {
namespace {

// A chunk in the layout our framework writes: "KEZP", version, count, then
// per parameter a length byte, the id and its values.
std::vector<uint8_t> stateChunk(uint32_t version, const std::vector<std::string>& ids)
{
    std::vector<uint8_t> bytes{'K', 'E', 'Z', 'P'};
    auto word = [&](uint32_t value) {
        // Lowest byte first, whatever the machine's own order.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    word(version);
    word(static_cast<uint32_t>(ids.size()));
    for (const std::string& id : ids) {
        bytes.push_back(static_cast<uint8_t>(id.size()));
        bytes.insert(bytes.end(), id.begin(), id.end());
        word(0x3f800000);
        // Records of version 2 carry two values, older ones a single one; a reader that mixes them
        // up loses its place at the next id.
        if (version >= 2) word(0x3f800000);
    }
    word(0);
    return bytes;
}

TEST(Names, IdsFromNames)
{
    // Each run of other characters becomes one underscore, and none is left at the ends. The bytes
    // of a non-ASCII letter count as such a run, so "Über" loses its first letter.
    const std::pair<const char*, const char*> cases[] = {
        {"Dist On", "dist_on"},   {"Phat Mode", "phat_mode"}, {"  Gain (dB) ", "gain_db"},
        {"LFO-2 Rate", "lfo_2_rate"}, {"", ""},               {"Über", "ber"},
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(idFromName(name), id) << name;
}

TEST(Names, ChunkIdsForBothRecordLayouts)
{
    const std::vector<std::string> ids{"volume", "phat", "dist_on"};
    EXPECT_EQ(idsFromStateChunk(stateChunk(2, ids)), ids);
    EXPECT_EQ(idsFromStateChunk(stateChunk(1, ids)), ids);
}

TEST(Names, ForeignOrDamagedChunksGiveNoIds)
{
    std::vector<uint8_t> foreign = stateChunk(2, {"volume"});
    foreign[0] = 'X';
    EXPECT_FALSE(idsFromStateChunk(foreign));
    std::vector<uint8_t> cut = stateChunk(2, {"volume", "phat"});
    // The last 9 bytes are the closing word and 5 of the 8 value bytes of "phat".
    cut.resize(cut.size() - 9);  // into the second record
    EXPECT_FALSE(idsFromStateChunk(cut));
    // Ends right after the magic, before the version and count.
    EXPECT_FALSE(idsFromStateChunk({'K', 'E', 'Z', 'P'}));
}

TEST(Names, ChunkIdsAreUsedOnlyWhenTheyMatchTheParameterCount)
{
    const std::vector<std::string> names{"Volume", "Phat Mode"};
    EXPECT_EQ(nameParameters(names, std::vector<std::string>{"volume", "phat"})[1].id, "phat");
    // One id for two names cannot be assigned, so the id is made from the name instead.
    EXPECT_EQ(nameParameters(names, std::vector<std::string>{"volume"})[1].id, "phat_mode");
    EXPECT_EQ(nameParameters(names, std::nullopt)[1].id, "phat_mode");
}

TEST(Names, FindParameter)
{
    const std::vector<ParameterName> parameters{
        {"Volume", "volume"}, {"Phat Mode", "phat"}, {"Dist On", "dist_on"}, {"3", "three"}};
    // "phat_mode" is found although the chunk's id is "phat", because it is the id form of the
    // display name. "0" is no name or id and counts as an index; "4" is one past the last. A mere
    // beginning such as "vol" finds nothing.
    const std::pair<const char*, int32_t> cases[] = {
        {"phat", 1},      {"Phat Mode", 1}, {"PHAT MODE", 1}, {"phat_mode", 1}, {"dist on", 2},
        {"dist_on", 2},   {"0", 0},         {"3", 3},         {"4", -1},        {"-1", -1},
        {"wobble", -1},   {"", -1},         {"vol", -1},
    };
    for (const auto& [query, index] : cases) EXPECT_EQ(findParameter(parameters, query), index) << query;
}

TEST(Names, FindProgram)
{
    const std::vector<std::string> programs{"Clean", "Drum Crush", "Dark Ritual"};
    // Numbers count from zero, so "2" is the third program and "3" is out of range. Part of a name
    // is not enough.
    const std::pair<const char*, int32_t> cases[] = {
        {"Clean", 0}, {"drum crush", 1}, {"dark_ritual", 2}, {"2", 2}, {"3", -1}, {"Ritual", -1}, {"", -1},
    };
    for (const auto& [query, index] : cases) EXPECT_EQ(findProgram(programs, query), index) << query;
}

}  // namespace
}  // namespace render
