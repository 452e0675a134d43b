// Factory programs and the state chunk a host saves in its project.
//
// Chunk layout, little-endian, no padding:
//   "KEZP", formatVersion (u32) = 2, recordCount (u32),
//   records: idLength (u8), id bytes, plain (f32), normalized (f32, version >= 2),
//   extraSize (u32), extra bytes from saveExtraState.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Chunk.h"
#include "Plugin.h"

namespace kez {

namespace {

constexpr uint8_t kMagic[4] = {'K', 'E', 'Z', 'P'};
constexpr uint32_t kFormatVersion = 2;
constexpr size_t kHeaderBytes = 12;

void appendBytes(std::vector<uint8_t>& out, const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i) out.push_back(p[i]);
}

void appendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void appendF32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    appendU32(out, bits);
}

uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

float readF32(const uint8_t* p)
{
    const uint32_t bits = readU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The normalized value a stored plain value stands for, or NaN when it stands
// for none. A NaN plain value says nothing about a switch either, so it must
// not read as off.
float normalizedFor(const Parameter& parameter, float plain)
{
    if (std::isnan(plain)) return plain;
    return clampUnit(parameter.toNormalized(plain));
}

struct ChunkRecord {
    const uint8_t* id;
    size_t idLength;
    float plain;
    float normalized;  // -1 when the record carries none
};

// Walks the records with every bound checked; visit() sees each one in order.
// Returns the position after the last record, or 0 when the chunk is malformed.
template <typename Visit>
size_t walkRecords(const uint8_t* data, size_t size, Visit&& visit)
{
    const uint32_t version = readU32(data + 4);
    const uint32_t count = readU32(data + 8);
    size_t p = kHeaderBytes;
    for (uint32_t r = 0; r < count; ++r) {
        if (p >= size) return 0;
        const size_t length = data[p];
        if (size - p < 1 + length + 4) return 0;
        ChunkRecord record{data + p + 1, length, readF32(data + p + 1 + length), -1.0f};
        p += 1 + length + 4;
        if (version >= 2) {
            if (size - p < 4) return 0;
            record.normalized = readF32(data + p);
            p += 4;
        }
        visit(record);
    }
    return p;
}

}  // namespace

size_t chunkLength(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes) return kHeaderBytes;
    if (data == nullptr || std::memcmp(data, kMagic, sizeof kMagic) != 0) return 0;
    const uint32_t version = readU32(data + 4);
    const uint32_t count = readU32(data + 8);
    const size_t normalizedBytes = version >= 2 ? 4 : 0;
    size_t p = kHeaderBytes;
    for (uint32_t r = 0; r < count; ++r) {
        if (p >= size) return p + 1;
        p += 1 + data[p] + 4 + normalizedBytes;
        if (p > size) return p;
    }
    if (size - p < 4) return p + 4;
    const uint32_t extraSize = readU32(data + p);
    if (extraSize > SIZE_MAX - p - 4) return SIZE_MAX;  // cannot be held on this target
    return p + 4 + extraSize;
}

void Plugin::addProgram(const char* name, std::vector<float>&& plainValues)
{
    programs.push_back(Program{name, std::vector<float>()});
    programs.back().plainValues.swap(plainValues);
}

void Plugin::setProgram(int32_t index)
{
    if (index < 0 || index >= numPrograms()) return;
    selectedProgram = index;
    const std::vector<float>& plains = programs[static_cast<size_t>(index)].plainValues;
    const size_t count = std::min(parameters.size(), plains.size());
    for (size_t i = 0; i < count; ++i) {
        const float n = normalizedFor(parameters[i], plains[i]);
        if (!std::isnan(n)) store(static_cast<int32_t>(i), n);
    }
    request(kResetRequest);
}

std::span<const uint8_t> Plugin::getChunk()
{
    chunkBuffer.clear();
    appendBytes(chunkBuffer, kMagic, sizeof kMagic);
    appendU32(chunkBuffer, kFormatVersion);
    appendU32(chunkBuffer, static_cast<uint32_t>(parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& id = parameters[i].id;
        const size_t length = std::min<size_t>(id.size(), 255);
        const float normalized = values[i]->load(std::memory_order_relaxed);
        chunkBuffer.push_back(static_cast<uint8_t>(length));
        appendBytes(chunkBuffer, id.data(), length);
        appendF32(chunkBuffer, parameters[i].toPlain(normalized));
        appendF32(chunkBuffer, normalized);
    }
    std::vector<uint8_t> extra;
    saveExtraState(extra);
    appendU32(chunkBuffer, static_cast<uint32_t>(extra.size()));
    appendBytes(chunkBuffer, extra.data(), extra.size());
    return {chunkBuffer.data(), chunkBuffer.size()};
}

// All or nothing: the whole chunk is checked before any cell changes, so a
// damaged chunk never leaves the instance half restored.
bool Plugin::setChunk(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) return false;
    if (walkRecords(data, size, [](const ChunkRecord&) {}) == 0) return false;

    const size_t end = walkRecords(data, size, [this](const ChunkRecord& record) {
        for (size_t i = 0; i < parameters.size(); ++i) {
            const std::string& id = parameters[i].id;
            if (id.size() != record.idLength || std::memcmp(id.data(), record.id, record.idLength) != 0) continue;
            const Parameter& parameter = parameters[i];
            // The normalized value wins only while it still maps to the stored
            // plain value, so a chunk survives a change of range or mapping.
            float n;
            if (record.normalized >= 0.0f && record.normalized <= 1.0f &&
                std::fabs(parameter.toPlain(record.normalized) - record.plain) <=
                    (std::fabs(record.plain) + 1.0f) * 0.0001f)
                n = record.normalized;
            else
                n = normalizedFor(parameter, record.plain);
            if (!std::isnan(n)) store(static_cast<int32_t>(i), n);
            return;
        }
    });

    if (size - end >= 4) {
        const uint32_t extraSize = readU32(data + end);
        if (extraSize != 0 && size - end - 4 >= extraSize) loadExtraState(data + end + 4, extraSize);
    }
    request(kResetRequest);
    return true;
}

}  // namespace kez
