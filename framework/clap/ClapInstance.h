// One plug-in instance as a CLAP host holds it: the record the host calls
// through, the host's record and the extensions it offers, and the plug-in.
#pragma once

#include <memory>

#include "../HostSurface.h"
#include "../Plugin.h"
#include "../TimedBlock.h"
#include "ClapExtensions.h"

namespace kez::clap {

// CLAP hosts choose programs through preset loading, not a parameter; the
// meters are read-only parameters, which hosts show as outputs.
inline constexpr EntryListing kListing{.programSelector = false, .meters = true};

struct Instance {
    // Throws std::bad_alloc.
    explicit Instance(std::unique_ptr<Plugin> made) : plugin(std::move(made)), surface(*plugin, kListing) {}

    PluginRecord record{};
    const HostRecord* host = nullptr;
    std::unique_ptr<Plugin> plugin;
    const HostSurface surface;
    // What the host offers, found at init; null where it offers nothing.
    const HostParams* hostParams = nullptr;
    const HostPresetLoad* hostPresetLoad = nullptr;
};

inline Instance& instanceOf(const PluginRecord* record) { return *static_cast<Instance*>(record->pluginData); }
inline Plugin& pluginOf(const PluginRecord* record) { return *instanceOf(record).plugin; }

// A new instance for the host, or null when it cannot be made (out of
// memory); nothing is left behind then. Calls nothing of the host's.
const PluginRecord* createInstance(const PluginDescriptor* descriptor, const HostRecord* host);

// The extensions each instance offers.
extern const AudioPortsExtension kAudioPorts;
extern const ParamsExtension kParams;
extern const StateExtension kState;
extern const PresetLoadExtension kPresetLoad;

// The audio thread's block.
int32_t process(const PluginRecord* record, const ProcessRecord* process);

// One event from the host's list as a change, if it is a value of one of
// our controls; anything else is not for this plug-in. Allocates nothing.
bool readChange(const Instance& instance, const EventHeader& event, TimedChange& change);
// The same change applied at once, as a flush does.
void applyEvent(const Instance& instance, const EventHeader& event);

// Tells the host to read every parameter value again, where it listens.
void valuesChangedOutside(const Instance& instance);

}  // namespace kez::clap
