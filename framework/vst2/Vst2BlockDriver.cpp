// The audio thread's way in: the host's buffers, time and MIDI translated
// into one block of the shared hand-off, and the effect's MIDI sent back.
// Nothing here allocates, locks or makes a system call.
#include <cstring>

#include "../BlockHandOff.h"
#include "Vst2Adapter.h"

namespace kez::vst {

namespace {

static_assert(alignof(HostEventStaging) <= 8);

constexpr intptr_t kTimeRequestMask = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                                      kVstTimeSigValid;
static_assert(kTimeRequestMask == 0x3E00);

// Every transport field of the block, from the host's answer or, without
// one, the defaults. Written whole rather than cleared and then filled: the
// request comes with every block.
void readHostTime(const VstTimeInfo* time, BlockTransport& block)
{
    static constexpr BlockTransport kNoTime{};
    if (time == nullptr) {
        block = kNoTime;
        return;
    }
    const int32_t f = time->flags;
    const bool bars = (f & kVstBarsValid) != 0;
    const bool cycle = (f & kVstCyclePosValid) != 0;
    const bool timeSig = (f & kVstTimeSigValid) != 0;
    block.hasTransport = true;
    block.samplePosition = time->samplePos;
    block.isPlaying = (f & kVstTransportPlaying) != 0;
    block.isCycleActive = (f & kVstTransportCycleActive) != 0;
    block.isRecording = (f & kVstTransportRecording) != 0;
    block.ppqValid = (f & kVstPpqPosValid) != 0;
    block.ppqPosition = block.ppqValid ? time->ppqPos : kNoTime.ppqPosition;
    block.tempoValid = (f & kVstTempoValid) != 0;
    block.tempo = block.tempoValid ? time->tempo : kNoTime.tempo;
    block.barStartPosition = bars ? time->barStartPos : kNoTime.barStartPosition;
    block.cycleStart = cycle ? time->cycleStartPos : kNoTime.cycleStart;
    block.cycleEnd = cycle ? time->cycleEndPos : kNoTime.cycleEnd;
    block.timeSigNumerator = timeSig ? time->timeSigNumerator : kNoTime.timeSigNumerator;
    block.timeSigDenominator = timeSig ? time->timeSigDenominator : kNoTime.timeSigDenominator;
}

void sendOutgoingMidi(Instance& instance)
{
    const std::span<const MidiMessage> messages = instance.plugin->outgoingMidi();
    HostEventStaging& staging = instance.outgoing;
    const auto count = static_cast<int32_t>(messages.size());
    for (int32_t i = 0; i < count; ++i) {
        VstMidiEvent& event = staging.events[i];
        std::memset(&event, 0, sizeof event);
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = messages[static_cast<size_t>(i)].frameOffset;
        event.midiData[0] = messages[static_cast<size_t>(i)].status;
        event.midiData[1] = messages[static_cast<size_t>(i)].data1;
        event.midiData[2] = messages[static_cast<size_t>(i)].data2;
        staging.pointers[i] = reinterpret_cast<VstEvent*>(&event);
    }
    staging.list.numEvents = count;
    staging.list.reserved = 0;
    std::memcpy(staging.list.events, staging.pointers, sizeof(VstEvent*) * static_cast<size_t>(count));
    instance.host(&instance.record, audioMasterProcessEvents, 0, 0, &staging.list, 0.0f);
}

// The meters as an open editor shows them. A reading covers everything
// since the last one, so the first block after the editor opened only
// starts the readings afresh: the editor's first reading is of its own time.
[[gnu::noinline, gnu::cold]] void meterForEditor(Instance& instance)
{
    Plugin& plugin = *instance.plugin;
    if (!instance.meterRestart.exchange(false, std::memory_order_relaxed)) {
        plugin.publishMeters();
        return;
    }
    for (int32_t m = 0; m < plugin.numMeters(); ++m) plugin.takeMeterReading(m);
}

}  // namespace

// The block path is taken whole into the host's call: one frame to the call
// is what some hosts do, and a call and its saved registers on the way cost
// every block.
[[gnu::flatten]] void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames)
{
    Instance* instance = instanceOf(effect);
    if (sampleFrames < 1 || instance == nullptr) return;
    try {
        Plugin& plugin = *instance->plugin;
        ProcessBlock& block = instance->block;
        block.inputs = inputs;
        block.outputs = outputs;
        block.numSamples = sampleFrames;
        intptr_t answer = 0;
        if (instance->host != nullptr)
            answer = instance->host(effect, audioMasterGetTime, 0, kTimeRequestMask, nullptr, 0.0f);
        readHostTime(reinterpret_cast<const VstTimeInfo*>(answer), block);

        runBlock(plugin, block);
        if (instance->metersShown.load(std::memory_order_relaxed)) [[unlikely]]
            meterForEditor(*instance);

        if (plugin.facts().sendsMidi && instance->host != nullptr && !plugin.outgoingMidi().empty())
            sendOutgoingMidi(*instance);
    } catch (...) {
        // nothing may unwind into the host's audio thread
    }
}

// Only MIDI events are taken; what does not fit the queue waits for no one.
void receiveEvents(Plugin& plugin, const VstEvents* list)
{
    if (list == nullptr || list->numEvents < 1) return;
    // The host's list is longer than its declared two entries: index through a
    // plain pointer, not the array member.
    VstEvent* const* entries = &list->events[0];
    for (int32_t j = 0; j < list->numEvents; ++j) {
        const VstEvent* event = entries[j];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        MidiMessage message;
        message.frameOffset = midi->deltaFrames > 0 ? midi->deltaFrames : 0;
        message.status = midi->midiData[0];
        message.data1 = midi->midiData[1];
        message.data2 = midi->midiData[2];
        message.size = midiMessageSize(message.status);
        if (!plugin.receiveMidi(message)) return;
    }
}

}  // namespace kez::vst
