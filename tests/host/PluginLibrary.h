// The built plug-in library as a host sees it: loaded with dlopen, reached
// only through VSTPluginMain and the record's callbacks.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "vst2/Vst2Abi.h"

namespace host {

using EntryPoint = kez::vst::AEffect* (*)(kez::vst::audioMasterCallback);

// Owns the dlopen handle for its lifetime. An effect obtained from open runs code in the library,
// so it has to be closed before this object goes.
class PluginLibrary {
public:
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded afterwards.
    explicit PluginLibrary(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
        entry = reinterpret_cast<EntryPoint>(dlsym(handle, "VSTPluginMain"));
        if (entry == nullptr) {
            // The destructor does not run when a constructor throws, so the handle is released
            // here.
            dlclose(handle);
            throw std::runtime_error("no VSTPluginMain in the plug-in library");
        }
    }
    ~PluginLibrary() { dlclose(handle); }
    // A copy would close the same handle a second time.
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    kez::vst::AEffect* open(kez::vst::audioMasterCallback callback) const { return entry(callback); }

private:
    void* handle;
    EntryPoint entry = nullptr;
};

inline intptr_t dispatch(kez::vst::AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// Opens, configures and resumes as a host does before its first block.
inline void start(kez::vst::AEffect* effect, float sampleRate, int32_t maxBlock, int32_t program)
{
    using namespace kez::vst;
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effect, effSetBlockSize, 0, maxBlock);
    dispatch(effect, effSetProgram, 0, program);
    // Resuming comes last, once rate, block size and program have been sent.
    dispatch(effect, effMainsChanged, 0, 1);
}

inline void stop(kez::vst::AEffect* effect)
{
    using namespace kez::vst;
    // Mirrors start: suspend first, then close.
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
}

}  // namespace host
