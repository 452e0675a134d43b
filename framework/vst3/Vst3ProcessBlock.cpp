// The audio thread's way in: the host's block and every point of its
// parameter queues go to the shared timed hand-off (TimedBlock.h), which
// cuts the block where each change is heard; then what the plug-in tells
// the host back. Nothing here allocates, locks or makes a system call, and
// no exception leaves.
#include "../HostChannels.h"
#include "../TimedBlock.h"
#include "Vst3Parameters.h"
#include "Vst3Processor.h"
#include "Vst3QueueMerge.h"

namespace kez::vst3 {

namespace {

// The plug-in's channels out of a direction's one bus; null where the host
// has none (an inactive bus, or fewer channels than the plug-in has).
bool gatherChannels(const AudioBusBuffers* buses, int32_t numBuses, int32_t wanted, HostChannels& channels)
{
    const bool hasBus = buses != nullptr && numBuses > 0;
    return channels.gather(hasBus ? buses[0].channelBuffers32 : nullptr, hasBus ? buses[0].numChannels : 0, wanted);
}

void readContext(const ProcessContext& context, ProcessBlock& block)
{
    const uint32_t state = context.state;
    block.hasTransport = true;
    block.samplePosition = static_cast<double>(context.projectTimeSamples);
    block.isPlaying = (state & kContextPlaying) != 0;
    block.isCycleActive = (state & kContextCycleActive) != 0;
    block.isRecording = (state & kContextRecording) != 0;
    block.ppqValid = (state & kContextProjectTimeMusicValid) != 0;
    if (block.ppqValid) block.ppqPosition = context.projectTimeMusic;
    block.tempoValid = (state & kContextTempoValid) != 0;
    if (block.tempoValid) block.tempo = context.tempo;
    if ((state & kContextBarPositionValid) != 0) block.barStartPosition = context.barPositionMusic;
    if ((state & kContextCycleValid) != 0) {
        block.cycleStart = context.cycleStartMusic;
        block.cycleEnd = context.cycleEndMusic;
    }
    if ((state & kContextTimeSigValid) != 0) {
        block.timeSigNumerator = context.timeSigNumerator;
        block.timeSigDenominator = context.timeSigDenominator;
    }
}

// One point at the block's start; a host that has no room for it goes
// without.
void report(IParameterChanges& changes, ParamID id, ParamValue value)
{
    int32_t index = 0;
    IParamValueQueue* queue = changes.addParameterData(id, index);
    if (queue != nullptr) queue->addPoint(0, value, index);
}

}  // namespace

tresult Processor::process(ProcessData& data)
{
    if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
    try {
        return translateBlock(data) ? kResultOk : kInternalError;
    } catch (...) {
        return kInternalError;  // nothing may unwind into the host's audio thread
    }
}

// A program sets every value at once, which the host learns here, as it
// learns any value the plug-in changes itself: it moves its own controls
// and passes the values on to the controller.
void Processor::reportValues(IParameterChanges* changes)
{
    if (changes == nullptr) return;
    for (int32_t i = 0; i < plugin->numParameters(); ++i)
        report(*changes, surface.controlId(i), plugin->normalizedValue(i));
}

void Processor::reportMeters(IParameterChanges* changes)
{
    if (changes == nullptr) return;
    for (int32_t m = 0; m < plugin->numMeters(); ++m) {
        const HostEntry& entry = *surface.find(surface.meterId(m));
        report(*changes, entry.id, surface.toNormalized(entry, plugin->meterValue(m)));
    }
}

bool Processor::translateBlock(ProcessData& data)
{
    HostChannels inputs, outputs;
    if (!gatherChannels(data.inputs, data.numInputs, plugin->numInputs(), inputs) ||
        !gatherChannels(data.outputs, data.numOutputs, plugin->numOutputs(), outputs))
        return false;
    ProcessBlock whole;
    whole.inputs = inputs.channels;
    whole.outputs = outputs.channels;
    whole.numSamples = data.numSamples;
    if (data.processContext != nullptr) readContext(*data.processContext, whole);
    QueueMerge changes(surface, queueCursors.get(), queueCapacity);
    changes.open(data.inputParameterChanges);
    const bool measured = runTimedBlock(*plugin, whole, changes);

    if (changes.programSelected()) reportValues(data.outputParameterChanges);
    if (!measured) return true;
    if (data.outputs != nullptr && data.numOutputs > 0) data.outputs[0].silenceFlags = 0;
    reportMeters(data.outputParameterChanges);
    return true;
}

}  // namespace kez::vst3
