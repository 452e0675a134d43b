// The host side of the tests: a host callback that answers and records what
// the plug-in asks, and an instance handle that drives the AEffect callbacks
// the way a host does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestEffect.h"
#include "vst2/Vst2Abi.h"
#include "vst2/Vst2Adapter.h"

namespace kez::test {

using vst::AEffect;
using vst::VstTimeInfo;

struct HostCall {
    AEffect* effect;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    void* ptr;
    float opt;
};

// One audioMasterProcessEvents call, copied while the plug-in's list was valid.
struct SentEvents {
    int32_t numEvents;
    intptr_t reserved;
    std::vector<vst::VstMidiEvent> events;
};

// A plain callback has nowhere to keep its state (the version question comes
// before any record exists), so the host that is alive answers for all
// instances. Tests create one at a time.
class RecordingHost {
public:
    RecordingHost() { active = this; }
    ~RecordingHost()
    {
        if (active == this) active = nullptr;
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    vst::audioMasterCallback callback() const { return &RecordingHost::answer; }

    int count(int32_t opcode) const
    {
        int n = 0;
        for (const HostCall& call : calls) n += call.opcode == opcode ? 1 : 0;
        return n;
    }

    // How the host answers.
    intptr_t version = 2400;
    std::optional<VstTimeInfo> time;  // no value: the host gives no time information

    // What the plug-in asked.
    std::vector<HostCall> calls;
    std::vector<SentEvents> sent;

private:
    static intptr_t answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        return active != nullptr ? active->handle(effect, opcode, index, value, ptr, opt) : 0;
    }

    intptr_t handle(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        calls.push_back({effect, opcode, index, value, ptr, opt});
        switch (opcode) {
        case vst::audioMasterVersion:
            return version;
        case vst::audioMasterGetTime:
            return time ? reinterpret_cast<intptr_t>(&*time) : 0;
        case vst::audioMasterProcessEvents: {
            const auto* list = static_cast<const vst::VstEvents*>(ptr);
            SentEvents copy{list->numEvents, list->reserved, {}};
            vst::VstEvent* const* entries = &list->events[0];
            for (int32_t i = 0; i < list->numEvents; ++i) {
                vst::VstMidiEvent event;
                std::memcpy(&event, entries[i], sizeof event);
                copy.events.push_back(event);
            }
            sent.push_back(std::move(copy));
            return 1;
        }
        default:
            return 0;
        }
    }

    static inline RecordingHost* active = nullptr;
};

inline TestEffect& effectOf(AEffect* effect)
{
    return *static_cast<TestEffect*>(vst::pluginOf(effect));
}

// One plug-in instance as a host holds it: opened through the adapter, driven
// only through the record's callbacks, closed with effClose.
class Instance {
public:
    explicit Instance(vst::PluginFactory factory = makeEffect, const RecordingHost* host = nullptr)
        : effect(vst::openInstance(host != nullptr ? host->callback() : nullptr, factory))
    {
    }
    ~Instance() { close(); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void close()
    {
        if (effect != nullptr) effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;
    }

    TestEffect& plugin() const { return effectOf(effect); }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    void set(int32_t index, float value) const { effect->setParameter(effect, index, value); }
    float get(int32_t index) const { return effect->getParameter(effect, index); }

    void process(float** inputs, float** outputs, int32_t frames) const
    {
        effect->processReplacing(effect, inputs, outputs, frames);
    }

    // Every cell, as getParameter reports it.
    std::vector<float> values() const
    {
        std::vector<float> out;
        for (int32_t i = 0; i < effect->numParams; ++i) out.push_back(get(i));
        return out;
    }

    // effGetChunk, copied out of the plug-in's buffer as a host saves it.
    std::vector<uint8_t> chunk() const
    {
        void* data = nullptr;
        const intptr_t size = dispatch(vst::effGetChunk, 0, 0, &data);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }

    intptr_t setChunk(const std::vector<uint8_t>& bytes) const
    {
        return dispatch(vst::effSetChunk, 0, static_cast<intptr_t>(bytes.size()),
                        const_cast<uint8_t*>(bytes.data()));
    }

    // A text opcode into a buffer pre-filled with a marker byte, so that a
    // test sees exactly which bytes were written.
    static constexpr char kUntouched = '\x7e';
    struct Text {
        intptr_t result;
        std::vector<char> buffer;
        std::string text() const { return std::string(buffer.data()); }
    };
    Text text(int32_t opcode, int32_t index = 0) const
    {
        Text out{0, std::vector<char>(128, kUntouched)};
        out.result = dispatch(opcode, index, 0, out.buffer.data());
        return out;
    }

    AEffect* effect;
};

// Channel buffers as a host hands them over.
class AudioBuffers {
public:
    AudioBuffers(int32_t inputs, int32_t outputs, int32_t frames)
        : in(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(frames))),
          out(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(frames), 0.5f))
    {
        for (size_t c = 0; c < in.size(); ++c)
            for (size_t i = 0; i < in[c].size(); ++i) in[c][i] = static_cast<float>(c + 1) + 0.01f * static_cast<float>(i);
        for (auto& channel : in) inPointers.push_back(channel.data());
        for (auto& channel : out) outPointers.push_back(channel.data());
    }

    float** inputs() { return inPointers.data(); }
    float** outputs() { return outPointers.data(); }

    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
};

// A received MIDI event as the host builds it.
inline vst::VstMidiEvent midiEvent(int32_t deltaFrames, uint8_t status, uint8_t data1 = 60, uint8_t data2 = 100)
{
    vst::VstMidiEvent event{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof event;
    event.deltaFrames = deltaFrames;
    event.midiData[0] = status;
    event.midiData[1] = data1;
    event.midiData[2] = data2;
    return event;
}

// A host's event list: the header followed by as many pointers as it holds.
class EventListBuffer {
public:
    explicit EventListBuffer(const std::vector<vst::VstEvent*>& entries)
        : storage((offsetof(vst::VstEvents, events) + sizeof(vst::VstEvent*) * (entries.size() + 2)) /
                      sizeof(intptr_t) +
                  1)
    {
        auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
        list->numEvents = static_cast<int32_t>(entries.size());
        list->reserved = 0;
        vst::VstEvent** slots = &list->events[0];
        for (size_t i = 0; i < entries.size(); ++i) slots[i] = entries[i];
    }

    vst::VstEvents* list() { return reinterpret_cast<vst::VstEvents*>(storage.data()); }

private:
    std::vector<intptr_t> storage;
};

inline vst::VstEvent* asEvent(vst::VstMidiEvent& event) { return reinterpret_cast<vst::VstEvent*>(&event); }

}  // namespace kez::test
