// dlopen and dlsym moved from libdl into libc in version 2.34, and the link
// binds them to the version they have there, which older C libraries refuse.
// Bound instead to the version every C library of the architecture has, and
// named weakly, they resolve to libc's from 2.34 on and to libdl's before
// that. A host that loads plug-ins has libdl in the process on those older
// systems; where it has not, the functions are null and nothing is loaded.
#include "DynamicLoading.h"

#include <dlfcn.h>

#if defined(__x86_64__)
#define KEZ_DL_BASE_VERSION "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define KEZ_DL_BASE_VERSION "GLIBC_2.17"
#elif defined(__arm__)
#define KEZ_DL_BASE_VERSION "GLIBC_2.4"
#else
#error "the base version of the C library's dlopen is not known for this architecture"
#endif

extern "C" {
void* cLibraryDlopen(const char* name, int flags) __attribute__((weak));
void* cLibraryDlsym(void* library, const char* name) __attribute__((weak));
}
__asm__(".symver cLibraryDlopen, dlopen@" KEZ_DL_BASE_VERSION);
__asm__(".symver cLibraryDlsym, dlsym@" KEZ_DL_BASE_VERSION);

namespace kez::runtime {

void* loadLibrary(const char* name)
{
    if (cLibraryDlopen == nullptr) return nullptr;
    return cLibraryDlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(void* library, const char* name)
{
    if (cLibraryDlsym == nullptr || library == nullptr) return nullptr;
    return cLibraryDlsym(library, name);
}

}  // namespace kez::runtime
