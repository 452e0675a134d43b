// The library file itself, read as the dynamic loader reads it: it must
// export the entry point and nothing else, and need nothing at run time but
// the C runtime and the math library. Every format's library is held to this:
// each build of this file names its library, its entry point and whether
// that entry is a function or (as CLAP's) a record the host reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ElfFile.h"

#ifndef GRUMWELL_ENTRY_POINT
#define GRUMWELL_ENTRY_POINT "VSTPluginMain"
#endif
#ifndef GRUMWELL_ENTRY_IS_DATA
#define GRUMWELL_ENTRY_IS_DATA 0
#endif

namespace {

using host::ElfFile;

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
    constexpr uint8_t kEntryKind = GRUMWELL_ENTRY_IS_DATA ? 1 : 2;  // STT_OBJECT, STT_FUNC
    std::set<std::string> exported;
    int entryKind = -1;
    for (const ElfFile::Symbol& s : elf.dynamicSymbols()) {
        const bool global = s.binding == 1 || s.binding == 2 || s.binding == 10;  // global, weak, unique
        if (!global || !s.defined) continue;
        exported.insert(s.name);
        if (s.name == GRUMWELL_ENTRY_POINT) entryKind = s.kind;
    }
    EXPECT_EQ(exported, std::set<std::string>{GRUMWELL_ENTRY_POINT});
    EXPECT_EQ(entryKind, kEntryKind);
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
