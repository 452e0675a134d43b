// The CLAP plug-in as a careless host drives it, through clap_entry and its
// extensions only: state of any bytes loaded from a stream that hands them
// over in pieces of any size, input events of any kind in process and
// flush (parameter values with any ids and values, NaN and infinities
// included, times inside, at and past the block, unknown event types and
// unknown event spaces, any number of them), text entry of any bytes, and
// activations at any rate and block size.
//
// After every step each parameter's value is finite and within its range,
// and every sample of every block is finite and within +-2; at the end the
// state the plug-in saves loads back to the same bytes.
#include <algorithm>
#include <cstring>
#include <memory>

#include "ClapModule.h"
#include "SurfaceAudio.h"
#include "SurfaceScript.h"

extern "C" const claphost::Entry clap_entry;

using namespace fuzz;
using namespace claphost;

namespace {

const Module& module()
{
    static const Module linked(&clap_entry, "(linked)");
    return linked;
}

struct Range {
    double low, high;
};

// The ids and ranges the plug-in lists, asked once: every instance lists
// the same.
struct OwnParameters {
    std::vector<Id> ids;
    std::vector<Range> ranges;
};

// A plain value as a host sends it: mostly within the parameter's range or
// a little beyond, else any special value or bit pattern.
double plainValue(ScriptReader& in, const OwnParameters& own, Id id)
{
    const auto at = std::find(own.ids.begin(), own.ids.end(), id);
    const Range range = at != own.ids.end() ? own.ranges[static_cast<size_t>(at - own.ids.begin())] : Range{0.0, 1.0};
    const double margin = (range.high - range.low) / 8.0;
    return in.value(range.low - margin, range.high + margin);
}

const OwnParameters& ownParameters(const Instance& instance)
{
    static const OwnParameters own = [&instance] {
        OwnParameters found;
        const uint32_t count = instance.params->count(instance.plugin);
        for (uint32_t i = 0; i < count; ++i) {
            ParamInfo info{};
            if (!instance.params->getInfo(instance.plugin, i, &info)) continue;
            found.ids.push_back(info.id);
            found.ranges.push_back({info.minValue, info.maxValue});
        }
        return found;
    }();
    return own;
}

// Input events as a fuzzing host lists them: each one allocated to exactly
// its declared size, so that reading past an event shows.
class FuzzEvents {
public:
    FuzzEvents(ScriptReader& in, const OwnParameters& own, uint32_t frames)
    {
        const uint8_t count = in.byte();
        const int events = count == 255 ? in.u16() % 2048 : count % 24;
        for (int e = 0; e < events && !in.done(); ++e) add(in, own, frames);
        // Hosts list events in time order; a careless one may not.
        if (in.byte() % 8 != 7)
            std::stable_sort(storage.begin(), storage.end(), [](const auto& a, const auto& b) {
                return header(a).time < header(b).time;
            });
    }

    const InputEvents* list() const { return &record; }

private:
    enum class Kind : uint8_t { Value, Modulation, Gesture, UnknownType, UnknownSpace, Count };

    void add(ScriptReader& in, const OwnParameters& own, uint32_t frames)
    {
        const auto kind = static_cast<Kind>(in.byte() % static_cast<uint8_t>(Kind::Count));
        EventHeader head{};
        head.time = static_cast<uint32_t>(in.timing(frames));
        head.flags = in.byte();
        switch (kind) {
        case Kind::Value:
        case Kind::Modulation: {
            ParamValueEvent e{};
            head.size = sizeof e;
            head.type = kind == Kind::Value ? kParamValueEvent : uint16_t{6};
            e.header = head;
            e.paramId = in.id(own.ids);
            // Mostly every wildcard; sometimes a note, port, channel or key.
            const bool targeted = in.byte() % 8 == 7;
            e.noteId = targeted ? static_cast<int32_t>(in.u32()) : -1;
            e.portIndex = targeted ? static_cast<int16_t>(in.u16()) : int16_t{-1};
            e.channel = targeted ? static_cast<int16_t>(in.u16()) : int16_t{-1};
            e.key = targeted ? static_cast<int16_t>(in.u16()) : int16_t{-1};
            e.value = plainValue(in, own, e.paramId);
            store(&e, sizeof e);
            break;
        }
        case Kind::Gesture: {
            ParamGestureEvent e{};
            head.size = sizeof e;
            head.type = static_cast<uint16_t>(kParamGestureBegin + in.byte() % 2);
            e.header = head;
            e.paramId = in.id(own.ids);
            store(&e, sizeof e);
            break;
        }
        case Kind::UnknownType:
        case Kind::UnknownSpace: {
            // In the core space, a type past every one the core defines;
            // in any other space, any type at all.
            head.spaceId = kind == Kind::UnknownSpace ? static_cast<uint16_t>(1 + in.u16() % 0xFFFF) : kCoreEventSpace;
            head.type = kind == Kind::UnknownSpace ? in.u16() : static_cast<uint16_t>(64 + in.u16() % (0x10000 - 64));
            head.size = static_cast<uint32_t>(sizeof head + in.byte() % 64);
            std::vector<uint8_t> bytes(head.size);
            std::memcpy(bytes.data(), &head, sizeof head);
            for (size_t i = sizeof head; i < bytes.size(); ++i) bytes[i] = in.byte();
            store(bytes.data(), bytes.size());
            break;
        }
        case Kind::Count: break;
        }
    }

