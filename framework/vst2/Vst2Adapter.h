// The VST 2.4 face of any Plugin: the record the host holds, and what this
// format keeps beside the plug-in. The exported entry point passes the
// effect's factory; tests pass their own.
#pragma once

#include <atomic>
#include <memory>

#include "../HostSurface.h"
#include "../Plugin.h"
#include "../ProcessBlock.h"
#include "Vst2Abi.h"

namespace kez::vst {

using PluginFactory = Plugin* (*)();

struct Instance;

// The editor opcodes of an instance whose library shows an editor. All of
// them come from the thread the host gives the editor, which may not be
// the one of its other calls; none comes from processing.
class EditorPort {
public:
    virtual ~EditorPort() = default;
    // effEditGetRect: stores the address of a rectangle that stays valid;
    // 0 when there is none to give.
    virtual intptr_t getRect(void* ptr) = 0;
    // effEditOpen into the parent window the host passes; 0 when no window
    // can be shown here.
    virtual intptr_t open(void* parent) = 0;
    virtual void close() = 0;
    virtual void idle() = 0;
    // The host's content scale, 1 for 100 %.
    virtual void setScale(float factor) = 0;
    // The rate the plug-in took, from the host's set-up thread.
    virtual void setSampleRate(double rate) = 0;
};

// Makes an instance's editor port; throws std::bad_alloc.
using EditorFactory = std::unique_ptr<EditorPort> (*)(Instance& instance);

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
    explicit Instance(std::unique_ptr<Plugin> created, audioMasterCallback hostCallback, bool withEditor);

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
    // Null without one. Declared after the plug-in, which it reads, so that
    // it goes first: an editor still open at effClose closes with it.
    std::unique_ptr<EditorPort> editor;
    // Whether an open editor shows the meters, which are read after each
    // block only then, and whether the next such block starts the readings
    // afresh instead, as the first after the editor opened does.
    std::atomic<bool> metersShown{false};
    std::atomic<bool> meterRestart{false};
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

// Asks the host's version, creates the plug-in and links it to a new record,
// with an editor when `editor` makes one. Returns null when the host refuses
// or anything fails; nothing leaks and no exception leaves.
AEffect* openInstance(audioMasterCallback host, PluginFactory create, EditorFactory editor = nullptr) noexcept;

// The record's callbacks, exposed for tests.
intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
void setParameter(AEffect* effect, int32_t index, float value);
float getParameter(AEffect* effect, int32_t index);
void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
// The host's MIDI for the next block.
void receiveEvents(Plugin& plugin, const VstEvents* list);

}  // namespace kez::vst
