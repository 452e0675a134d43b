// A small effect that exercises what Grumwell does not: MIDI output, the
// instrument flag, Integer and Choice parameters, a custom display text,
// effect-private chunk bytes and, on request, a meter whose range does not
// start at zero, reading what a test sets. It records every call the framework makes into
// it, so tests can check what a host's calls caused.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <list>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Plugin.h"
#include "FlushToZero.h"

namespace kez::test {

// Parameter indexes of the full test effect, in order of registration.
enum TestParameter : int32_t {
    kGain,      // Continuous 0..1, linear; process() multiplies by it
    kLevel,     // Continuous -24..12 dB, one decimal
    kCutoff,    // Continuous 20..18000 Hz, logarithmic
    kDrive,     // Continuous 0..100 %, skewed; default above the range
    kActive,    // Switch
    kSteps,     // Integer 0..10
    kMode,      // Choice Soft / Hard / Fold
    kReversed,  // Continuous from 10 down to 0; not automatable
    kCustom,    // Continuous 0..1 whose display text the effect writes itself
    kFixed,     // Continuous with a degenerate range 5..5
    kLong,      // long id, name, unit and display text; default below the range
    kNumTestParameters
};

inline const std::string kLongId(300, 'p');
inline constexpr const char* kLongName = "A Parameter Name Of 35 Characters!!";
inline constexpr const char* kLongUnit = "a unit label that runs to forty chars!!!";
inline constexpr const char* kLongProgramName = "Program Name Of Thirty Chars!!";
inline constexpr const char* kFortyCharacterName = "An Effect Name Of Exactly Forty Chars!!!";

// The factory programs, in order. "Init" sets every parameter, "Half" only
// the first two, the long-named one carries more values than there are
// parameters, and "Broken" holds values no parameter can take.
enum TestProgram : int32_t { kInit, kHalf, kLongNamed, kBroken, kNumTestPrograms };

inline std::vector<float> initProgramValues()
{
    //       gain  level  cutoff  drive  active steps mode reversed custom fixed long
    return {0.5f, -6.0f, 500.0f, 25.0f, 0.0f, 7.0f, 2.0f, 2.0f, 0.75f, 5.0f, 0.5f};
}

// Everything a variant of the effect may change, fixed at construction.
struct EffectOptions {
    const char* effectName = "Test Effect";
    const char* vendorName = "Kez Test Vendor";
    bool isSynth = false;
    bool receivesMidi = false;
    bool sendsMidi = true;
    int32_t numInputs = 2;
    int32_t numOutputs = 2;
    int32_t initialDelay = 0;
    int32_t tailSize = 1;
    bool writesEveryOutput = false;
    bool withParameters = true;
    bool withPrograms = true;
    // One meter, "Level Out" in dB from -30 to 30, reading meterReading.
    bool withMeter = false;
    // Off for the stress test: recording allocates and grows without bound.
    bool record = true;
    // Throw std::bad_alloc once this many parameters are registered; -1 never.
    int failAfterParameters = -1;
};

// Alive test effects, and how many constructions were started, across all
// instances. A member counts itself so that a constructor that throws half
// way through still balances the count as its members unwind.
inline std::atomic<int> liveEffects{0};
inline std::atomic<int> constructionsStarted{0};

struct LiveCounter {
    LiveCounter()
    {
        ++liveEffects;
        ++constructionsStarted;
    }
    ~LiveCounter() { --liveEffects; }
    LiveCounter(const LiveCounter&) = delete;
    LiveCounter& operator=(const LiveCounter&) = delete;
};

struct ParameterChange {
    int32_t index;
    float plain;
    float cellAtNotification;  // what the cell held when the effect heard of it
};

struct RecordedBlock {
    ProcessBlock block;  // its pointers are only valid during the call
    std::vector<MidiMessage> events;
    std::vector<std::vector<float>> inputsAtStart;   // empty entry for a null channel
    std::vector<std::vector<float>> outputsAtStart;  // empty entry for a null channel
    bool flushToZero = false;
};

// The identity of a test effect named `name` by `vendor`: one for each pair
// of names, kept for the whole test run as a plug-in's identity is.
inline const PluginIdentity* testIdentity(const char* name, const char* vendor)
{
    static std::mutex guard;
    static std::list<PluginIdentity> made;
    const std::lock_guard<std::mutex> lock(guard);
    for (const PluginIdentity& identity : made)
        if (identity.name == name && identity.vendor == vendor) return &identity;
    PluginIdentity identity{};
    identity.name = name;
    identity.vendor = vendor;
    identity.version = {1, 2, 34};        // 1234 where one number is wanted
    identity.vst2UniqueId = 0x4B657A54;  // 'KezT'
    return &made.emplace_back(identity);
}

inline PluginFacts testFacts(const EffectOptions& options)
{
    return {
        .identity = testIdentity(options.effectName, options.vendorName),
        .numInputs = options.numInputs,
        .numOutputs = options.numOutputs,
        .isSynth = options.isSynth,
        .receivesMidi = options.receivesMidi,
        .sendsMidi = options.sendsMidi,
        .latency = options.initialDelay,
        .tail = options.tailSize,
        .writesEveryOutput = options.writesEveryOutput,
    };
}

class TestEffect final : public Plugin {
public:
    explicit TestEffect(const EffectOptions& chosen) : Plugin(testFacts(chosen)), options(chosen)
    {
        if (options.withParameters) registerParameters();
        if (options.withPrograms) registerPrograms();
        if (options.withMeter) registerMeter();
    }

