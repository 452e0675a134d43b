// A drum-like loop with a bass line and chords, made in code so the demo
// needs no recorded samples.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

// Interleaved stereo at `sampleRate`, 120 beats per minute, four-bar chord
// cycle repeated as needed, peak at -6 dBFS. The same arguments always give
// the same samples.
std::vector<float> makeDemoLoop(int32_t sampleRate, double seconds);

}  // namespace demo
