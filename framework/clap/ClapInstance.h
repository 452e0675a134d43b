// One plug-in instance as a CLAP host holds it: the record the host calls
// through, the host's record and the extensions it offers, and the plug-in.
#pragma once

#include <atomic>
#include <memory>

#include "../HostSurface.h"
#include "../Plugin.h"
#include "../TimedBlock.h"
#include "ClapEditQueue.h"
#include "ClapExtensions.h"
#include "ClapGuiExtensions.h"

namespace kez::clap {

// CLAP hosts choose programs through preset loading, not a parameter; the
// meters are read-only parameters, which hosts show as outputs.
inline constexpr EntryListing kListing{.programSelector = false, .meters = true};

// The editor, while the host has one created (ClapGui.cpp).
class Gui;
struct GuiDeleter {
    void operator()(Gui* gui) const;
};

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
    const HostGui* hostGui = nullptr;
    const HostTimerSupport* hostTimers = nullptr;
    const HostPosixFdSupport* hostFds = nullptr;
    // Between start_processing and stop_processing (or deactivate): the
    // editor's edits then leave with the next block, without a flush.
    std::atomic<bool> processing{false};
    // The editor's edits, for the next process or flush to send.
    EditQueue edits;
    // Last: it refers to the plug-in and the queue.
    std::unique_ptr<Gui, GuiDeleter> gui;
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
extern const GuiExtension kGui;
extern const TimerSupportExtension kTimerSupport;
extern const PosixFdSupportExtension kPosixFdSupport;

// The audio thread's block.
int32_t process(const PluginRecord* record, const ProcessRecord* process);

// One event from the host's list as a change, if it is a value of one of
// our controls; anything else is not for this plug-in. Allocates nothing.
bool readChange(const Instance& instance, const EventHeader& event, TimedChange& change);
// The same change applied at once, as a flush does.
void applyEvent(const Instance& instance, const EventHeader& event);

// The editor's edits waiting in the queue, as output events, as far as the
// host takes them; the rest wait for the next call. Allocates nothing.
void sendEdits(Instance& instance, const OutputEvents& out);

// Tells the host to read every parameter value again, where it listens.
void valuesChangedOutside(const Instance& instance);

}  // namespace kez::clap
