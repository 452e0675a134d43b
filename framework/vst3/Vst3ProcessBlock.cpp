// The audio thread's way in: the host's parameter changes, then one block
// of the shared hand-off, then what the plug-in tells the host back. Nothing
// here allocates, locks or makes a system call, and no exception leaves.
#include "../BlockHandOff.h"
#include "Vst3Parameters.h"
#include "Vst3Processor.h"

namespace kez::vst3 {

namespace {

// The adapter offers at most two channels per bus.
constexpr int32_t kMaxChannels = 2;

// The channel pointers of a direction's one bus, null where the host has
// none (an inactive bus, or fewer channels than the plug-in has).
void gatherChannels(const AudioBusBuffers* buses, int32_t numBuses, float* (&channels)[kMaxChannels])
{
    channels[0] = channels[1] = nullptr;
    if (buses == nullptr || numBuses < 1 || buses[0].channelBuffers32 == nullptr) return;
    for (int32_t c = 0; c < kMaxChannels && c < buses[0].numChannels; ++c) channels[c] = buses[0].channelBuffers32[c];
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

// The last point of a queue: the value the parameter holds at the block's
// end. One snapshot per block, as in every other format.
bool lastPoint(IParamValueQueue* queue, ParamValue& value)
{
    if (queue == nullptr) return false;
    const int32_t points = queue->getPointCount();
    if (points < 1) return false;
    int32_t offset = 0;
    return queue->getPoint(points - 1, offset, value) == kResultOk;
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
        translateBlock(data);
        return kResultOk;
    } catch (...) {
        return kInternalError;  // nothing may unwind into the host's audio thread
    }
}

// A program change comes first, so that values sent beside it in the same
// block land on top of the program rather than under it.
bool Processor::applyParameterChanges(IParameterChanges* changes)
{
    if (changes == nullptr) return false;
    bool programLoaded = false;
    const int32_t count = changes->getParameterCount();
    for (int pass = 0; pass < 2; ++pass) {
        const bool programs = pass == 0;
        for (int32_t i = 0; i < count; ++i) {
            // A host numbers its queues from 0 without gaps, so the first it
            // refuses ends the list, whatever count it claimed: a count far
            // past the queues held must not hold up the audio thread.
            IParamValueQueue* queue = changes->getParameterData(i);
            if (queue == nullptr) break;
            const HostEntry* entry = surface.find(queue->getParameterId());
            if (entry == nullptr || (entry->role == EntryRole::ProgramSelector) != programs) continue;
            ParamValue value = 0.0;
            if (!lastPoint(queue, value)) continue;
            if (programs) {
                plugin->setProgram(static_cast<int32_t>(surface.toPlain(*entry, value)));
                programLoaded = true;
            } else if (entry->role == EntryRole::Control) {
                plugin->setNormalized(entry->index, static_cast<float>(value));
            }
        }
    }
    return programLoaded;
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

void Processor::translateBlock(ProcessData& data)
{
    if (applyParameterChanges(data.inputParameterChanges)) reportValues(data.outputParameterChanges);
    // A block of no frames only delivers parameter changes.
    const int32_t numSamples = data.numSamples;
    if (numSamples < 1) return;

    float* inputs[kMaxChannels];
    float* outputs[kMaxChannels];
    gatherChannels(data.inputs, data.numInputs, inputs);
    gatherChannels(data.outputs, data.numOutputs, outputs);

    ProcessBlock block;
    block.inputs = inputs;
    block.outputs = outputs;
    block.numSamples = numSamples;
    if (data.processContext != nullptr) readContext(*data.processContext, block);
    runBlock(*plugin, block);
    if (data.outputs != nullptr && data.numOutputs > 0) data.outputs[0].silenceFlags = 0;
    plugin->publishMeters();
    reportMeters(data.outputParameterChanges);
}

}  // namespace kez::vst3
