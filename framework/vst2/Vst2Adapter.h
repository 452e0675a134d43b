// The VST 2.4 face of any Plugin: the record the host holds, and what this
// format keeps beside the plug-in. The exported entry point passes the
// effect's factory; tests pass their own.
#pragma once

#include <memory>

#include "../HostSurface.h"
#include "../Plugin.h"
#include "../ProcessBlock.h"
#include "Vst2Abi.h"

namespace kez::vst {

using PluginFactory = Plugin* (*)();

// Outgoing MIDI in the host's wire form: 1024 events, their pointers and a
// list header with room for all of them, kept inside the instance so that
// sending allocates nothing.
struct HostEventStaging {
    VstMidiEvent events[kMaxMidiEvents];
    VstEvent* pointers[kMaxMidiEvents];
    EventList<kMaxMidiEvents> list;
};

// One instance as this format holds it. The host's record points back here
// through its object field.
struct Instance {
    explicit Instance(std::unique_ptr<Plugin> created, audioMasterCallback hostCallback);

    // Filled in place every block rather than built afresh, which would
    // clear the whole record before filling it. First, so that its address
    // is the instance's own and needs no register of its own in the block.
    ProcessBlock block;
    AEffect record{};
    audioMasterCallback host = nullptr;
    std::unique_ptr<Plugin> plugin;
    // This format lists the controls alone: programs have opcodes of their
    // own, and there are no read-only parameters.
    const HostSurface surface{*plugin, EntryListing{}};
    HostEventStaging outgoing;
};

// The instance behind a record the host hands back; null for a null record.
inline Instance* instanceOf(AEffect* effect)
{
    return effect != nullptr ? static_cast<Instance*>(effect->object) : nullptr;
}

// The plug-in behind a record; null for a null record. Every callback starts
// here and refuses a null.
inline Plugin* pluginOf(AEffect* effect)
{
    Instance* instance = instanceOf(effect);
    return instance != nullptr ? instance->plugin.get() : nullptr;
}

// Asks the host's version, creates the plug-in and links it to a new record.
// Returns null when the host refuses or anything fails; nothing leaks and no
// exception leaves.
AEffect* openInstance(audioMasterCallback host, PluginFactory create) noexcept;

// The record's callbacks, exposed for tests.
intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
void setParameter(AEffect* effect, int32_t index, float value);
float getParameter(AEffect* effect, int32_t index);
void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
// The host's MIDI for the next block.
void receiveEvents(Plugin& plugin, const VstEvents* list);

}  // namespace kez::vst
