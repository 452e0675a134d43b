// The library's three exports, as VST 3 hosts on Linux look them up.
#include <atomic>

#include "Vst3Factory.h"

namespace {

// Hosts may enter the module more than once; each entry pairs with an exit.
std::atomic<int> entries{0};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool ModuleEntry(void*)
{
    entries.fetch_add(1, std::memory_order_relaxed);
    return true;
}

__attribute__((visibility("default"))) bool ModuleExit()
{
    int count = entries.load(std::memory_order_relaxed);
    while (count > 0 && !entries.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
    }
    return count > 0;
}

__attribute__((visibility("default"))) kez::vst3::IPluginFactory* GetPluginFactory()
{
    return kez::vst3::moduleFactory();
}

}
