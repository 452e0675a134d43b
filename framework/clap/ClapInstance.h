// One plug-in instance as a CLAP host holds it: the record the host calls
// through, the host's record and the extensions it offers, and the plug-in.
#pragma once

#include <memory>

#include "../Plugin.h"
#include "../TimedBlock.h"
#include "ClapExtensions.h"

namespace kez::clap {

struct Instance {
    PluginRecord record{};
    const HostRecord* host = nullptr;
    std::unique_ptr<Plugin> plugin;
    // What the host offers, found at init; null where it offers nothing.
    const HostParams* hostParams = nullptr;
    const HostPresetLoad* hostPresetLoad = nullptr;
};

inline Instance& instanceOf(const PluginRecord* record) { return *static_cast<Instance*>(record->pluginData); }
inline Plugin& pluginOf(const PluginRecord* record) { return *instanceOf(record).plugin; }

// Each parameter's id is its index; the meters follow them as read-only
// parameters, meter m at the id after the last parameter's plus m.
inline Id meterParamId(const Plugin& plugin, int32_t meter) { return static_cast<Id>(plugin.numParameters() + meter); }
// The meter an id names, or -1.
inline int32_t meterIndexOf(const Plugin& plugin, Id id)
{
    const Id first = meterParamId(plugin, 0);
    if (id < first || id - first >= static_cast<Id>(plugin.numMeters())) return -1;
    return static_cast<int32_t>(id - first);
}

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

// One event from the host's list as a change, if it is a parameter value of
// ours; anything else is not for this plug-in. Allocates nothing.
bool readChange(const Plugin& plugin, const EventHeader& event, TimedChange& change);
// The same change applied at once, as a flush does.
void applyEvent(Plugin& plugin, const EventHeader& event);

// Tells the host to read every parameter value again, where it listens.
void valuesChangedOutside(const Instance& instance);

}  // namespace kez::clap
