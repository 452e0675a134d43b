// What the fuzz targets share: a host that holds one real Grumwell instance
// and talks to it only through the record's callbacks, the checks every
// target makes after each call, and builders for what a host hands over
// (event lists, sample blocks), each allocated to its exact size so that the
// address sanitizer sees any access past what the host promised.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "Grumwell.h"
#include "vst2/Vst2Abi.h"
#include "vst2/Vst2Adapter.h"

namespace fuzz {

using namespace kez::vst;

// The targets' own checks and sample loops run over every byte and sample;
// tracing their comparisons for coverage only slows the search without
// telling the fuzzer anything about the plug-in.
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

// libFuzzer reports an abort as a crash and keeps the input that caused it.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what)
{
    if (!holds) fail(what);
}

// The host's side of the conversation. One fuzz process runs one input at a
// time, so the host's answers can live in one place.
struct HostAnswers {
    bool answerTime = false;
    VstTimeInfo time{};
};

inline HostAnswers& hostAnswers()
{
    static HostAnswers answers;
    return answers;
}

inline intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterGetTime && hostAnswers().answerTime)
        return reinterpret_cast<intptr_t>(&hostAnswers().time);
    if (opcode == audioMasterProcessEvents) fail("an effect that declares no MIDI output sent events");
    return 0;
}

inline kez::Plugin* createGrumwell() { return new Grumwell(); }

// One instance, opened as the library's entry point opens it and closed with
// effClose, so the sanitizer also sees the instance's whole lifetime.
class HostedInstance {
public:
    HostedInstance()
    {
        hostAnswers() = HostAnswers{};
        effect = openInstance(hostCallback, createGrumwell);
        require(effect != nullptr, "the entry point refused a willing host");
        require(effect->numParams == Grumwell::kNumParameters, "parameter count");
    }
    ~HostedInstance()
    {
        if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    HostedInstance(const HostedInstance&) = delete;
    HostedInstance& operator=(const HostedInstance&) = delete;

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        const intptr_t answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);
        if (opcode == effClose) effect = nullptr;
        return answer;
    }

    // After effClose a host opens a new instance; so do the targets.
    void reopen()
    {
        if (effect != nullptr) dispatch(effClose);
        effect = openInstance(hostCallback, createGrumwell);
        require(effect != nullptr, "reopening failed");
    }

    bool isOpen() const { return effect != nullptr; }

    // The plug-in's own view, for what a host cannot observe.
    const Grumwell& plugin() const { return *static_cast<const Grumwell*>(kez::vst::pluginOf(effect)); }

    FUZZ_UNTRACED std::vector<uint32_t> cellBits() const
    {
        std::vector<uint32_t> bits(static_cast<size_t>(effect->numParams));
        for (int32_t i = 0; i < effect->numParams; ++i) {
            const float v = effect->getParameter(effect, i);
            std::memcpy(&bits[static_cast<size_t>(i)], &v, sizeof v);
        }
        return bits;
    }

    // No value the host reads back may be NaN or outside 0..1.
    FUZZ_UNTRACED void requireCellsValid() const
    {
        for (int32_t i = 0; i < effect->numParams; ++i) {
            const float v = effect->getParameter(effect, i);
            require(v >= 0.0f && v <= 1.0f, "a value cell holds NaN or lies outside 0..1");
        }
    }

    AEffect* effect = nullptr;
};

// A float as a fuzzing host would send it: mostly ordinary, often one of the
// values that break arithmetic, sometimes any bit pattern at all.
inline float consumeFloat(FuzzedDataProvider& in)
{
    static constexpr float kSpecial[] = {
        0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -2.0f, 1e-40f, -1e-40f, 1e-45f,
        std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f,
        44100.0f, 48000.0f, 96000.0f, 8000.0f, 192000.0f};
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return in.PickValueInArray(kSpecial);
    case 1: {
        const uint32_t bits = in.ConsumeIntegral<uint32_t>();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    default:
        return in.ConsumeFloatingPointInRange(-1.5f, 1.5f);
    }
}

// A small index around the valid range most of the time, any int32 otherwise.
inline int32_t consumeIndex(FuzzedDataProvider& in, int32_t validCount)
{
    if (in.ConsumeIntegralInRange<int>(0, 7) == 7) return in.ConsumeIntegral<int32_t>();
    return in.ConsumeIntegralInRange<int32_t>(-2, validCount + 1);
}

