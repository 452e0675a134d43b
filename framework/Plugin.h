// The framework's abstract plug-in: one object per instance a host creates.
// The host never sees it; the VST 2.4 adapter builds the record the host
// talks to and forwards every call here.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Parameter.h"
#include "ProcessBlock.h"
#include "Program.h"

namespace kez {

namespace vst {
struct AEffect;
template <int Capacity>
struct EventList;
using VstEvents = EventList<2>;
using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                         void* ptr, float opt);
}  // namespace vst

class Plugin {
public:
    Plugin();
    virtual ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Called before the first block and after any change of sample rate or
    // block size, on the thread that resumes or processes, never during a
    // block. May allocate; must not call back into the host.
    virtual void prepare(double sampleRate, int32_t blockSize);

    // Clears the running signal state. Called on resume and, on the audio
    // thread, before the first block after a program or chunk was loaded.
    // Must not allocate or lock.
    virtual void reset();

    // One host block on the audio thread. Must not allocate, lock or block.
    virtual void process(ProcessBlock& block) = 0;

    // After every store into a value cell, on the thread that stored it
    // (host GUI/automation thread or audio thread). Must not allocate or lock.
    virtual void parameterChanged(int32_t index, float plain);

    // Effect-private bytes appended to the state chunk; host thread.
    virtual void saveExtraState(std::vector<uint8_t>& out);

    // Effect-private bytes from a restored chunk, only when there are some;
    // host thread.
    virtual void loadExtraState(const uint8_t* data, uint32_t size);

    // Custom display text; return false to use the parameter's default text.
    // Host thread; may allocate.
    virtual bool formatParameter(int32_t index, std::string& text, float plain);

    // Parameters. Registration happens only in the effect's constructor.
    int32_t addParameter(const Parameter& descriptor);
    int32_t numParameters() const { return static_cast<int32_t>(parameters.size()); }
    const Parameter& parameter(int32_t index) const { return parameters[static_cast<size_t>(index)]; }
    float normalizedValue(int32_t index) const;
    // The caller passes a valid index.
    float plainValue(int32_t index) const;
    // plainValue(index) for the block being processed. The mapping runs again
    // only when the cell changed since the last call, so a control that did
    // not move costs a load and a compare instead of a power or a library
    // call. Only prepare, reset and process call it, never two at once: the
    // remembered values are theirs.
    float blockPlainValue(int32_t index)
    {
        PlainCache& cache = plainCache[static_cast<size_t>(index)];
        const float normalized = cache.cell->load(std::memory_order_relaxed);
        if (std::bit_cast<uint32_t>(normalized) != cache.normalizedBits) {
            cache.normalizedBits = std::bit_cast<uint32_t>(normalized);
            cache.plain = parameters[static_cast<size_t>(index)].toPlain(normalized);
        }
        return cache.plain;
    }
    // True when a value was stored since `seen` was taken, which then follows
    // the newest store: the audio thread skips reading controls that did not
    // move. A store racing with the check is seen by the next block.
    bool valuesStoredSince(uint32_t& seen)
    {
        const uint32_t now = valueStores.load(std::memory_order_acquire);
        if (now == seen) return false;
        seen = now;
        return true;
    }
    void setNormalized(int32_t index, float value);
    void setPlain(int32_t index, float plain);
    std::string parameterText(int32_t index);
    // The display text the parameter would have at `plain`; host thread.
    std::string parameterText(int32_t index, float plain);

    // Programs and the state chunk.
    void addProgram(const char* name, std::vector<float>&& plainValues);
    int32_t numPrograms() const { return static_cast<int32_t>(programs.size()); }
    const Program& program(int32_t index) const { return programs[static_cast<size_t>(index)]; }
    void setProgram(int32_t index);
    std::span<const uint8_t> getChunk();
    bool setChunk(const uint8_t* data, size_t size);

    // The host's sample rate, taken only when it is finite and between
    // kMinSampleRate and kMaxSampleRate; otherwise the previous rate stays
    // and the answer is false. Takes effect at the next prepare.
    bool setSampleRate(double rate);
    static constexpr double kMinSampleRate = 1000.0;
    static constexpr double kMaxSampleRate = 1536000.0;

    // Processing switched on by the host.
    void resume();

    // What every format's block path does before a block of numSamples (at
    // least 1) frames, on the audio thread with flush-to-zero already on:
    // the lazy prepare, a pending reset after a program or chunk load, and
    // the growth of blockSize. Inline: every block of every format starts here.
    void beginBlock(int32_t numSamples)
    {
        if (!prepared) {
            prepare(sampleRate, blockSize > 0 ? blockSize : numSamples);
            prepared = true;
        }
        // The exchange writes, so it waits for a load that saw a change.
        if (programChanged.load(std::memory_order_relaxed) &&
            programChanged.exchange(false, std::memory_order_acq_rel))
            reset();
        if (numSamples > blockSize) blockSize = numSamples;
    }

    // The VST 2.4 block driver and MIDI intake, defined by that adapter.
    void processBlock(float** inputs, float** outputs, int32_t numSamples);
    intptr_t receiveEvents(const vst::VstEvents* list);

    // Appends an outgoing MIDI message for the current block; false when the
    // queue is full. Only meaningful with sendsMidi set.
    bool sendMidi(const MidiMessage& message);

    // Fields, in this order; the effect's constructor sets the identity.
    vst::AEffect* aeffect = nullptr;
    vst::audioMasterCallback hostCallback = nullptr;
    const char* effectName = nullptr;
    const char* vendorName = nullptr;
    int32_t uniqueId = 0;
    int32_t version = 0;
    bool isSynth = false;
    int32_t numInputs = 2;
    int32_t numOutputs = 2;
    bool receivesMidi = false;
    bool sendsMidi = false;
    int32_t initialDelay = 0;
    int32_t tailSize = 1;
    // The effect writes every sample of each output in every block, so the
    // block path need not silence the outputs first.
    bool writesEveryOutput = false;
    std::vector<Parameter> parameters;
    std::vector<std::unique_ptr<std::atomic<float>>> values;
    std::vector<Program> programs;
    int32_t currentProgram = 0;
    double sampleRate = 44100.0;
    int32_t blockSize = 128;
    bool prepared = false;
    std::atomic<bool> programChanged{false};
    std::vector<uint8_t> chunkBuffer;
    MidiMessage midiIn[kMaxMidiEvents] = {};
    int32_t midiInCount = 0;
    MidiMessage midiOut[kMaxMidiEvents] = {};
    // The host's wire form of outgoing MIDI: 1024 events, 1024 pointers and a
    // list header with room for 1024 pointers. Its layout belongs to the plug-in
    // format, so only storage of the right size lives here; the adapter checks
    // the size at compile time and writes it before anything reads it.
    static constexpr size_t kHostEventStagingBytes =
        kMaxMidiEvents * (32 + 2 * sizeof(void*)) + 2 * sizeof(void*);
    alignas(8) unsigned char hostEventStaging[kHostEventStagingBytes];
    int32_t midiOutCount = 0;

private:
    void store(int32_t index, float normalized);

    // The last cell value blockPlainValue saw, bit for bit, and its plain value.
    struct PlainCache {
        const std::atomic<float>* cell;
        uint32_t normalizedBits;
        float plain;
    };
    std::vector<PlainCache> plainCache;
    // Counts the stores into value cells.
    std::atomic<uint32_t> valueStores{0};
    // The block the VST 2.4 block path hands to process().
    ProcessBlock hostBlock;
};

}  // namespace kez
