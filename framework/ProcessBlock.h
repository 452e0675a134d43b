// What the effect's process() receives for one block.
#pragma once

#include <cstdint>

namespace kez {

inline constexpr int32_t kMaxMidiEvents = 1024;

struct MidiMessage {
    int32_t frameOffset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t size = 0;  // meaningful bytes, 1..3, derived from the status byte on reception
};
static_assert(sizeof(MidiMessage) == 8);

// The bytes a MIDI message holds, from its status byte: what a host's
// three-byte event form leaves to the receiver.
inline uint8_t midiMessageSize(uint8_t status)
{
    if (status < 0xC0) return 3;
    if (status < 0xE0) return 2;
    if (status < 0xF0) return 3;
    if (status == 0xF1 || status == 0xF3) return 2;
    if (status == 0xF2) return 3;
    return 1;
}

// Host transport and tempo. Without an answer from the host these keep
// their defaults, which are indistinguishable from real values where the
// block carries no validity flag.
struct BlockTransport {
    bool hasTransport = false;
    bool isPlaying = false;
    bool isRecording = false;
    bool isCycleActive = false;
    bool tempoValid = false;
    bool ppqValid = false;
    double tempo = 120.0;
    double ppqPosition = 0.0;
    double barStartPosition = 0.0;
    double cycleStart = 0.0;
    double cycleEnd = 0.0;
    double samplePosition = 0.0;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
};

struct ProcessBlock : BlockTransport {
    float** inputs = nullptr;
    float** outputs = nullptr;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    int32_t numSamples = 0;
    const MidiMessage* events = nullptr;
    int32_t numEvents = 0;
    double sampleRate = 44100.0;
    // True when a parameter value was stored since the last block (and in the
    // first block): only then can blockPlainValue() answer differently.
    bool valuesMoved = true;
};

}  // namespace kez
