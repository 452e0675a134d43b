// A plug-in library file read as the dynamic loader reads it: its type and
// machine, the symbols it exports and the libraries it needs. Parsed here
// rather than with a tool so that checks run the same under emulation, for
// either word size.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

// Section types and the dynamic tag that the parser matches; entries carrying other values are
// skipped.
inline constexpr uint32_t kDynamicSection = 6;  // SHT_DYNAMIC
inline constexpr uint32_t kDynamicSymbols = 11;  // SHT_DYNSYM
inline constexpr uint64_t kNeeded = 1;           // DT_NEEDED

// The constructor loads the whole file and settles the word size; each query then decodes the
// bytes afresh, picking 32- or 64-bit field offsets by that flag. Symbols and needed libraries are
// found through the section table, whose link field leads to their strings.
class ElfFile {
public:
    explicit ElfFile(const char* path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) throw std::runtime_error(std::string("cannot read ") + path);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // 52 bytes is the 32-bit header's length, so the unchecked indexing below stays in range.
        // The literal is split because E is a hex digit and would join the escape.
        if (bytes.size() < 52 || std::memcmp(bytes.data(), "\x7f" "ELF", 4) != 0)
            throw std::runtime_error("not an ELF file");
        if (bytes[5] != 1) throw std::runtime_error("not little-endian");
        wide = bytes[4] == 2;
        if (!wide && bytes[4] != 1) throw std::runtime_error("unknown ELF class");
    }

    bool is64Bit() const { return wide; }
    // Type and machine sit before the first field whose width depends on the class, so their
    // offsets serve both.
    uint16_t type() const { return u16(16); }
    uint16_t machine() const { return u16(18); }
    uint32_t flags() const { return u32(wide ? 48 : 36); }

    struct Section {
        uint32_t name;  // offset into the section name table
        uint32_t type;
        uint64_t offset, size, entrySize;
        uint32_t link;
    };

    std::vector<Section> sections() const
    {
        const uint64_t table = wide ? u64(40) : u32(32);
        const uint16_t entrySize = u16(wide ? 58 : 46);
        const uint16_t count = u16(wide ? 60 : 48);
        std::vector<Section> result;
        for (uint16_t i = 0; i < count; ++i) {
            // The stride comes from the header: with a table at 1000 and 64-byte entries, entry 2
            // starts at 1128.
            const uint64_t at = table + uint64_t(i) * entrySize;
            if (wide)
                result.push_back({u32(at), u32(at + 4), u64(at + 24), u64(at + 32), u64(at + 56), u32(at + 40)});
            else
                result.push_back({u32(at), u32(at + 4), u32(at + 16), u32(at + 20), u32(at + 36), u32(at + 24)});
        }
        return result;
    }

    struct Symbol {
        std::string name;
        uint8_t binding, kind;
        bool defined;
    };

    std::vector<Symbol> dynamicSymbols() const
    {
        std::vector<Symbol> result;
        const std::vector<Section> all = sections();
        for (const Section& s : all) {
            if (s.type != kDynamicSymbols) continue;
            // For a symbol table, link is the index of its string table; at() throws
            // std::out_of_range if no such section exists.
            const Section& strings = all.at(s.link);
            const uint64_t entrySize = wide ? 24 : 16;
            // A trailing partial entry is left out, and an empty section gives nothing. Entry 0,
            // which ELF reserves, is returned like the rest.
            for (uint64_t at = s.offset; at + entrySize <= s.offset + s.size; at += entrySize) {
                // Binding is the high half and kind the low: 0x12 gives binding 1 (global) and
                // kind 2 (function). Section index 0 marks a symbol that is imported, not defined
                // here.
                const uint8_t info = bytes.at(at + (wide ? 4 : 12));
                const uint16_t sectionIndex = u16(at + (wide ? 6 : 14));
                result.push_back({stringAt(strings, u32(at)), uint8_t(info >> 4), uint8_t(info & 0xf), sectionIndex != 0});
            }
        }
        return result;
    }

    std::vector<std::string> sectionNames() const
    {
        const std::vector<Section> all = sections();
        const Section& names = all.at(u16(wide ? 62 : 50));  // e_shstrndx
        std::vector<std::string> result;
        for (const Section& s : all) result.push_back(stringAt(names, s.name));
        return result;
    }

    std::vector<std::string> neededLibraries() const
    {
        std::vector<std::string> result;
        const std::vector<Section> all = sections();
        for (const Section& s : all) {
            if (s.type != kDynamicSection) continue;
            const Section& strings = all.at(s.link);
            const uint64_t entrySize = wide ? 16 : 8;
            for (uint64_t at = s.offset; at + entrySize <= s.offset + s.size; at += entrySize) {
                const uint64_t tag = wide ? u64(at) : u32(at);
                const uint64_t value = wide ? u64(at + 8) : u32(at + 4);
                // Ends this section only; slots after the terminator are padding and must not be
                // read as entries.
                if (tag == 0) break;  // DT_NULL
                if (tag == kNeeded) result.push_back(stringAt(strings, value));
            }
        }
        return result;
    }

private:
    uint16_t u16(uint64_t at) const { return uint16_t(bytes.at(at) | bytes.at(at + 1) << 8); }
    // Widened before the shift, so a high half of 0x8000 or more never reaches a signed int's sign
    // bit; u64 widens likewise, as shifting 32 bits by 32 is undefined.
    uint32_t u32(uint64_t at) const { return u16(at) | uint32_t(u16(at + 2)) << 16; }
    uint64_t u64(uint64_t at) const { return u32(at) | uint64_t(u32(at + 4)) << 32; }

    std::string stringAt(const Section& table, uint64_t offset) const
    {
        std::string s;
        // Stops at the zero byte, not at the table's size; reaching the end of the file first
        // throws std::out_of_range.
        for (uint64_t at = table.offset + offset; bytes.at(at) != 0; ++at) s.push_back(char(bytes.at(at)));
        return s;
    }

    std::vector<uint8_t> bytes;
    bool wide = false;
};

}  // namespace host
