// The audio thread's way in. A host block is cut at the frame of each
// parameter event, and every piece goes through the shared hand-off: the
// effect hears a change exactly where a VST 2.4 host that changed the value
// between two shorter blocks would have made it heard. Nothing here
// allocates, locks or makes a system call, and no exception leaves.
#include <algorithm>
#include <cmath>

#include "../BlockHandOff.h"
#include "ClapInstance.h"

namespace kez::clap {

namespace {

constexpr int32_t kMaxChannels = 2;

// The channel pointers of a direction's first port, null where the host has
// none.
void gatherChannels(const AudioBuffer* ports, uint32_t numPorts, float* (&channels)[kMaxChannels])
{
    channels[0] = channels[1] = nullptr;
    if (ports == nullptr || numPorts < 1 || ports[0].data32 == nullptr) return;
    for (uint32_t c = 0; c < kMaxChannels && c < ports[0].channelCount; ++c) channels[c] = ports[0].data32[c];
}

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

// One piece of the host's block, `frames` long from `offset`.
void runPiece(Plugin& plugin, const ProcessBlock& whole, float* const (&inputs)[kMaxChannels],
              float* const (&outputs)[kMaxChannels], uint32_t offset, uint32_t frames)
{
    float* pieceInputs[kMaxChannels];
    float* pieceOutputs[kMaxChannels];
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        pieceInputs[c] = inputs[c] != nullptr ? inputs[c] + offset : nullptr;
        pieceOutputs[c] = outputs[c] != nullptr ? outputs[c] + offset : nullptr;
    }
    ProcessBlock block = whole;
    block.inputs = pieceInputs;
    block.outputs = pieceOutputs;
    block.numSamples = static_cast<int32_t>(frames);
    block.samplePosition += offset;
    runBlock(plugin, block);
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

void translateBlock(const Instance& instance, const ProcessRecord& process)
{
    Plugin& plugin = *instance.plugin;
    const uint32_t frames = process.framesCount;
    const InputEvents* events = process.inEvents;
    const uint32_t numEvents = events != nullptr && events->size != nullptr ? events->size(events) : 0;

    float* inputs[kMaxChannels];
    float* outputs[kMaxChannels];
    gatherChannels(process.audioInputs, process.audioInputsCount, inputs);
    gatherChannels(process.audioOutputs, process.audioOutputsCount, outputs);
    ProcessBlock whole;
    if (process.transport != nullptr) readTransport(*process.transport, plugin.sampleRate(), whole);

    // An event stamped past the block is heard at its last frame.
    const uint32_t lastFrame = frames > 0 ? frames - 1 : 0;
    uint32_t next = 0;
    uint32_t position = 0;
    do {
        uint32_t until = frames;
        for (; next < numEvents; ++next) {
            const EventHeader* event = events->get(events, next);
            if (event == nullptr) continue;
            const uint32_t at = std::min(event->time, lastFrame);
            if (at > position) {
                until = at;
                break;
            }
            applyEvent(instance, *event);
        }
        // A block of no frames only delivers its events.
        if (until > position) runPiece(plugin, whole, inputs, outputs, position, until - position);
        position = until;
    } while (position < frames);

    // One reading of each meter for the whole host block, however it was cut.
    plugin.publishMeters();
    if (process.outEvents != nullptr && process.outEvents->tryPush != nullptr)
        for (int32_t m = 0; m < plugin.numMeters(); ++m) sendMeter(instance, m, *process.outEvents);

    // Hosts may hand the same records again: no channel is claimed constant.
    if (process.audioOutputs != nullptr)
        for (uint32_t p = 0; p < process.audioOutputsCount; ++p) process.audioOutputs[p].constantMask = 0;
}

}  // namespace

int32_t process(const PluginRecord* record, const ProcessRecord* process)
{
    if (process == nullptr) return kProcessError;
    try {
        translateBlock(instanceOf(record), *process);
        return kProcessContinue;
    } catch (...) {
        return kProcessError;  // nothing may unwind into the host's audio thread
    }
}

}  // namespace kez::clap