    void store(const void* event, size_t size)
    {
        auto copy = std::make_unique<uint8_t[]>(size);
        std::memcpy(copy.get(), event, size);
        storage.push_back({std::move(copy), size});
    }

    struct Stored {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size;
    };
    static const EventHeader& header(const Stored& s) { return *reinterpret_cast<const EventHeader*>(s.bytes.get()); }

    static uint32_t sizeOf(const InputEvents* list)
    {
        return static_cast<uint32_t>(static_cast<const FuzzEvents*>(list->ctx)->storage.size());
    }
    static const EventHeader* get(const InputEvents* list, uint32_t index)
    {
        const auto& storage = static_cast<const FuzzEvents*>(list->ctx)->storage;
        return index < storage.size() ? &header(storage[index]) : nullptr;
    }

    std::vector<Stored> storage;
    InputEvents record{this, &sizeOf, &get};
};

class Session {
public:
    Session() : instance(module()), own(ownParameters(instance)) { instance.start(44100.0, kLargestBlock); }

    void run(ScriptReader& in)
    {
        for (int steps = 0; steps < 64 && !in.done(); ++steps) {
            switch (in.step()) {
            case Step::End: return;
            case Step::Block: block(in); break;
            case Step::LoadBytes: {
                const std::vector<uint8_t> bytes = in.bytes(in.u16() % 4096);
                load(bytes, in);
                break;
            }
            case Step::ReloadEdited: reloadEdited(in); break;
            case Step::TextEntry: textEntry(in); break;
            case Step::ValueText: valueText(in); break;
            case Step::SetValue: flush(in); break;
            case Step::Restart: restart(in); break;
            case Step::ControllerState:
            case Step::Count: break;
            }
            requireValuesInRange();
        }
    }

    // What the plug-in saves loads back as the same bytes.
    void requireStateRoundTrip()
    {
        const std::vector<uint8_t> saved = instance.save();
        expect(!saved.empty(), "save refused");
        expect(instance.load(saved), "the plug-in refused the state it saved");
        expect(instance.save() == saved, "a saved state loads back to different bytes");
    }

private:
    static constexpr uint32_t kLargestBlock = 1024;

    void block(ScriptReader& in)
    {
        uint32_t frames = 0;
        const uint8_t kind = in.byte() % 8;
        if (kind == 7)
            frames = maxFrames + 1 + in.byte();  // past what activate was promised
        else if (kind > 0)
            frames = 1 + in.u16() % maxFrames;
        frames = budget.take(frames);
        const bool inPlace = (in.byte() & 1) != 0;
        AudioBlock audio(in, frames, inPlace);
        const FuzzEvents events(in, own, frames);
        if (!instance.processing) return;  // a host only processes a started plug-in
        const AudioBuffer inBus{audio.inputs(), nullptr, 2, 0, 0};
        AudioBuffer outBus{audio.outputs(), nullptr, 2, 0, 0};
        const Process process{steadyTime, frames, nullptr, &inBus, &outBus, 1, 1, events.list(), instance.sink.list()};
        steadyTime += frames;
        if (instance.plugin->process(instance.plugin, &process) == kProcessError) return;
        audio.requireOutputsValid();
    }

