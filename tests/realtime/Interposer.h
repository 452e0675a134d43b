// Counts the heap and lock calls of the calling thread while armed, and can
// make chosen allocations fail. The definitions live in this executable, so
// the dynamic linker binds the plug-in library's calls to them as well.
#pragma once

#include <cstddef>
#include <string>

namespace interposer {

struct Counts {
    long allocations = 0;  // successful: malloc, calloc, realloc, the aligned forms
    long frees = 0;        // of non-null pointers, realloc's release included
    long failed = 0;       // allocations made to fail
    long locks = 0;        // mutex, rwlock and spin lock acquisitions, tries included
    size_t largest = 0;    // bytes of the largest successful allocation
};

enum class Failure {
    None,
    Only,       // the chosen allocation fails, later ones succeed
    FromThere,  // the chosen allocation and every later one fail, as when memory has run out
};

// Starts counting on this thread. With a failure mode, `nth` (from 1) picks
// the allocation that fails.
void arm(Failure failure = Failure::None, long nth = 0);
Counts disarm();

// Nothing touched the heap or a lock, and nothing was made to fail.
inline bool quiet(const Counts& c) { return c.allocations == 0 && c.frees == 0 && c.locks == 0 && c.failed == 0; }

inline std::string describe(const Counts& c)
{
    return std::to_string(c.allocations) + " allocations, " + std::to_string(c.frees) + " frees, " +
           std::to_string(c.locks) + " locks";
}

// Whether the global symbol lookup, which the plug-in's calls go through,
// ends at these definitions.
bool allocatorInterposed();
bool locksInterposed();

}  // namespace interposer
