// The state chunk through a host's stream, in both directions.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Vst3Interfaces.h"

namespace kez::vst3 {

// Writes every byte; false when the stream takes fewer.
bool writeChunk(IBStream* stream, std::span<const uint8_t> chunk);

// Reads one chunk from the stream's position, exactly as many bytes as the
// chunk says it has: the stream may hold more after it, and may hand the
// bytes over in pieces. False when the stream holds no chunk or the chunk
// would be unreasonably large; a chunk cut short comes back as far as it
// goes, for the chunk reader to judge.
bool readChunk(IBStream* stream, std::vector<uint8_t>& chunk);

}  // namespace kez::vst3
