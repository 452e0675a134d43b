// The length of a state chunk, told from its own bytes, for formats whose
// hosts hand the state over as a stream that may go on past the chunk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kez {

// The size in bytes of the chunk that begins with the `size` bytes at
// `data`, as far as those bytes tell. Read until you hold that many and ask
// again: the answer is final once it no longer exceeds what you hold. 0 when
// the bytes are not the start of a chunk.
size_t chunkLength(const uint8_t* data, size_t size);

}  // namespace kez
