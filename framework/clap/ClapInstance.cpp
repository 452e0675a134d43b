// An instance's life: creation, the host's set-up calls and the extensions
// it may ask for. No exception reaches the host.
#include "ClapInstance.h"

#include <cstdint>
#include <cstring>

#include "../PluginFactory.h"

namespace kez::clap {

namespace {

// The cast is unchecked: Extension must be the record type that belongs to id, and the compiler
// cannot tell a wrong pair.
template <typename Extension>
const Extension* hostExtension(const HostRecord* host, const char* id)
{
    if (host == nullptr || host->getExtension == nullptr) return nullptr;
    return static_cast<const Extension*>(host->getExtension(host, id));
}

// The host may be asked from here on, not at creation.
bool init(const PluginRecord* record)
{
    Instance& instance = instanceOf(record);
    const auto* params = hostExtension<HostParams>(instance.host, kParamsExtension);
    // Kept only with rescan present, because valuesChangedOutside calls it untested; requestFlush
    // is tested where it is used.
    if (params != nullptr && params->rescan != nullptr) instance.hostParams = params;
    auto* presetLoad = hostExtension<HostPresetLoad>(instance.host, kPresetLoadExtension);
    // The draft id is asked for only when the first one finds nothing.
    if (presetLoad == nullptr) presetLoad = hostExtension<HostPresetLoad>(instance.host, kPresetLoadDraftExtension);
    instance.hostPresetLoad = presetLoad;
    instance.hostGui = hostExtension<HostGui>(instance.host, kGuiExtension);
    const auto* timers = hostExtension<HostTimerSupport>(instance.host, kTimerSupportExtension);
    // The editor calls both functions untested, so half a record counts as none. Without timers
    // isApiSupported refuses, and no editor is created.
    if (timers != nullptr && timers->registerTimer != nullptr && timers->unregisterTimer != nullptr)
        instance.hostTimers = timers;
    const auto* fds = hostExtension<HostPosixFdSupport>(instance.host, kPosixFdSupportExtension);
    // Optional, unlike the timers: without it the window's events wait for the next timer tick.
    if (fds != nullptr && fds->registerFd != nullptr && fds->unregisterFd != nullptr) instance.hostFds = fds;
    return true;
}

// The record lies inside the Instance, so the host's pointer ends here too. Members go in reverse
// order: an editor still open is destroyed first, and hands back its timer and descriptor while
// the plug-in and the host pointers still exist.
void destroy(const PluginRecord* record) { delete &instanceOf(record); }

bool activate(const PluginRecord* record, double sampleRate, uint32_t, uint32_t maxFrames)
{
    Instance& instance = instanceOf(record);
    if (!instance.plugin->setSampleRate(sampleRate)) return false;
    // Held to the signed range before the cast: 3000000000 frames would otherwise turn negative,
    // and become 2147483647 instead.
    instance.plugin->setMaxBlockSize(maxFrames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(maxFrames));
    try {
        instance.plugin->activate();
    } catch (...) {
        return false;  // the prepare stays requested, for the next activation
    }
    return true;
}

// Nothing to release: what activate prepared serves the next activation.
// Some hosts deactivate without stopping first.
void deactivate(const PluginRecord* record) { instanceOf(record).processing.store(false, std::memory_order_release); }

// The release store pairs with the acquire load in the editor's askForFlush, which asks for no
// flush while this is true.
bool startProcessing(const PluginRecord* record)
{
    instanceOf(record).processing.store(true, std::memory_order_release);
    return true;
}

void stopProcessing(const PluginRecord* record)
{
    instanceOf(record).processing.store(false, std::memory_order_release);
}

// The effect is cleared before the next block, on this same thread.
void reset(const PluginRecord* record) { pluginOf(record).requestReset(); }

// The tables are constants shared by all instances, so the record is not consulted. Both
// preset-load ids lead to the same table, and an unknown id gives null.
const void* getExtension(const PluginRecord*, const char* id)
{
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, kAudioPortsExtension) == 0) return &kAudioPorts;
    if (std::strcmp(id, kParamsExtension) == 0) return &kParams;
    if (std::strcmp(id, kStateExtension) == 0) return &kState;
    if (std::strcmp(id, kPresetLoadExtension) == 0 || std::strcmp(id, kPresetLoadDraftExtension) == 0)
        return &kPresetLoad;
    if (std::strcmp(id, kGuiExtension) == 0) return &kGui;
    if (std::strcmp(id, kTimerSupportExtension) == 0) return &kTimerSupport;
    if (std::strcmp(id, kPosixFdSupportExtension) == 0) return &kPosixFdSupport;
    return nullptr;
}

void onMainThread(const PluginRecord*) {}

}  // namespace

// Descriptor and host are kept as pointers, not copied, so both must outlive the instance.
const PluginRecord* createInstance(const PluginDescriptor* descriptor, const HostRecord* host)
{
    try {
        // The plug-in is owned before the Instance is built, so a throw from there on frees it.
        auto instance = std::make_unique<Instance>(std::unique_ptr<Plugin>(createPlugin()));
        instance->host = host;
        PluginRecord& record = instance->record;
        record.desc = descriptor;
        // The way back from the record to its Instance: instanceOf casts this pointer in each call
        // that follows.
        record.pluginData = instance.get();
        record.init = init;
        record.destroy = destroy;
        record.activate = activate;
        record.deactivate = deactivate;
        record.startProcessing = startProcessing;
        record.stopProcessing = stopProcessing;
        record.reset = reset;
        record.process = process;
        record.getExtension = getExtension;
        record.onMainThread = onMainThread;
        // Ownership passes to the host only here, after the last step that can throw; it comes
        // back through destroy.
        return &instance.release()->record;
    } catch (...) {
        return nullptr;
    }
}

// Before init has run, hostParams is still null and nothing is sent.
void valuesChangedOutside(const Instance& instance)
{
    if (instance.hostParams != nullptr) instance.hostParams->rescan(instance.host, kRescanValues);
}

}  // namespace kez::clap
