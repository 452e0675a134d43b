// The one way a block reaches the effect, whatever the format. An adapter
// translates its host's call and then hands the block over here:
//
//   - block.inputs and block.outputs: arrays of the plug-in's numInputs and
//     numOutputs channel pointers (an entry may be null; an output may be
//     the same memory as an input);
//   - block.numSamples: at least 1;
//   - the transport (BlockTransport) from the host, or its defaults;
//   - before the call: the host's parameter changes stored through
//     setNormalized, setPlain or setProgram, its MIDI through receiveMidi;
//   - after the call: outgoingMidi() passed on, where the host takes MIDI.
//
// Everything else the block record holds is filled here. Nothing here
// allocates, locks or makes a system call; exceptions from the effect pass
// through to the adapter, which must not let them reach its host.
#pragma once

#include "FlushToZero.h"
#include "Plugin.h"
#include "SilentOutputs.h"

namespace kez {

namespace detail {

// Stable insertion sort by frame: equal offsets keep their order of arrival,
// and the usual in-order arrival costs one pass.
inline void sortByFrame(MidiMessage* messages, int32_t count)
{
    for (int32_t i = 1; i < count; ++i) {
        const MidiMessage moving = messages[i];
        int32_t j = i;
        for (; j > 0 && messages[j - 1].frameOffset > moving.frameOffset; --j) messages[j] = messages[j - 1];
        messages[j] = moving;
    }
}

}  // namespace detail

inline void runBlock(Plugin& plugin, ProcessBlock& block)
{
    // Read before the switch, whose memory barrier would make it a load.
    const int32_t numSamples = block.numSamples;
    const FlushToZeroScope flushToZero;

    // The requests are taken before the values are read, so a program
    // loaded just before them is the one the reset starts from.
    const uint8_t requests = plugin.takeRequests();
    const bool valuesMoved = plugin.refreshSnapshot();
    if (requests != 0) [[unlikely]]
        plugin.carryOut(requests, numSamples);
    if (numSamples > plugin.maxFrames) plugin.maxFrames = numSamples;

    detail::sortByFrame(plugin.midiIn, plugin.midiInCount);
    for (int32_t i = 0; i < plugin.midiInCount; ++i)
        if (plugin.midiIn[i].frameOffset >= numSamples) plugin.midiIn[i].frameOffset = numSamples - 1;

    block.numInputs = plugin.numInputs();
    block.numOutputs = plugin.numOutputs();
    block.events = plugin.midiIn;
    block.numEvents = plugin.midiInCount;
    block.sampleRate = plugin.sampleRateHz;
    block.valuesMoved = valuesMoved;

    if (!plugin.facts().writesEveryOutput)
        silenceSeparateOutputs(block.inputs, plugin.numInputs(), block.outputs, plugin.numOutputs(), numSamples);

    plugin.midiOutCount = 0;
    plugin.process(block);
    plugin.midiInCount = 0;
}

}  // namespace kez
