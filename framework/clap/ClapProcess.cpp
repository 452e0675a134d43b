// The audio thread's way in. The host's block and its parameter events go
// to the shared timed hand-off (TimedBlock.h), which cuts the block where
// each change is heard; the meters' readings come back as events. Nothing
// here allocates, locks or makes a system call, and no exception leaves.
#include <algorithm>
#include <climits>
#include <cmath>

#include "../HostChannels.h"
#include "../TimedBlock.h"
#include "ClapInstance.h"

namespace kez::clap {

namespace {

// The plug-in's channels out of a direction's first port.
bool gatherChannels(const AudioBuffer* ports, uint32_t numPorts, int32_t wanted, HostChannels& channels)
{
    const bool hasPort = ports != nullptr && numPorts > 0;
    return channels.gather(hasPort ? ports[0].data32 : nullptr, hasPort ? ports[0].channelCount : 0, wanted);
}

// The host's events in its order, those that change a control of ours.
class EventChanges {
public:
    EventChanges(const Instance& owner, const InputEvents* list)
        : instance(owner), events(list),
          count(list != nullptr && list->size != nullptr && list->get != nullptr ? list->size(list) : 0)
    {
    }
    bool next(TimedChange& change)
    {
        while (index < count) {
            const EventHeader* event = events->get(events, index++);
            if (event != nullptr && readChange(instance, *event, change)) return true;
        }
        return false;
    }

private:
    const Instance& instance;
    const InputEvents* events;
    uint32_t count;
    uint32_t index = 0;
};

void readTransport(const TransportEvent& transport, double sampleRate, ProcessBlock& block)
{
    const uint32_t flags = transport.flags;
    block.hasTransport = true;
    block.isPlaying = (flags & kIsPlaying) != 0;
    block.isRecording = (flags & kIsRecording) != 0;
    block.isCycleActive = (flags & kIsLoopActive) != 0;
    block.tempoValid = (flags & kHasTempo) != 0;
    if (block.tempoValid) block.tempo = transport.tempo;
    block.ppqValid = (flags & kHasBeatsTimeline) != 0;
    if (block.ppqValid) {
        block.ppqPosition = static_cast<double>(transport.songPositionBeats) / kFixedPointOne;
        block.barStartPosition = static_cast<double>(transport.barStart) / kFixedPointOne;
        block.cycleStart = static_cast<double>(transport.loopStartBeats) / kFixedPointOne;
        block.cycleEnd = static_cast<double>(transport.loopEndBeats) / kFixedPointOne;
    }
    if ((flags & kHasSecondsTimeline) != 0)
        block.samplePosition =
            std::round(static_cast<double>(transport.songPositionSeconds) / kFixedPointOne * sampleRate);
    if ((flags & kHasTimeSignature) != 0) {
        block.timeSigNumerator = transport.timeSignatureNumerator;
        block.timeSigDenominator = transport.timeSignatureDenominator;
    }
}

// A meter's reading as the value of its read-only parameter, at the block's
// start. A host that cannot take it misses one reading; the next block
// brings a newer one.
void sendMeter(const Instance& instance, int32_t meter, const OutputEvents& out)
{
    ParamValueEvent event{};
    event.header.size = sizeof event;
    event.header.time = 0;
    event.header.spaceId = kCoreEventSpace;
    event.header.type = kParamValueEvent;
    event.paramId = instance.surface.meterId(meter);
    event.noteId = -1;
    event.portIndex = -1;
    event.channel = -1;
    event.key = -1;
    event.value = static_cast<double>(instance.plugin->meterValue(meter));
    out.tryPush(&out, &event.header);
}

bool translateBlock(Instance& instance, const ProcessRecord& process)
{
    Plugin& plugin = *instance.plugin;
    HostChannels inputs, outputs;
    if (!gatherChannels(process.audioInputs, process.audioInputsCount, plugin.numInputs(), inputs) ||
        !gatherChannels(process.audioOutputs, process.audioOutputsCount, plugin.numOutputs(), outputs))
        return false;
    ProcessBlock whole;
    whole.inputs = inputs.channels;
    whole.outputs = outputs.channels;
    whole.numSamples = static_cast<int32_t>(std::min<uint32_t>(process.framesCount, INT32_MAX));
    if (process.transport != nullptr) readTransport(*process.transport, plugin.sampleRate(), whole);
    EventChanges changes(instance, process.inEvents);
    const bool measured = runTimedBlock(plugin, whole, changes);

    if (process.outEvents != nullptr && process.outEvents->tryPush != nullptr) {
        sendEdits(instance, *process.outEvents);
        if (measured)
            for (int32_t m = 0; m < plugin.numMeters(); ++m) sendMeter(instance, m, *process.outEvents);
    }

    // Hosts may hand the same records again: no channel is claimed constant.
    if (process.audioOutputs != nullptr)
        for (uint32_t p = 0; p < process.audioOutputsCount; ++p) process.audioOutputs[p].constantMask = 0;
    return true;
}

}  // namespace

int32_t process(const PluginRecord* record, const ProcessRecord* process)
{
    if (process == nullptr) return kProcessError;
    try {
        return translateBlock(instanceOf(record), *process) ? kProcessContinue : kProcessError;
    } catch (...) {
        return kProcessError;  // nothing may unwind into the host's audio thread
    }
}

}  // namespace kez::clap
