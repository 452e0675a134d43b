// The input of the VST 3 and CLAP targets: a script of host calls, read
// front to back in little-endian fields, so that the seed writer can spell
// out a valid session with the same fields the targets read. A script that
// runs out reads zeros, which ends it at the next step.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

// libFuzzer reports an abort as a crash and keeps the input that caused it.
[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

inline void expect(bool holds, const char* what)
{
    if (!holds) broken(what);
}

// The steps of a session, shared by both targets and the seed writer.
enum class Step : uint8_t {
    End,           // stops the script
    Block,         // one block with parameter changes or input events
    LoadBytes,     // state of any bytes, read in pieces
    ReloadEdited,  // the instance's own state, a few bytes changed, read in pieces
    TextEntry,     // text of any bytes to a value
    ValueText,     // a value of any kind to text
    SetValue,      // a value set outside a block (controller / flush)
    Restart,       // stopped, set up at another rate and block size, started
    ControllerState,  // VST 3 only: the controller's own state of any bytes
    Count
};

// How a value is spelled: below kOrdinary a 16-bit fraction of the range,
// then one of the special values, then any 64-bit pattern.
inline constexpr uint8_t kOrdinary = 128;
inline constexpr double kSpecialValues[] = {
    0.0, -0.0, 1.0, 0.5, -1.0, 2.0, 1e-310, -1e-310, 1e300, -1e300,
    std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::min(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::signaling_NaN(), 0.9999999999999999, 1.0000000000000002, 20.0, 20000.0, -96.0};
inline constexpr uint8_t kSpecialCount = sizeof kSpecialValues / sizeof kSpecialValues[0];
inline constexpr uint8_t kRawValue = kOrdinary + kSpecialCount;

// Where a point or event lies against its block of `frames`.
enum class Timing : uint8_t { Inside, AtEnd, Past, Negative, Raw, Count };

// An id: below kRawId the n-th of the plug-in's own ids (mod their count),
// else any 32-bit id.
inline constexpr uint8_t kRawId = 0xF0;

class ScriptReader {
public:
    ScriptReader(const uint8_t* bytes, size_t size) : data(bytes), left(size) {}

    bool done() const { return left == 0; }

    uint8_t byte()
    {
        if (left == 0) return 0;
        --left;
        return *data++;
    }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
    uint64_t u64() { return u32() | static_cast<uint64_t>(u32()) << 32; }

    Step step() { return static_cast<Step>(byte() % static_cast<uint8_t>(Step::Count)); }

    double value(double low = 0.0, double high = 1.0)
    {
        const uint8_t kind = byte();
        if (kind < kOrdinary) return low + (high - low) * (u16() / 65535.0);
        if (kind < kRawValue) return kSpecialValues[kind - kOrdinary];
        const uint64_t bits = u64();
        double v;
        static_assert(sizeof v == sizeof bits);
        __builtin_memcpy(&v, &bits, sizeof v);
        return v;
    }

    template <typename Id>
    Id id(const std::vector<Id>& own)
    {
        const uint8_t kind = byte();
        if (kind < kRawId && !own.empty()) return own[kind % own.size()];
        return static_cast<Id>(u32());
    }

    // A time against a block: the block's own frames, its end, past it,
    // before it, or anything at all.
    int64_t timing(uint32_t frames)
    {
        switch (static_cast<Timing>(byte() % static_cast<uint8_t>(Timing::Count))) {
        case Timing::Inside: return frames > 0 ? u16() % frames : 0;
        case Timing::AtEnd: return frames;
        case Timing::Past: return int64_t{frames} + 1 + u16();
        case Timing::Negative: return -1 - int64_t{u16()};
        default: return static_cast<int32_t>(u32());
        }
    }

    std::vector<uint8_t> bytes(size_t most)
    {
        const size_t n = std::min(most, left);
        std::vector<uint8_t> out(data, data + n);
        data += n;
        left -= n;
        return out;
    }

    // Bytes per read for a stream: a count, then one 16-bit size each.
    std::vector<int32_t> pieces()
    {
        std::vector<int32_t> sizes(byte() % 16);
        for (int32_t& size : sizes) size = u16() % 2048;
        return sizes;
    }

private:
    const uint8_t* data;
    size_t left;
};

// The seed writer's side: the same fields, written.
class ScriptWriter {
public:
    ScriptWriter& byte(uint8_t b)
    {
        out.push_back(b);
        return *this;
    }
    ScriptWriter& u16(uint16_t v) { return byte(static_cast<uint8_t>(v)).byte(static_cast<uint8_t>(v >> 8)); }
    ScriptWriter& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    ScriptWriter& step(Step s) { return byte(static_cast<uint8_t>(s)); }
    // A fraction of the range in 1/65535 steps.
    ScriptWriter& ordinary(double fraction)
    {
        return byte(0).u16(static_cast<uint16_t>(std::lround(fraction * 65535.0)));
    }
    ScriptWriter& special(uint8_t index) { return byte(static_cast<uint8_t>(kOrdinary + index)); }
    ScriptWriter& ownId(uint8_t index) { return byte(index); }
    ScriptWriter& inside(uint16_t frame) { return byte(static_cast<uint8_t>(Timing::Inside)).u16(frame); }
    ScriptWriter& text(const std::string& t)
    {
        byte(static_cast<uint8_t>(t.size()));
        for (const char c : t) byte(static_cast<uint8_t>(c));
        return *this;
    }
    ScriptWriter& pieces(std::initializer_list<uint16_t> sizes)
    {
        byte(static_cast<uint8_t>(sizes.size()));
        for (const uint16_t s : sizes) u16(s);
        return *this;
    }

    std::vector<uint8_t> out;
};

}  // namespace fuzz
