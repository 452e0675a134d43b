// The state is the framework's chunk, the same bytes every format saves.
// Host streams may move any number of bytes per call, so both directions
// loop until everything has gone through.
#include <algorithm>
#include <vector>

#include "ClapInstance.h"

namespace kez::clap {

namespace {

// Far beyond any state of ours: a stream that goes on past it is not ours.
constexpr size_t kLargestState = size_t{1} << 24;
constexpr size_t kReadPiece = 4096;

bool save(const PluginRecord* record, const OutputStream* stream)
{
    if (stream == nullptr || stream->write == nullptr) return false;
    try {
        const std::span<const uint8_t> chunk = pluginOf(record).getChunk();
        size_t done = 0;
        while (done < chunk.size()) {
            const uint64_t ask = chunk.size() - done;
            const int64_t written = stream->write(stream, chunk.data() + done, ask);
            // No progress would loop for ever; more than asked is a broken stream.
            if (written <= 0 || static_cast<uint64_t>(written) > ask) return false;
            done += static_cast<size_t>(written);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// All or nothing: the chunk is read whole before any value changes.
bool load(const PluginRecord* record, const InputStream* stream)
{
    if (stream == nullptr || stream->read == nullptr) return false;
    try {
        Instance& instance = instanceOf(record);
        std::vector<uint8_t> bytes;
        for (;;) {
            if (bytes.size() >= kLargestState) return false;
            const size_t held = bytes.size();
            bytes.resize(held + kReadPiece);
            const int64_t got = stream->read(stream, bytes.data() + held, kReadPiece);
            if (got < 0 || static_cast<uint64_t>(got) > kReadPiece) return false;
            bytes.resize(held + static_cast<size_t>(got));
            if (got == 0) break;
        }
        if (!instance.plugin->setChunk(bytes.data(), bytes.size())) return false;
        valuesChangedOutside(instance);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

const StateExtension kState{save, load};

}  // namespace kez::clap
