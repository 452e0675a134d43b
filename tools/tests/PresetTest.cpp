/*
 * Pins down the byte layout that encodeProgramFile writes and the way decodeProgramFile reads it
 * back or refuses it. Sample programs are encoded, and fields are then read at fixed offsets
 * without the decoder, so a mistake made alike in both directions still shows. Damaged input comes
 * from patching or shortening good encodings, or from no bytes at all, and must end in a
 * PresetError whose text names the cause. The tests share no state and can run in any order.
 */
#include "Preset.h"

#include <gtest/gtest.h>

namespace render {
namespace {

// Leaves `opaque` at its default, which has to be true for the "FPCh" checks to hold. The 11 chunk
// bytes include zeros and 0xff, so handling them as text or as signed characters would show up.
ProgramFile opaqueProgram()
{
    ProgramFile program;
    program.pluginId = 0x47773772;
    program.pluginVersion = 1001;
    program.numParams = 12;
    program.name = "Phat Bus";
    program.chunk = {'K', 'E', 'Z', 'P', 2, 0, 0, 0, 0xff, 0x00, 0x7f};
    return program;
}

// The bytes are widened before the shift because a uint8_t promotes to a signed int, which 0xff <<
// 24 would overflow. The caller must make sure that at + 3 is inside the vector.
uint32_t bigEndianAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

TEST(Preset, OpaqueProgramHasTheStandardHeaderInBigEndian)
{
    const std::vector<uint8_t> bytes = encodeProgramFile(opaqueProgram());
    ASSERT_EQ(bytes.size(), 56u + 4u + 11u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CcnK");
    // The size field leaves out the magic and itself, 8 bytes together: 71 - 8 = 63 here.
    EXPECT_EQ(bigEndianAt(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "FPCh");
    EXPECT_EQ(bigEndianAt(bytes, 12), 1u);
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "Gw7r");
    EXPECT_EQ(bigEndianAt(bytes, 20), 1001u);
    EXPECT_EQ(bigEndianAt(bytes, 24), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[28])), "Phat Bus");
    for (size_t i = 28 + 8; i < 56; ++i) EXPECT_EQ(bytes[i], 0) << "name padding at " << i;
    EXPECT_EQ(bigEndianAt(bytes, 56), 11u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 60, bytes.end()), opaqueProgram().chunk);
}

TEST(Preset, RoundTripsBothKinds)
{
    const ProgramFile opaque = opaqueProgram();
    const ProgramFile back = decodeProgramFile(encodeProgramFile(opaque));
    EXPECT_TRUE(back.opaque);
    EXPECT_EQ(back.pluginId, opaque.pluginId);
    EXPECT_EQ(back.pluginVersion, opaque.pluginVersion);
    EXPECT_EQ(back.numParams, opaque.numParams);
    EXPECT_EQ(back.name, opaque.name);
    EXPECT_EQ(back.chunk, opaque.chunk);

    ProgramFile values;
    values.opaque = false;
    values.pluginId = -2;  // ids use all 32 bits
    values.numParams = 3;
    values.parameters = {0.0f, 0.25f, 1.0f};
    const std::vector<uint8_t> bytes = encodeProgramFile(values);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "FxCk");
    // Parameter values follow the 56-byte header directly, with no size field between, so offset
    // 60 is the second value.
    EXPECT_EQ(bigEndianAt(bytes, 56 + 4), 0x3e800000u);  // 0.25f, big-endian
    const ProgramFile decoded = decodeProgramFile(bytes);
    EXPECT_FALSE(decoded.opaque);
    EXPECT_EQ(decoded.pluginId, -2);
    EXPECT_EQ(decoded.parameters, values.parameters);
}

TEST(Preset, LongNamesAreCutToTheFieldAndKeepTheirTerminator)
{
    ProgramFile program = opaqueProgram();
    program.name = std::string(40, 'x');
    const std::vector<uint8_t> bytes = encodeProgramFile(program);
    // The name field covers bytes 28 to 55, so 27 of the 40 characters fit before the zero in its
    // last byte.
    EXPECT_EQ(bytes[28 + 27], 0);
    EXPECT_EQ(decodeProgramFile(bytes).name, std::string(27, 'x'));
}

TEST(Preset, RefusesDamagedFilesWithTheReason)
{
    const std::vector<uint8_t> good = encodeProgramFile(opaqueProgram());
    ProgramFile values;
    values.opaque = false;
    values.numParams = 2;
    values.parameters = {0.5f, 0.5f};
    const std::vector<uint8_t> goodValues = encodeProgramFile(values);

    // Both helpers take the bytes by value, so the good encodings stay intact for the next case.
    // The replacement must fit inside the vector, as nothing grows it.
    auto edited = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> replacement) {
        std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
        return bytes;
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The sizes are chosen to get past earlier checks and hit the one meant. A byteSize of 256
    // plus the 8 uncounted bytes announces 264. Cut to 56 bytes, the file gets byteSize 48, which
    // agrees with its length, so only the chunk size is missing. Likewise 55 + 8 = 63 matches the
    // cut values file, one byte short of 56 + 2 * 4 = 64.
    const Case cases[] = {
        {"empty file", {}, "CcnK"},
        {"other container", edited(good, 0, {'R', 'I', 'F', 'F'}), "CcnK"},
        {"bank file", edited(good, 8, {'F', 'B', 'C', 'h'}), "bank"},
        {"unknown kind", edited(good, 8, {'A', 'B', 'C', 'D'}), "ABCD"},
        {"header cut", cut(good, 40), "truncated"},
        {"byteSize beyond the file", edited(good, 4, {0, 0, 1, 0}), "announces 264"},
        {"byteSize inside the header", edited(good, 4, {0, 0, 0, 10}), "less than the header"},
        {"chunk size missing", edited(cut(good, 56), 4, {0, 0, 0, 48}), "chunk size is missing"},
        {"chunk longer than the file", edited(good, 56, {0, 0, 0, 12}), "chunk claims 12"},
        {"huge chunk size", edited(good, 56, {0xff, 0xff, 0xff, 0xff}), "chunk claims 4294967295"},
        {"last value cut", edited(cut(goodValues, 63), 4, {0, 0, 0, 55}), "2 parameter values need 64"},
        {"negative count", edited(goodValues, 24, {0xff, 0xff, 0xff, 0xff}), "negative"},
    };
    for (const Case& c : cases) {
        try {
            decodeProgramFile(c.bytes);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const PresetError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

TEST(Preset, FourCharacterCodes)
{
    EXPECT_EQ(fourCharCode(0x47773772), "Gw7r");
    // A code whose bytes are not printable is shown in hexadecimal instead.
    EXPECT_EQ(fourCharCode(0x00000001), "0x00000001");
}

}  // namespace
}  // namespace render
