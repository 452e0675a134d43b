// The statically linked unwinder asks the C library which loaded object holds
// a code address, to find that object's unwind table. The C library answers
// that question itself only from version 2.35 on; this answers it the way
// older C libraries let the unwinder do it, by walking the loaded objects'
// program headers. It only runs while an exception is on its way (the
// allocation failures an instance's construction can raise), never on the
// audio path.
//
// The bounds are always the whole object's mapping, where the C library
// gives a program mapped with gaps between its segments the bounds of the
// one segment. There is no link map to give without the dynamic loader's
// own interfaces, which the plug-in must not depend on. The unwinder reads
// neither: only which object holds the address, and its unwind table.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

// Where the record has a data base or an entry count, the unwinder reads those
// too; those targets (32-bit x86, 32-bit ARM) are not filled in here.
#if defined(DLFO_STRUCT_HAS_EH_DBASE) && !DLFO_STRUCT_HAS_EH_DBASE && !DLFO_STRUCT_HAS_EH_COUNT

namespace {

struct Search {
    uintptr_t address;
    uintptr_t pageSize;
    dl_find_object* result;
};

// The object's mapping runs from its first loaded segment's page to the end
// of its last one, gaps included, as the dynamic loader maps it.
int findContaining(dl_phdr_info* info, size_t, void* data)
{
    Search& search = *static_cast<Search*>(data);
    uintptr_t start = UINTPTR_MAX, end = 0;
    const void* unwindTable = nullptr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const uintptr_t at = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            const uintptr_t pageStart = at & ~(search.pageSize - 1);
            if (pageStart < start) start = pageStart;
            if (at + segment.p_memsz > end) end = at + segment.p_memsz;
        } else if (segment.p_type == DLFO_EH_SEGMENT_TYPE) {
            unwindTable = reinterpret_cast<const void*>(at);
        }
    }
    if (search.address < start || search.address >= end) return 0;
    std::memset(search.result, 0, sizeof *search.result);
    search.result->dlfo_map_start = reinterpret_cast<void*>(start);
    search.result->dlfo_map_end = reinterpret_cast<void*>(end);
    search.result->dlfo_eh_frame = const_cast<void*>(unwindTable);
    return 1;
}

}  // namespace

// 0 with the record filled in when a loaded object holds the address, -1 when
// none does.
extern "C" __attribute__((visibility("hidden"))) int _dl_find_object(void* address, dl_find_object* result) noexcept
{
    Search search{reinterpret_cast<uintptr_t>(address), static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)), result};
    return dl_iterate_phdr(findContaining, &search) != 0 ? 0 : -1;
}

#endif
