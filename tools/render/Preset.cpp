/*
 * Converts between a ProgramFile and the bytes of a VST program file, which holds either an opaque
 * chunk or a list of floats after a fixed header. Numbers are stored high byte first, written by
 * putWord and read by word. Encoding appends field after field and fills in the size at the end.
 * Decoding checks each announced size against the bytes present before it reads that far, and
 * throws PresetError otherwise. fourCharCode makes the ids readable for messages.
 */
#include "Preset.h"

#include <cstring>

namespace render {

namespace {

// Seven words of 4 bytes and the name field of 28 make 56, which is where the chunk size or the
// first float begins.
constexpr size_t kHeaderSize = 56;
constexpr size_t kNameField = 28;
constexpr int32_t kFormatVersion = 1;

// Four-character codes are stored first character first, which is the
// big-endian order of their integer value.
constexpr uint32_t code(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}
constexpr uint32_t kContainer = code("CcnK");
constexpr uint32_t kOpaqueProgram = code("FPCh");
constexpr uint32_t kParameterProgram = code("FxCk");
constexpr uint32_t kOpaqueBank = code("FBCh");
constexpr uint32_t kParameterBank = code("FxBk");

// Shifts the high byte out first, on any machine: 56 becomes the bytes 00 00 00 38.
void putWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(word >> shift));
}

// Does no bounds check, so the caller must know that four bytes exist from this position on.
uint32_t word(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           uint32_t(bytes[at + 3]);
}

uint32_t floatBits(float value)
{
    uint32_t bits;
    // Copies the bit pattern instead of converting the number: 1.0f gives 0x3f800000, not 1.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// For a parameter program, numParams must equal the number of values in parameters. The count is
// written as given, and decodeProgramFile relies on it to know how many floats follow.
std::vector<uint8_t> encodeProgramFile(const ProgramFile& program)
{
    std::vector<uint8_t> out;
    putWord(out, kContainer);
    putWord(out, 0);  // byteSize, known once the body is written
    putWord(out, program.opaque ? kOpaqueProgram : kParameterProgram);
    putWord(out, kFormatVersion);
    putWord(out, static_cast<uint32_t>(program.pluginId));
    putWord(out, static_cast<uint32_t>(program.pluginVersion));
    putWord(out, static_cast<uint32_t>(program.numParams));
    // Names are cut to 27 bytes, which leaves at least one zero in the field as the terminator.
    const size_t nameLength = std::min(program.name.size(), kNameField - 1);
    out.insert(out.end(), program.name.begin(), program.name.begin() + static_cast<ptrdiff_t>(nameLength));
    // Fills the rest of the name field with zeros, so the body starts at byte 56 whatever the
    // name's length.
    out.resize(kHeaderSize, 0);
    if (program.opaque) {
        putWord(out, static_cast<uint32_t>(program.chunk.size()));
        out.insert(out.end(), program.chunk.begin(), program.chunk.end());
    } else {
        for (float value : program.parameters) putWord(out, floatBits(value));
    }
    // The size leaves out the first two words. A 100-byte chunk makes a file of 56 + 4 + 100 = 160
    // bytes and a byteSize of 152.
    const uint32_t byteSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(byteSize >> (24 - 8 * i));
    return out;
}

ProgramFile decodeProgramFile(const std::vector<uint8_t>& bytes)
{
    // Twelve bytes are enough for the marker, the size and the type. The full header length is
    // checked later, so that a short bank file is still named as a bank.
    if (bytes.size() < 12 || word(bytes, 0) != kContainer)
        throw PresetError("not a VST program file (it does not start with \"CcnK\")");
    const uint32_t kind = word(bytes, 8);
    if (kind == kOpaqueBank || kind == kParameterBank)
        throw PresetError("this is a bank file (.fxb); a program file (.fxp) is needed");
    if (kind != kOpaqueProgram && kind != kParameterProgram)
        throw PresetError("unknown program file type \"" + fourCharCode(static_cast<int32_t>(kind)) + "\"");
    if (bytes.size() < kHeaderSize)
        throw PresetError("truncated: " + std::to_string(bytes.size()) + " bytes, the header alone needs " +
                          std::to_string(kHeaderSize));

    // Computed in 64 bits, because adding 8 to a size near the 32-bit limit would wrap to a small
    // number and pass the checks below.
    const uint64_t end = uint64_t(word(bytes, 4)) + 8;
    // A file longer than announced is accepted, and the bytes after end are ignored.
    if (end > bytes.size())
        throw PresetError("truncated: the header announces " + std::to_string(end) + " bytes, the file has " +
                          std::to_string(bytes.size()));
    if (end < kHeaderSize)
        throw PresetError("the header announces " + std::to_string(end) + " bytes, less than the header itself");

    ProgramFile program;
    program.pluginId = static_cast<int32_t>(word(bytes, 16));
    program.pluginVersion = static_cast<int32_t>(word(bytes, 20));
    program.numParams = static_cast<int32_t>(word(bytes, 24));
    const auto* name = reinterpret_cast<const char*>(bytes.data() + 28);
    // The search for the terminator stops after 28 bytes, so a name that fills the field without a
    // zero does not run on into the body.
    program.name.assign(name, strnlen(name, kNameField));
    program.opaque = kind == kOpaqueProgram;

    if (program.opaque) {
        if (end < kHeaderSize + 4) throw PresetError("truncated: the chunk size is missing");
        const uint64_t size = word(bytes, kHeaderSize);
        // The chunk is measured against the announced end, not the file's length, so it cannot
        // take in trailing bytes.
        if (kHeaderSize + 4 + size > end)
            throw PresetError("truncated: the chunk claims " + std::to_string(size) + " bytes, " +
                              std::to_string(end - kHeaderSize - 4) + " are present");
        const auto first = bytes.begin() + static_cast<ptrdiff_t>(kHeaderSize + 4);
        program.chunk.assign(first, first + static_cast<ptrdiff_t>(size));
    } else {
        if (program.numParams < 0) throw PresetError("negative parameter count");
        // Ten parameters need 56 + 4 * 10 = 96 bytes. Negative counts are refused first, since the
        // unsigned conversion would turn them into huge ones.
        const uint64_t needed = kHeaderSize + 4 * uint64_t(program.numParams);
        if (needed > end)
            throw PresetError("truncated: " + std::to_string(program.numParams) + " parameter values need " +
                              std::to_string(needed) + " bytes, " + std::to_string(end) + " are present");
        for (int32_t i = 0; i < program.numParams; ++i)
            program.parameters.push_back(bitsFloat(word(bytes, kHeaderSize + 4 * static_cast<size_t>(i))));
    }
    return program;
}

std::string fourCharCode(int32_t id)
{
    const auto bits = static_cast<uint32_t>(id);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(bits >> shift);
        // Works whether char is signed or not: a byte such as 0xe9 is either negative, and so
        // below 0x20, or above 0x7e.
        if (c < 0x20 || c > 0x7e) {
            char hex[11];
            std::snprintf(hex, sizeof hex, "0x%08x", bits);
            // One unprintable byte turns the whole id into hex and drops the characters gathered
            // so far: 0x41424344 gives "ABCD", but 1 gives "0x00000001".
            return hex;
        }
        text += c;
    }
    return text;
}

}  // namespace render
