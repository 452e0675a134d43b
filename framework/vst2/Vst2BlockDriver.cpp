// The audio thread's way in: one host block through the effect, with MIDI in
// and out and the host's transport. Nothing here allocates, locks or makes a
// system call.
#include <cstring>

#include "../Plugin.h"
#include "../FlushToZero.h"
#include "../SilentOutputs.h"
#include "Vst2Adapter.h"

namespace kez::vst {

namespace {

// What the host sees of outgoing MIDI, kept inside the plug-in object.
struct HostEventStaging {
    VstMidiEvent events[kMaxMidiEvents];
    VstEvent* pointers[kMaxMidiEvents];
    EventList<kMaxMidiEvents> list;
};
static_assert(sizeof(HostEventStaging) <= Plugin::kHostEventStagingBytes);
static_assert(alignof(HostEventStaging) <= 8);

constexpr intptr_t kTimeRequestMask = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                                      kVstTimeSigValid;
static_assert(kTimeRequestMask == 0x3E00);

uint8_t messageSize(uint8_t status)
{
    if (status < 0xC0) return 3;
    if (status < 0xE0) return 2;
    if (status < 0xF0) return 3;
    if (status == 0xF1 || status == 0xF3) return 2;
    if (status == 0xF2) return 3;
    return 1;
}

// Stable insertion sort by frame: equal offsets keep their order of arrival,
// and the usual in-order arrival costs one pass.
void sortByFrame(MidiMessage* messages, int32_t count)
{
    for (int32_t i = 1; i < count; ++i) {
        const MidiMessage moving = messages[i];
        int32_t j = i;
        for (; j > 0 && messages[j - 1].frameOffset > moving.frameOffset; --j) messages[j] = messages[j - 1];
        messages[j] = moving;
    }
}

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

}  // namespace

// The block path is taken whole into the host's call: one frame to the call
// is what some hosts do, and a call and its saved registers on the way cost
// every block.
[[gnu::flatten]] void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames)
{
    Plugin* plugin = pluginOf(effect);
    if (sampleFrames < 1 || plugin == nullptr) return;
    try {
        plugin->processBlock(inputs, outputs, sampleFrames);
    } catch (...) {
        // nothing may unwind into the host's audio thread
    }
}

}  // namespace kez::vst

namespace kez {

using namespace vst;

void Plugin::processBlock(float** inputs, float** outputs, int32_t numSamples)
{
    const FlushToZeroScope flushToZero;

    beginBlock(numSamples);

    sortByFrame(midiIn, midiInCount);
    for (int32_t i = 0; i < midiInCount; ++i)
        if (midiIn[i].frameOffset >= numSamples) midiIn[i].frameOffset = numSamples - 1;

    // Filled in place rather than built afresh, which would clear the whole
    // record on every block before filling it.
    ProcessBlock& block = hostBlock;
    block.inputs = inputs;
    block.outputs = outputs;
    block.numInputs = numInputs;
    block.numOutputs = numOutputs;
    block.numSamples = numSamples;
    block.events = midiIn;
    block.numEvents = midiInCount;
    block.sampleRate = sampleRate;
    intptr_t answer = 0;
    if (hostCallback != nullptr && aeffect != nullptr)
        answer = hostCallback(aeffect, audioMasterGetTime, 0, kTimeRequestMask, nullptr, 0.0f);
    readHostTime(reinterpret_cast<const VstTimeInfo*>(answer), block);

    if (!writesEveryOutput) silenceSeparateOutputs(inputs, numInputs, outputs, numOutputs, numSamples);

    midiOutCount = 0;
    process(block);
    midiInCount = 0;

    if (midiOutCount > 0 && hostCallback != nullptr && aeffect != nullptr && sendsMidi) {
        auto& staging = *static_cast<HostEventStaging*>(static_cast<void*>(hostEventStaging));
        for (int32_t i = 0; i < midiOutCount; ++i) {
            VstMidiEvent& event = staging.events[i];
            std::memset(&event, 0, sizeof event);
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            event.deltaFrames = midiOut[i].frameOffset;
            event.midiData[0] = midiOut[i].status;
            event.midiData[1] = midiOut[i].data1;
            event.midiData[2] = midiOut[i].data2;
            staging.pointers[i] = reinterpret_cast<VstEvent*>(&event);
        }
        staging.list.numEvents = midiOutCount;
        staging.list.reserved = 0;
        std::memcpy(staging.list.events, staging.pointers, sizeof(VstEvent*) * static_cast<size_t>(midiOutCount));
        hostCallback(aeffect, audioMasterProcessEvents, 0, 0, &staging.list, 0.0f);
        midiOutCount = 0;
    }
}

intptr_t Plugin::receiveEvents(const VstEvents* list)
{
    if (list == nullptr || list->numEvents < 1) return 1;
    // The host's list is longer than its declared two entries: index through a
    // plain pointer, not the array member.
    VstEvent* const* entries = &list->events[0];
    for (int32_t j = 0; j < list->numEvents; ++j) {
        const VstEvent* event = entries[j];
        if (event == nullptr || event->type != kVstMidiType) continue;
        if (midiInCount >= kMaxMidiEvents) return 1;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        MidiMessage& message = midiIn[midiInCount++];
        message.frameOffset = midi->deltaFrames > 0 ? midi->deltaFrames : 0;
        message.status = midi->midiData[0];
        message.data1 = midi->midiData[1];
        message.data2 = midi->midiData[2];
        message.size = messageSize(message.status);
    }
    return 1;
}

}  // namespace kez
