// What an effect declares about itself once, for every format: who it is,
// its channels and MIDI, and the timing hosts compensate for. One constant
// record handed to the Plugin; adapters only read it.
#pragma once

#include <cstdint>

#include "PluginIdentity.h"

namespace kez {

struct PluginFacts {
    // Names, version and every format's ids; outlives every instance.
    const PluginIdentity* identity = nullptr;
    int32_t numInputs = 2;
    int32_t numOutputs = 2;
    bool isSynth = false;
    bool receivesMidi = false;
    bool sendsMidi = false;
    // Frames the effect delays its output by, and frames it keeps sounding
    // after its input falls silent.
    int32_t latency = 0;
    int32_t tail = 1;
    // The effect writes every sample of each output in every block, so the
    // block path need not silence the outputs first.
    bool writesEveryOutput = false;
};

}  // namespace kez