    // Values set outside a block, as hosts flush them while stopped; while
    // processing, the same events go through a block of no frames.
    void flush(ScriptReader& in)
    {
        const FuzzEvents events(in, own, 0);
        if (!instance.processing) {
            instance.params->flush(instance.plugin, events.list(), instance.sink.list());
            return;
        }
        auto left = std::make_unique<float[]>(0), right = std::make_unique<float[]>(0);
        float* channels[2] = {left.get(), right.get()};
        const AudioBuffer inBus{channels, nullptr, 2, 0, 0};
        AudioBuffer outBus{channels, nullptr, 2, 0, 0};
        const Process process{steadyTime, 0, nullptr, &inBus, &outBus, 1, 1, events.list(), instance.sink.list()};
        instance.plugin->process(instance.plugin, &process);
    }

    void load(const std::vector<uint8_t>& bytes, ScriptReader& in)
    {
        MemoryInputStream stream(bytes);
        for (const int32_t piece : in.pieces()) stream.pieces.push_back(static_cast<size_t>(piece));
        const uint16_t failAt = in.u16();
        if (failAt != 0) stream.failFrom = failAt;
        instance.state->load(instance.plugin, stream.stream());
    }

    void reloadEdited(ScriptReader& in)
    {
        std::vector<uint8_t> bytes = instance.save();
        const int edits = in.byte() % 4;
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const size_t at = in.u16() % bytes.size();
            bytes[at] ^= in.byte();
        }
        const uint16_t cut = in.u16();
        if (cut != 0 && cut < bytes.size()) bytes.resize(cut);
        load(bytes, in);
    }

    void textEntry(ScriptReader& in)
    {
        const Id id = in.id(own.ids);
        const std::vector<uint8_t> bytes = in.bytes(in.byte() % 64);
        // Exactly as long as the text, so that reading past its end shows.
        auto text = std::make_unique<char[]>(bytes.size() + 1);
        if (!bytes.empty()) std::memcpy(text.get(), bytes.data(), bytes.size());
        text[bytes.size()] = 0;
        double value = 0.0;
        if (!instance.params->textToValue(instance.plugin, id, text.get(), &value)) return;
        const auto at = std::find(own.ids.begin(), own.ids.end(), id);
        expect(at != own.ids.end(), "text entry accepted for an id the plug-in does not list");
        const Range range = own.ranges[static_cast<size_t>(at - own.ids.begin())];
        expect(value >= range.low && value <= range.high, "text entry gave a value outside the range or NaN");
    }

    void valueText(ScriptReader& in)
    {
        const Id id = in.id(own.ids);
        const double value = plainValue(in, own, id);
        const uint32_t capacity = in.byte() % 2 == 0 ? 256 : in.byte();
        // Exactly the capacity given, so that writing past it shows.
        auto text = std::make_unique<char[]>(std::max<uint32_t>(capacity, 1));
        if (instance.params->valueToText(instance.plugin, id, value, text.get(), capacity))
            expect(capacity > 0 && std::memchr(text.get(), 0, capacity) != nullptr,
                   "a value's text has no end within the capacity given");
    }

    // Stopped, deactivated and activated again at another rate and block
    // size, as hosts do; a refused activation leaves the plug-in inactive.
    void restart(ScriptReader& in)
    {
        const double rate = in.value(8000.0, 192000.0);
        const uint32_t largest = 1 + in.u16() % kLargestBlock;
        const uint32_t smallest = in.byte() % 2 == 0 ? 1 : 1 + in.u16() % largest;
        if (instance.processing) instance.stopProcessing();
        if (instance.active) instance.deactivate();
        if (!instance.activate(rate, largest, smallest)) return;
        maxFrames = largest;
        instance.startProcessing();
    }

    void requireValuesInRange()
    {
        for (size_t i = 0; i < own.ids.size(); ++i) {
            const double v = instance.value(own.ids[i]);
            expect(v >= own.ranges[i].low && v <= own.ranges[i].high,
                   "a parameter's value is NaN or outside its range");
        }
    }

    Instance instance;
    const OwnParameters& own;
    uint32_t maxFrames = kLargestBlock;
    int64_t steadyTime = 0;
    FrameBudget budget;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptReader in(data, size);
    Session session;
    session.run(in);
    session.requireStateRoundTrip();
    return 0;
}