    void prepare(double rate, int32_t maxBlock) override
    {
        if (failingPrepares > 0) {
            --failingPrepares;
            throw std::bad_alloc();
        }
        calls.emplace_back("prepare");
        prepareCalls.emplace_back(rate, maxBlock);
    }

    void reset() override
    {
        ++resets;
        if (options.record) calls.emplace_back("reset");
    }

    void process(ProcessBlock& block) override
    {
        if (options.record) recordBlock(block);
        if (throwInProcess) throw std::runtime_error("process failed");

        const float gain = numParameters() > 0 ? plainValue(kGain) : 1.0f;
        if (!options.record) countBadCells();
        const int32_t channels = block.numInputs < block.numOutputs ? block.numInputs : block.numOutputs;
        if (block.inputs != nullptr && block.outputs != nullptr) {
            for (int32_t c = 0; c < channels; ++c) {
                const float* in = block.inputs[c];
                float* out = block.outputs[c];
                if (in == nullptr || out == nullptr) continue;
                for (int32_t i = 0; i < block.numSamples; ++i) out[i] = in[i] * gain;
            }
        }

        for (int32_t e = 0; e < block.numEvents; ++e)
            if (!sendMidi(block.events[e])) ++refusedMidi;
        for (int32_t e = 0; e < extraOutgoing; ++e) {
            const MidiMessage note{e % block.numSamples, 0x90, static_cast<uint8_t>(e % 128), 100, 3};
            if (!sendMidi(note)) ++refusedMidi;
        }
    }

    void parameterChanged(int32_t index, float plain) override
    {
        if (options.record) changes.push_back({index, plain, normalizedValue(index)});
    }

    void saveExtraState(std::vector<uint8_t>& out) override
    {
        ++saves;
        out = extraToSave;
    }

    float takeMeterReading(int32_t) override
    {
        ++meterReads;
        return meterReading;
    }

    void loadExtraState(const uint8_t* data, uint32_t size) override
    {
        extraLoaded.emplace_back(data, data + size);
    }

    // The custom parameter shows its own text, empty in its lower half. The
    // others scribble on the text and decline, so the default text must
    // replace the scribble.
    bool formatParameter(int32_t index, std::string& text, float plain) const override
    {
        if (index == kCustom && numParameters() > kCustom) {
            text = plain >= 0.5f ? "High" : "";
            return true;
        }
        text = "junk";
        return false;
    }

    const EffectOptions options;
    LiveCounter counter;

    // Open to tests that build faulty tables on purpose.
    using Plugin::parameters;
    using Plugin::programs;

    // What the framework did to the effect.
    std::vector<std::string> calls;  // "prepare", "reset", "process" in order
    std::vector<std::pair<double, int32_t>> prepareCalls;
    int resets = 0;
    int saves = 0;  // chunks built
    std::vector<RecordedBlock> blocks;
    std::vector<ParameterChange> changes;
    std::vector<std::vector<uint8_t>> extraLoaded;
    int refusedMidi = 0;
    // Cells seen outside 0..1 or NaN by process() when not recording.
    int badCells = 0;

    // How the effect behaves, set by a test before it drives the instance.
    std::vector<uint8_t> extraToSave;
    int32_t extraOutgoing = 0;
    bool throwInProcess = false;
    int failingPrepares = 0;  // prepares that throw before one succeeds
    float meterReading = 0.0f;
    int meterReads = 0;

private:
    static Parameter continuous(const char* id, const char* name, const char* unit, float minValue,
                                float maxValue, float defaultValue, int32_t decimals)
    {
        // Moved in from new strings: GCC 12 at -O3 on armhf flags assigning
        // the texts in place (-Wrestrict), though they never overlap.
        Parameter p;
        p.id = std::string(id);
        p.name = std::string(name);
        p.unit = std::string(unit);
        p.minValue = minValue;
        p.maxValue = maxValue;
        p.defaultValue = defaultValue;
        p.decimals = decimals;
        return p;
    }

    void add(const Parameter& descriptor)
    {
        if (numParameters() == options.failAfterParameters) throw std::bad_alloc();
        addParameter(descriptor);
    }

