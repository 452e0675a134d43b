// Memory streams for state, as hosts give them: each call may move fewer
// bytes than asked, and a chosen call can fail as a broken disk would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ClapHostExtensions.h"

namespace claphost {

inline constexpr size_t kNoLimit = 0;

class MemoryOutputStream {
public:
    explicit MemoryOutputStream(size_t largestWrite = kNoLimit) : largest(largestWrite) {}
    MemoryOutputStream(const MemoryOutputStream&) = delete;
    MemoryOutputStream& operator=(const MemoryOutputStream&) = delete;

    const OutputStream* stream() const { return &record; }

    std::vector<uint8_t> bytes;
    int calls = 0;
    size_t failFrom = SIZE_MAX;  // a write starting at this byte answers -1

private:
    static int64_t write(const OutputStream* s, const void* buffer, uint64_t size)
    {
        auto& self = *static_cast<MemoryOutputStream*>(s->ctx);
        ++self.calls;
        if (buffer == nullptr || self.bytes.size() >= self.failFrom) return -1;
        uint64_t n = size;
        if (self.largest != kNoLimit) n = std::min<uint64_t>(n, self.largest);
        n = std::min<uint64_t>(n, self.failFrom - self.bytes.size());
        const auto* p = static_cast<const uint8_t*>(buffer);
        self.bytes.insert(self.bytes.end(), p, p + n);
        return static_cast<int64_t>(n);
    }

    size_t largest;
    OutputStream record{this, &write};
};

class MemoryInputStream {
public:
    explicit MemoryInputStream(std::vector<uint8_t> content, size_t largestRead = kNoLimit)
        : bytes(std::move(content)), largest(largestRead)
    {
    }
    MemoryInputStream(const MemoryInputStream&) = delete;
    MemoryInputStream& operator=(const MemoryInputStream&) = delete;

    const InputStream* stream() const { return &record; }

    std::vector<uint8_t> bytes;
    size_t position = 0;
    int calls = 0;
    size_t failFrom = SIZE_MAX;  // a read starting at this byte answers -1
    // Bytes per read at most for the first reads, one entry each, before
    // the largest read applies; 0 reads nothing, as at the stream's end.
    std::vector<size_t> pieces;

private:
    static int64_t read(const InputStream* s, void* buffer, uint64_t size)
    {
        auto& self = *static_cast<MemoryInputStream*>(s->ctx);
        ++self.calls;
        if (buffer == nullptr || self.position >= self.failFrom) return -1;
        uint64_t n = std::min<uint64_t>(size, self.bytes.size() - self.position);
        if (static_cast<size_t>(self.calls) <= self.pieces.size())
            n = std::min<uint64_t>(n, self.pieces[static_cast<size_t>(self.calls) - 1]);
        else if (self.largest != kNoLimit)
            n = std::min<uint64_t>(n, self.largest);
        n = std::min<uint64_t>(n, self.failFrom - self.position);
        if (n > 0) std::memcpy(buffer, self.bytes.data() + self.position, static_cast<size_t>(n));
        self.position += static_cast<size_t>(n);
        return static_cast<int64_t>(n);
    }

    size_t largest;
    InputStream record{this, &read};
};

}  // namespace claphost
