/*
 * Replaces heap and pthread lock functions with wrappers that note each call in a thread-local
 * record and then forward to the C library. arm() clears the record and starts the counting, the
 * wrappers update it through attempt(), allocated(), freed() and locked(), and disarm() stops it
 * and hands back the totals. Since the record belongs to one thread, arm(), the measured calls and
 * disarm() have to run on the same thread. Heap calls forward to glibc's __libc_ functions, lock
 * calls to pointers looked up once with dlsym.
 */
#include "Interposer.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

// glibc's own allocator entry points: forwarding to them needs no dlsym,
// which may itself allocate.
extern "C" {
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* pointer, size_t size) noexcept;
void* __libc_memalign(size_t alignment, size_t size) noexcept;
void __libc_free(void* pointer) noexcept;
}

namespace interposer {

namespace {

// Plain data, so thread-local access needs no initialisation call that could
// recurse into the allocator.
struct ThreadState {
    bool armed;
    Failure failure;
    long failAt;
    // Numbers the allocation calls since arm(), from 1, including those made to fail.
    long attempts;
    Counts counts;
};
thread_local ThreadState state;

// True when this allocation attempt is to fail.
bool attempt()
{
    if (!state.armed) return false;
    const long n = ++state.attempts;
    // With failAt at 3, Only fails the third attempt and lets the fourth through, while FromThere
    // fails the third, the fourth and so on. With None neither side can hold.
    const bool fail = (state.failure == Failure::Only && n == state.failAt) ||
                      (state.failure == Failure::FromThere && n >= state.failAt);
    if (fail) ++state.counts.failed;
    return fail;
}

void allocated(const void* pointer, size_t size)
{
    // A null pointer here means glibc itself refused, so the count holds successes only.
    if (!state.armed || pointer == nullptr) return;
    ++state.counts.allocations;
    if (size > state.counts.largest) state.counts.largest = size;
}

void freed(const void* pointer)
{
    if (state.armed && pointer != nullptr) ++state.counts.frees;
}

void locked()
{
    if (state.armed) ++state.counts.locks;
}

// RTLD_NEXT searches the objects after this one, which finds the pthread function hidden by the
// wrapper of the same name. A default lookup would find the wrapper again and recurse without end.
template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using MutexFn = int (*)(pthread_mutex_t*);
using MutexTimedFn = int (*)(pthread_mutex_t*, const struct timespec*);
using RwlockFn = int (*)(pthread_rwlock_t*);
using RwlockTimedFn = int (*)(pthread_rwlock_t*, const struct timespec*);
using SpinFn = int (*)(pthread_spinlock_t*);

// Resolved before main, so that no dlsym runs while counting.
struct RealLocks {
    MutexFn mutexLock = next<MutexFn>("pthread_mutex_lock");
    MutexFn mutexTrylock = next<MutexFn>("pthread_mutex_trylock");
    MutexTimedFn mutexTimedlock = next<MutexTimedFn>("pthread_mutex_timedlock");
    RwlockFn rdlock = next<RwlockFn>("pthread_rwlock_rdlock");
    RwlockFn wrlock = next<RwlockFn>("pthread_rwlock_wrlock");
    RwlockFn tryrdlock = next<RwlockFn>("pthread_rwlock_tryrdlock");
    RwlockFn trywrlock = next<RwlockFn>("pthread_rwlock_trywrlock");
    RwlockTimedFn timedrdlock = next<RwlockTimedFn>("pthread_rwlock_timedrdlock");
    RwlockTimedFn timedwrlock = next<RwlockTimedFn>("pthread_rwlock_timedwrlock");
    SpinFn spinLock = next<SpinFn>("pthread_spin_lock");
    SpinFn spinTrylock = next<SpinFn>("pthread_spin_trylock");
};

const RealLocks& real()
{
    // Built on first use, so a lock call made by an earlier static initialiser still finds the
    // pointers filled in.
    static const RealLocks locks;
    return locks;
}
[[maybe_unused]] const RealLocks& resolvedAtStart = real();

}  // namespace

// Arming again before disarm() discards what was counted so far and restarts the attempt
// numbering.
void arm(Failure failure, long nth)
{
    state.counts = Counts{};
    state.failure = failure;
    state.failAt = nth;
    state.attempts = 0;
    state.armed = true;
}

// The failure mode stays stored but has no effect, because attempt() returns early while the
// thread is not armed.
Counts disarm()
{
    state.armed = false;
    return state.counts;
}

// RTLD_DEFAULT yields the first definition in the global search order; if another allocator came
// ahead of this one, the addresses would differ.
bool allocatorInterposed()
{
    return dlsym(RTLD_DEFAULT, "malloc") == reinterpret_cast<void*>(&malloc) &&
           dlsym(RTLD_DEFAULT, "free") == reinterpret_cast<void*>(&free) &&
           dlsym(RTLD_DEFAULT, "calloc") == reinterpret_cast<void*>(&calloc) &&
           dlsym(RTLD_DEFAULT, "realloc") == reinterpret_cast<void*>(&realloc);
}

bool locksInterposed()
{
    return dlsym(RTLD_DEFAULT, "pthread_mutex_lock") == reinterpret_cast<void*>(&pthread_mutex_lock) &&
           dlsym(RTLD_DEFAULT, "pthread_rwlock_wrlock") == reinterpret_cast<void*>(&pthread_rwlock_wrlock) &&
           dlsym(RTLD_DEFAULT, "pthread_spin_lock") == reinterpret_cast<void*>(&pthread_spin_lock);
}

}  // namespace interposer