// An event list as a host builds it: a header followed by exactly numEvents
// pointers, entries that may be null, MIDI or not, with any frame offset.
// More than 1024 entries happen, so the queue's limit is exercised.
class EventListBuilder {
public:
    explicit EventListBuilder(FuzzedDataProvider& in)
    {
        const bool flood = in.ConsumeIntegralInRange<int>(0, 15) == 15;
        const int32_t count = flood ? in.ConsumeIntegralInRange<int32_t>(1000, 1300) : in.ConsumeIntegralInRange<int32_t>(0, 40);
        events.resize(static_cast<size_t>(count));
        const size_t bytes = offsetof(VstEvents, events) + sizeof(VstEvent*) * static_cast<size_t>(count);
        storage = std::make_unique<unsigned char[]>(bytes);
        auto* list = reinterpret_cast<VstEvents*>(storage.get());
        list->numEvents = count;
        list->reserved = 0;
        VstEvent** entries = &list->events[0];
        const int32_t offsetRange = in.ConsumeIntegralInRange<int>(0, 3) == 3 ? std::numeric_limits<int32_t>::max() : 600;
        for (size_t i = 0; i < events.size(); ++i) {
            VstMidiEvent& e = events[i];
            const int kind = in.ConsumeIntegralInRange<int>(0, 9);
            e.type = kind == 7 ? kVstSysExType : kind == 8 ? in.ConsumeIntegral<int32_t>() : kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            e.deltaFrames = in.ConsumeIntegralInRange<int32_t>(-offsetRange, offsetRange);
            e.midiData[0] = in.ConsumeIntegral<uint8_t>();
            e.midiData[1] = in.ConsumeIntegral<uint8_t>();
            e.midiData[2] = in.ConsumeIntegral<uint8_t>();
            entries[i] = kind == 9 ? nullptr : reinterpret_cast<VstEvent*>(&e);
        }
    }

    VstEvents* list() { return reinterpret_cast<VstEvents*>(storage.get()); }

private:
    std::vector<VstMidiEvent> events;
    std::unique_ptr<unsigned char[]> storage;
};

// Samples as a host may deliver them: ordinary audio, silence, huge values,
// subnormals, infinities, NaNs and raw bit patterns, with specials spliced in.
FUZZ_UNTRACED inline void fillSamples(FuzzedDataProvider& in, float* samples, size_t count)
{
    uint64_t state = in.ConsumeIntegral<uint64_t>() | 1u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const int mode = in.ConsumeIntegralInRange<int>(0, 7);
    const float level = consumeFloat(in);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t r = next();
        const float unit = static_cast<float>(static_cast<int32_t>(r >> 32)) * (1.0f / 2147483648.0f);
        switch (mode) {
        case 0: samples[i] = 0.0f; break;
        case 1: samples[i] = unit; break;
        case 2: samples[i] = level * unit; break;
        case 3: {
            const uint32_t bits = static_cast<uint32_t>(r);
            std::memcpy(&samples[i], &bits, sizeof bits);
            break;
        }
        case 4: samples[i] = unit * 1e-39f; break;
        case 5: samples[i] = unit * std::numeric_limits<float>::max(); break;
        case 6: samples[i] = level; break;
        default: samples[i] = (r & 63) == 0 ? level : 0.0f; break;
        }
    }
    const int splices = in.ConsumeIntegralInRange<int>(0, 8);
    for (int s = 0; s < splices && count > 0; ++s)
        samples[in.ConsumeIntegralInRange<size_t>(0, count - 1)] = consumeFloat(in);
}

// Checks a block's outputs: every sample of every channel the host gave is
// finite and within +-2.
FUZZ_UNTRACED inline void requireOutputsValid(float* const* outputs, int32_t numOutputs, int32_t frames)
{
    if (outputs == nullptr) return;
    for (int32_t c = 0; c < numOutputs; ++c) {
        const float* channel = outputs[c];
        if (channel == nullptr) continue;
        for (int32_t i = 0; i < frames; ++i)
            require(std::isfinite(channel[i]) && channel[i] >= -2.0f && channel[i] <= 2.0f,
                    "an output sample is not finite or lies outside +-2");
    }
}

// A quiet block through separate buffers, to show the instance still works.
inline void processPlainBlock(HostedInstance& instance, int32_t frames)
{
    std::vector<float> inL(static_cast<size_t>(frames), 0.25f), inR(static_cast<size_t>(frames), -0.25f);
    std::vector<float> outL(static_cast<size_t>(frames)), outR(static_cast<size_t>(frames));
    std::vector<float*> inputs{inL.data(), inR.data()}, outputs{outL.data(), outR.data()};
    instance.effect->processReplacing(instance.effect, inputs.data(), outputs.data(), frames);
    requireOutputsValid(outputs.data(), 2, frames);
}

}  // namespace fuzz
