// Loading a shared library at run time from a plug-in library that must
// load on every C library from the oldest one it supports.
#pragma once

namespace kez::runtime {

// dlopen(name, RTLD_NOW | RTLD_LOCAL), or null when the library cannot be
// loaded or the C library's loader functions are not in the process.
void* loadLibrary(const char* name);

// dlsym(library, name), or null.
void* findSymbol(void* library, const char* name);

}  // namespace kez::runtime