    void registerParameters()
    {
        add(continuous("gain", "Gain", "", 0.0f, 1.0f, 1.0f, 2));
        add(continuous("level", "Level", "dB", -24.0f, 12.0f, 0.0f, 1));
        Parameter cutoff = continuous("cutoff", "Cutoff", "Hz", 20.0f, 18000.0f, 1000.0f, 0);
        cutoff.logarithmic = true;
        add(cutoff);
        Parameter drive = continuous("drive", "Drive", "%", 0.0f, 100.0f, 150.0f, 0);
        drive.skew = 2.0f;
        add(drive);
        Parameter active;
        active.kind = ParameterKind::Switch;
        active.id = "active";
        active.name = "Active";
        active.defaultValue = 1.0f;
        add(active);
        Parameter steps = continuous("steps", "Steps", "", 0.0f, 10.0f, 3.0f, 0);
        steps.kind = ParameterKind::Integer;
        add(steps);
        Parameter mode = continuous("mode", "Mode", "", 0.0f, 2.0f, 1.0f, 0);
        mode.kind = ParameterKind::Choice;
        mode.choices = {"Soft", "Hard", "Fold"};
        add(mode);
        Parameter reversed = continuous("reversed", "Reversed", "", 10.0f, 0.0f, 5.0f, 2);
        reversed.automatable = false;
        add(reversed);
        add(continuous("custom", "Custom", "", 0.0f, 1.0f, 0.25f, 2));
        add(continuous("fixed", "Fixed", "ms", 5.0f, 5.0f, 5.0f, 1));
        Parameter longOne = continuous("", kLongName, kLongUnit, 0.0f, 1.0f, -2.0f, 40);
        longOne.id = kLongId;
        add(longOne);
        if (numParameters() == options.failAfterParameters) throw std::bad_alloc();
    }

    void registerPrograms()
    {
        addProgram("Init", initProgramValues());
        addProgram("Half", {0.25f, 3.0f});
        std::vector<float> longer(kNumTestParameters + 3, 0.0f);
        addProgram(kLongProgramName, std::move(longer));
        const float nan = std::nanf("");
        //                  gain level   cutoff  drive active steps mode
        addProgram("Broken", {nan, 100.0f, nan, -5.0f, nan, 4.0f, nan});
    }

    void registerMeter()
    {
        Meter level;
        level.id = std::string("level_out");
        level.name = std::string("Level Out");
        level.unit = std::string("dB");
        level.minValue = -30.0f;
        level.maxValue = 30.0f;
        addMeter(level);
    }

    void recordBlock(const ProcessBlock& block)
    {
        calls.emplace_back("process");
        RecordedBlock r;
        r.block = block;
        r.events.assign(block.events, block.events + block.numEvents);
        r.flushToZero = FlushToZeroScope::enabled();
        const auto copy = [&block](float* const* channels, int32_t count) {
            std::vector<std::vector<float>> out(static_cast<size_t>(count));
            if (channels == nullptr) return out;
            for (int32_t c = 0; c < count; ++c)
                if (channels[c] != nullptr)
                    out[static_cast<size_t>(c)].assign(channels[c], channels[c] + block.numSamples);
            return out;
        };
        r.inputsAtStart = copy(block.inputs, block.numInputs);
        r.outputsAtStart = copy(block.outputs, block.numOutputs);
        blocks.push_back(std::move(r));
    }

    void countBadCells()
    {
        for (int32_t i = 0; i < numParameters(); ++i) {
            const float v = normalizedValue(i);
            if (!(v >= 0.0f && v <= 1.0f)) ++badCells;
        }
    }
};

// Factories in the form the adapter takes.
inline Plugin* makeEffect() { return new TestEffect(EffectOptions{}); }

inline Plugin* makeSynth()
{
    EffectOptions o;
    o.isSynth = true;
    o.sendsMidi = false;
    return new TestEffect(o);
}

// Declares MIDI input but sends none, as an effect that only listens would.
inline Plugin* makeListener()
{
    EffectOptions o;
    o.receivesMidi = true;
    o.sendsMidi = false;
    return new TestEffect(o);
}

// No parameters, no programs, one input and three outputs, latency, a tail
// and a name longer than the host's limit.
inline Plugin* makeBare()
{
    EffectOptions o;
    o.effectName = kFortyCharacterName;
    o.withParameters = false;
    o.withPrograms = false;
    o.sendsMidi = false;
    o.numInputs = 1;
    o.numOutputs = 3;
    o.initialDelay = 64;
    o.tailSize = 4410;
    return new TestEffect(o);
}

inline Plugin* makeQuiet()
{
    EffectOptions o;
    o.record = false;
    return new TestEffect(o);
}

// How many parameters makeFailing() registers before it throws.
inline int failingAfter = 0;

inline Plugin* makeFailing()
{
    EffectOptions o;
    o.failAfterParameters = failingAfter;
    return new TestEffect(o);
}

// Writes every output itself, so the block path leaves them alone.
inline Plugin* makeFullWriter()
{
    EffectOptions o;
    o.writesEveryOutput = true;
    return new TestEffect(o);
}

// Declares neither a name nor a vendor.
inline Plugin* makeNameless()
{
    EffectOptions o;
    o.effectName = nullptr;
    o.vendorName = nullptr;
    return new TestEffect(o);
}

inline Plugin* makeNothing() { return nullptr; }

inline Plugin* throwNonStandard() { throw 42; }

}  // namespace kez::test
