// The file's one export, clap_entry, and the plug-in factory behind it.
#include <atomic>
#include <cstring>
#include <string>

#include "../PluginIdentity.h"
#include "ClapFactories.h"
#include "ClapInstance.h"

namespace kez::clap {

namespace {

// Hosts that also load a wrapper may init the file more than once; each
// init pairs with a deinit, and neither has work to do.
std::atomic<int> inits{0};

bool entryInit(const char*)
{
    // Relaxed order is enough because the count publishes no other data.
    inits.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void entryDeinit()
{
    // A failed exchange reloads count, so the loop retries with the current value and stops at 0:
    // after one init, two deinits leave 0, not -1.
    int count = inits.load(std::memory_order_relaxed);
    while (count > 0 && !inits.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
    }
}

uint32_t pluginCount(const PluginFactory*) { return 1; }

const PluginDescriptor* descriptorAt(const PluginFactory*, uint32_t index)
{
    // The first call builds the descriptor and its version string, which can throw; null is
    // returned instead, as no exception may cross into the host.
    try {
        return index == 0 ? &pluginDescriptor() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

const PluginRecord* createPlugin(const PluginFactory*, const HostRecord* host, const char* pluginId)
{
    try {
        const PluginDescriptor& descriptor = pluginDescriptor();
        // Null is refused first because strcmp cannot take it; the ids are compared by content,
        // not by address.
        if (pluginId == nullptr || std::strcmp(pluginId, descriptor.id) != 0) return nullptr;
        return createInstance(&descriptor, host);
    } catch (...) {
        return nullptr;
    }
}

const PluginFactory kPluginFactory{pluginCount, descriptorAt, createPlugin};

const void* entryFactory(const char* id)
{
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, kPluginFactoryId) == 0) return &kPluginFactory;
    if (std::strcmp(id, kPresetDiscoveryFactoryId) == 0 || std::strcmp(id, kPresetDiscoveryFactoryDraftId) == 0)
        return &kPresetDiscoveryFactory;
    return nullptr;
}

}  // namespace

const PluginDescriptor& pluginDescriptor()
{
    static const PluginIdentity& identity = pluginIdentity();
    // Must stay static and come before the descriptor, which keeps a pointer into this string's
    // buffer. If building any of these statics throws, the next call tries again.
    static const std::string version = versionText(identity.version);
    static const PluginDescriptor descriptor{
        kVersion, identity.clapId, identity.name, identity.vendor, "", "", "", version.c_str(),
        identity.description, identity.clapFeatures};
    return descriptor;
}

}  // namespace kez::clap

extern "C" {

// A const object at namespace scope has internal linkage by default, even inside extern "C"; this
// earlier extern declaration gives the definition below an exported symbol.
__attribute__((visibility("default"))) extern const kez::clap::PluginEntry clap_entry;
const kez::clap::PluginEntry clap_entry{kez::clap::kVersion, kez::clap::entryInit, kez::clap::entryDeinit,
                                        kez::clap::entryFactory};
}
