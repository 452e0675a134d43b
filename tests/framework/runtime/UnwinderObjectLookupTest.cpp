// The plug-in's own object lookup must answer as the C library's does where
// the C library has one (2.35 on): the same object, with the same unwind
// table, and "none" for an address no object holds.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if defined(DLFO_STRUCT_HAS_EH_DBASE) && !DLFO_STRUCT_HAS_EH_DBASE && !DLFO_STRUCT_HAS_EH_COUNT

namespace {

int codeInThisProgram() { return 1; }
int dataInThisProgram = 2;

using FindObject = int (*)(void*, dl_find_object*);

TEST(UnwinderObjectLookup, AnswersAsTheCLibraryDoes)
{
    // Our definition is hidden inside this program; the C library's own is
    // the one its dynamic symbol table names.
    const auto cLibrary = reinterpret_cast<FindObject>(dlsym(RTLD_DEFAULT, "_dl_find_object"));
    ASSERT_NE(cLibrary, nullptr);
    ASSERT_NE(cLibrary, &_dl_find_object);

    int onTheStack = 0;
    const struct {
        const char* what;
        void* address;
    } cases[] = {
        {"code in this program", reinterpret_cast<void*>(&codeInThisProgram)},
        {"data in this program", &dataInThisProgram},
        {"code in the C library", dlsym(RTLD_DEFAULT, "printf")},
        {"code in the test library", dlsym(RTLD_DEFAULT, "_ZN7testing8internal6IsTrueEb")},
        {"the stack", &onTheStack},
        {"nowhere", reinterpret_cast<void*>(16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dl_find_object expected{}, found{};
        const int expectedResult = cLibrary(c.address, &expected);
        ASSERT_EQ(_dl_find_object(c.address, &found), expectedResult);
        if (expectedResult != 0) continue;
        // Where a program is mapped with gaps between its segments, the C
        // library gives the bounds of the one segment; ours are always the
        // whole object's, which hold those.
        EXPECT_LE(found.dlfo_map_start, expected.dlfo_map_start);
        EXPECT_GE(found.dlfo_map_end, expected.dlfo_map_end);
        EXPECT_LE(found.dlfo_map_start, c.address);
        EXPECT_GT(found.dlfo_map_end, c.address);
        EXPECT_EQ(found.dlfo_eh_frame, expected.dlfo_eh_frame);
        EXPECT_NE(found.dlfo_eh_frame, nullptr);
    }
}

}  // namespace

#else

TEST(UnwinderObjectLookup, AnswersAsTheCLibraryDoes)
{
    GTEST_SKIP() << "this target's unwinder finds its tables without asking the C library";
}

#endif
