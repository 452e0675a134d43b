#include "Vst3StateStream.h"

#include <algorithm>

#include "../Chunk.h"

namespace kez::vst3 {

namespace {

// Far beyond any state of ours, and small enough to refuse a damaged size
// field before it becomes an allocation.
constexpr size_t kLargestChunk = size_t{1} << 24;
// The chunk grows by at most this much a read, so that a size field
// claiming more than the stream holds costs memory only for what arrives.
constexpr size_t kReadPiece = size_t{1} << 16;

// A host stream may deliver fewer bytes than asked while more remain, and
// some report success on a short read: only the count says what arrived.
size_t readSome(IBStream* stream, uint8_t* buffer, size_t wanted)
{
    size_t got = 0;
    while (got < wanted) {
        const int32_t ask = static_cast<int32_t>(std::min<size_t>(wanted - got, 1 << 20));
        int32_t read = 0;
        if (stream->read(buffer + got, ask, &read) != kResultOk || read <= 0 || read > ask) break;
        got += static_cast<size_t>(read);
    }
    return got;
}

}  // namespace

bool writeChunk(IBStream* stream, std::span<const uint8_t> chunk)
{
    if (stream == nullptr) return false;
    size_t done = 0;
    while (done < chunk.size()) {
        const int32_t ask = static_cast<int32_t>(std::min<size_t>(chunk.size() - done, 1 << 20));
        int32_t written = 0;
        // The interface takes a non-const buffer but only reads it.
        auto* bytes = const_cast<uint8_t*>(chunk.data() + done);
        if (stream->write(bytes, ask, &written) != kResultOk || written <= 0 || written > ask) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

bool readChunk(IBStream* stream, std::vector<uint8_t>& chunk)
{
    chunk.clear();
    if (stream == nullptr) return false;
    size_t needed = chunkLength(nullptr, 0);
    while (needed > chunk.size()) {
        if (needed > kLargestChunk) return false;
        const size_t held = chunk.size();
        const size_t wanted = std::min(needed - held, kReadPiece);
        chunk.resize(held + wanted);
        const size_t got = readSome(stream, chunk.data() + held, wanted);
        chunk.resize(held + got);
        if (got < wanted) break;  // the stream ended: the chunk is what it is
        if (chunk.size() < needed) continue;
        needed = chunkLength(chunk.data(), chunk.size());
        if (needed == 0) return false;
    }
    return chunk.size() >= chunkLength(nullptr, 0) && chunkLength(chunk.data(), chunk.size()) != 0;
}

}  // namespace kez::vst3
