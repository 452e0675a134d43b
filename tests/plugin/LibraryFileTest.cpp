// The library file itself, read as the dynamic loader reads it: it must
// export the entry point and nothing else, and need nothing at run time but
// the C runtime and the math library. Parsed here rather than with a tool so
// that the check runs the same under emulation, for either word size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef GRUMWELL_ENTRY_POINT
#define GRUMWELL_ENTRY_POINT "VSTPluginMain"
#endif

namespace {

constexpr uint32_t kDynamicSection = 6;  // SHT_DYNAMIC
constexpr uint32_t kDynamicSymbols = 11;  // SHT_DYNSYM
constexpr uint64_t kNeeded = 1;           // DT_NEEDED

class ElfFile {
public:
    explicit ElfFile(const char* path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) throw std::runtime_error(std::string("cannot read ") + path);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (bytes.size() < 52 || std::memcmp(bytes.data(), "\x7f" "ELF", 4) != 0)
            throw std::runtime_error("not an ELF file");
        if (bytes[5] != 1) throw std::runtime_error("not little-endian");
        wide = bytes[4] == 2;
        if (!wide && bytes[4] != 1) throw std::runtime_error("unknown ELF class");
    }

    bool is64Bit() const { return wide; }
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
            const Section& strings = all.at(s.link);
            const uint64_t entrySize = wide ? 24 : 16;
            for (uint64_t at = s.offset; at + entrySize <= s.offset + s.size; at += entrySize) {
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
                if (tag == 0) break;  // DT_NULL
                if (tag == kNeeded) result.push_back(stringAt(strings, value));
            }
        }
        return result;
    }

private:
    uint16_t u16(uint64_t at) const { return uint16_t(bytes.at(at) | bytes.at(at + 1) << 8); }
    uint32_t u32(uint64_t at) const { return u16(at) | uint32_t(u16(at + 2)) << 16; }
    uint64_t u64(uint64_t at) const { return u32(at) | uint64_t(u32(at + 4)) << 32; }

    std::string stringAt(const Section& table, uint64_t offset) const
    {
        std::string s;
        for (uint64_t at = table.offset + offset; bytes.at(at) != 0; ++at) s.push_back(char(bytes.at(at)));
        return s;
    }

    std::vector<uint8_t> bytes;
    bool wide = false;
};

TEST(LibraryFile, IsASharedObjectForThisProcessor)
{
    const ElfFile elf(GRUMWELL_LIBRARY);
    EXPECT_EQ(elf.type(), 3);  // ET_DYN
    EXPECT_EQ(elf.is64Bit(), sizeof(void*) == 8);
#if defined(__aarch64__)
    EXPECT_EQ(elf.machine(), 183);
#elif defined(__arm__)
    EXPECT_EQ(elf.machine(), 40);
    EXPECT_EQ(elf.flags() & 0xff000000u, 0x05000000u) << "EABI version 5";
    EXPECT_NE(elf.flags() & 0x400u, 0u) << "hard-float calling convention";
#elif defined(__x86_64__)
    EXPECT_EQ(elf.machine(), 62);
#endif
}

TEST(LibraryFile, ExportsOnlyTheEntryPoint)
{
    const ElfFile elf(GRUMWELL_LIBRARY);
    std::set<std::string> exported;
    bool entryIsFunction = false;
    for (const ElfFile::Symbol& s : elf.dynamicSymbols()) {
        const bool global = s.binding == 1 || s.binding == 2 || s.binding == 10;  // global, weak, unique
        if (!global || !s.defined) continue;
        exported.insert(s.name);
        if (s.name == GRUMWELL_ENTRY_POINT) entryIsFunction = s.kind == 2;  // STT_FUNC
    }
    EXPECT_EQ(exported, std::set<std::string>{GRUMWELL_ENTRY_POINT});
    EXPECT_TRUE(entryIsFunction);
}

TEST(LibraryFile, NeedsOnlyTheCRuntimeAndTheMathLibrary)
{
    const ElfFile elf(GRUMWELL_LIBRARY);
    std::multiset<std::string> needed;
    for (const std::string& name : elf.neededLibraries()) {
#ifdef GRUMWELL_SANITIZED
        // A sanitizer build links its runtimes as well; nothing else may come in.
        if (name.rfind("libasan.so", 0) == 0 || name.rfind("libubsan.so", 0) == 0 ||
            name.rfind("libtsan.so", 0) == 0 || name.rfind("liblsan.so", 0) == 0)
            continue;
#endif
        needed.insert(name);
    }
    EXPECT_EQ(needed, (std::multiset<std::string>{"libc.so.6", "libm.so.6"}));
}

// What ships is built for speed and carries no debug information: that
// belongs in a separate file, not in every user's plug-in folder.
TEST(LibraryFile, ShipsWithoutDebugInformation)
{
#ifndef GRUMWELL_SHIPPED_BUILD
    GTEST_SKIP() << "not a build type that ships";
#endif
    const ElfFile elf(GRUMWELL_LIBRARY);
    const std::vector<std::string> names = elf.sectionNames();
    EXPECT_NE(std::find(names.begin(), names.end(), ".text"), names.end()) << "section names unreadable";
    for (const std::string& name : names) EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
}

}  // namespace