using interposer::allocated;
using interposer::attempt;
using interposer::freed;
using interposer::locked;
using interposer::real;

#define INTERPOSED extern "C" __attribute__((visibility("default")))

INTERPOSED void* malloc(size_t size) noexcept
{
    // Decided before glibc is called, so an injected failure leaves no block behind that would
    // need freeing.
    if (attempt()) return nullptr;
    void* p = __libc_malloc(size);
    allocated(p, size);
    return p;
}

INTERPOSED void* calloc(size_t count, size_t size) noexcept
{
    if (attempt()) return nullptr;
    void* p = __libc_calloc(count, size);
    // If the product overflows, glibc's calloc returns null and allocated() ignores the wrapped
    // size.
    allocated(p, count * size);
    return p;
}

// A successful resize of an existing block counts as one allocation and one free, so the two
// totals still balance once the block is freed. A null pointer with a size counts as an allocation
// only, and a refused resize counts as neither.
INTERPOSED void* realloc(void* pointer, size_t size) noexcept
{
    if (attempt()) return nullptr;  // the old block stays valid, as after a real failure
    void* p = __libc_realloc(pointer, size);
    // Moving or shrinking to nothing releases the old block.
    if (pointer != nullptr && (p != nullptr || size == 0)) freed(pointer);
    allocated(p, size);
    return p;
}

INTERPOSED void free(void* pointer) noexcept
{
    freed(pointer);
    __libc_free(pointer);
}

INTERPOSED void* memalign(size_t alignment, size_t size) noexcept
{
    if (attempt()) return nullptr;
    void* p = __libc_memalign(alignment, size);
    allocated(p, size);
    return p;
}

// Counted once, inside memalign().
INTERPOSED void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }

INTERPOSED int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    // Rejected before memalign(), so a bad alignment uses up no attempt number. With 8-byte
    // pointers, 24 passes the first test but fails the second, as 24 & 23 is 16.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = memalign(alignment, size);
    // The caller's pointer is left untouched on failure.
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

INTERPOSED void* valloc(size_t size) noexcept { return memalign(static_cast<size_t>(getpagesize()), size); }

INTERPOSED int pthread_mutex_lock(pthread_mutex_t* m) noexcept
{
    // Noted before the real call, so a lock that then blocks or returns an error is counted as
    // well.
    locked();
    return real().mutexLock(m);
}

// A try that finds the mutex busy still counts, since the result is not looked at.
INTERPOSED int pthread_mutex_trylock(pthread_mutex_t* m) noexcept
{
    locked();
    return real().mutexTrylock(m);
}

INTERPOSED int pthread_mutex_timedlock(pthread_mutex_t* m, const struct timespec* until) noexcept
{
    locked();
    return real().mutexTimedlock(m, until);
}

INTERPOSED int pthread_rwlock_rdlock(pthread_rwlock_t* l) noexcept
{
    locked();
    return real().rdlock(l);
}

INTERPOSED int pthread_rwlock_wrlock(pthread_rwlock_t* l) noexcept
{
    locked();
    return real().wrlock(l);
}

INTERPOSED int pthread_rwlock_tryrdlock(pthread_rwlock_t* l) noexcept
{
    locked();
    return real().tryrdlock(l);
}

INTERPOSED int pthread_rwlock_trywrlock(pthread_rwlock_t* l) noexcept
{
    locked();
    return real().trywrlock(l);
}

INTERPOSED int pthread_rwlock_timedrdlock(pthread_rwlock_t* l, const struct timespec* until) noexcept
{
    locked();
    return real().timedrdlock(l, until);
}

INTERPOSED int pthread_rwlock_timedwrlock(pthread_rwlock_t* l, const struct timespec* until) noexcept
{
    locked();
    return real().timedwrlock(l, until);
}

INTERPOSED int pthread_spin_lock(pthread_spinlock_t* l) noexcept
{
    locked();
    return real().spinLock(l);
}

INTERPOSED int pthread_spin_trylock(pthread_spinlock_t* l) noexcept
{
    locked();
    return real().spinTrylock(l);
}
