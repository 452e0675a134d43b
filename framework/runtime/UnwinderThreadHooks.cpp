// The statically linked unwinder guards its one-time set-up with pthread_once
// and tells whether threads are in use by whether __pthread_key_create is
// there. It names both weakly, and the link binds such names to the newest
// version the build machine's C library has: 2.34, where the thread
// functions moved into libc, a version older C libraries refuse to load.
// These definitions take the unwinder's calls and pass them on under the
// versions every C library of this architecture has: in libc from 2.34 on,
// in libpthread before that, and then only when the host has loaded it.
//
// 32-bit ARM's unwinder uses neither, so nothing here is needed there.
#include <pthread.h>

#include <cerrno>

#if defined(__x86_64__)
#define KEZ_THREADS_BASE_VERSION "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define KEZ_THREADS_BASE_VERSION "GLIBC_2.17"
#endif

#ifdef KEZ_THREADS_BASE_VERSION

extern "C" {
int cLibraryPthreadOnce(pthread_once_t* once, void (*init)()) __attribute__((weak));
int cLibraryPthreadKeyCreate(pthread_key_t* key, void (*destructor)(void*)) __attribute__((weak));
}
__asm__(".symver cLibraryPthreadOnce, pthread_once@" KEZ_THREADS_BASE_VERSION);
__asm__(".symver cLibraryPthreadKeyCreate, __pthread_key_create@" KEZ_THREADS_BASE_VERSION);

namespace {
// The C library's "initialisation done" state of a pthread_once_t.
constexpr pthread_once_t kOnceDone = 2;
}  // namespace

extern "C" __attribute__((visibility("hidden"))) int pthread_once(pthread_once_t* once, void (*init)())
{
    if (cLibraryPthreadOnce != nullptr) return cLibraryPthreadOnce(once, init);
    // An older C library without libpthread loaded: no thread can have been
    // started, so a plain check is as safe as the real function.
    if (*once != kOnceDone) {
        init();
        *once = kOnceDone;
    }
    return 0;
}

extern "C" __attribute__((visibility("hidden"))) int __pthread_key_create(pthread_key_t* key, void (*destructor)(void*))
{
    return cLibraryPthreadKeyCreate != nullptr ? cLibraryPthreadKeyCreate(key, destructor) : ENOSYS;
}

#endif
