// The framework's abstract plug-in: one object per instance a host creates.
// The host never sees it: each format's adapter translates its host's calls
// into the methods below, and every block into runBlock() (BlockHandOff.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Meter.h"
#include "Parameter.h"
#include "PluginFacts.h"
#include "ProcessBlock.h"
#include "Program.h"

namespace kez {

class Plugin;
// One host block through the effect, the same for every format (BlockHandOff.h).
inline void runBlock(Plugin& plugin, ProcessBlock& block);

class Plugin {
public:
    // `facts` is copied; the identity it points to must outlive the plug-in.
    explicit Plugin(const PluginFacts& facts);
    virtual ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Called before the first block and after any change of sample rate or
    // block size, on the thread that activates or processes, never during a
    // block. May allocate; must not call back into the host.
    virtual void prepare(double sampleRate, int32_t blockSize);

    // Clears the running signal state. Called on the audio thread before the
    // first block after an activation or a program or chunk load, and from
    // prepare. Must not allocate or lock.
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
    // Host or editor thread; may allocate. Formatting reads the plug-in and
    // changes nothing, so an editor can format with a const instance.
    virtual bool formatParameter(int32_t index, std::string& text, float plain) const;

    // The effect's reading of meter `index` over everything it processed
    // since the last call, which starts the next reading afresh. Audio
    // thread; must not allocate or lock.
    virtual float takeMeterReading(int32_t index);

    // Parameters. Registration happens only in the effect's constructor.
    int32_t addParameter(const Parameter& descriptor);
    int32_t numParameters() const { return static_cast<int32_t>(parameters.size()); }
    const Parameter& parameter(int32_t index) const { return parameters[static_cast<size_t>(index)]; }
    float normalizedValue(int32_t index) const;
    // The caller passes a valid index; any thread.
    float plainValue(int32_t index) const;
    // The plain value for the block being processed, from the snapshot the
    // block path takes when a value was stored since the last block (see
    // ProcessBlock::valuesMoved). Only prepare, reset and process read it.
    float blockPlainValue(int32_t index) const { return snapshot[static_cast<size_t>(index)]; }
    void setNormalized(int32_t index, float value);
    void setPlain(int32_t index, float plain);
    std::string parameterText(int32_t index);
    // The display text the parameter would have at `plain`; host thread.
    std::string parameterText(int32_t index, float plain) const;

    // Meters. Registration happens only in the effect's constructor.
    int32_t addMeter(const Meter& descriptor);
    int32_t numMeters() const { return static_cast<int32_t>(meters.size()); }
    const Meter& meter(int32_t index) const { return meters[static_cast<size_t>(index)]; }
    // Once after each whole host block, on the audio thread, after all of
    // its runBlock pieces: takes the effect's reading of every meter. A host
    // block is one reading however an adapter cuts it. Allocates nothing.
    void publishMeters();
    // The last published reading, within the meter's range; 0 or the
    // minimum before any. Any thread; the caller passes a valid index.
    float meterValue(int32_t index) const { return meterCells[static_cast<size_t>(index)].load(std::memory_order_relaxed); }

    // Programs and the state chunk. Loading either resets the effect before
    // its next block.
    void addProgram(const char* name, std::vector<float>&& plainValues);
    int32_t numPrograms() const { return static_cast<int32_t>(programs.size()); }
    const Program& program(int32_t index) const { return programs[static_cast<size_t>(index)]; }
    int32_t currentProgram() const { return selectedProgram; }
    void setProgram(int32_t index);
    // The chunk stays valid until the next call.
    std::span<const uint8_t> getChunk();
    bool setChunk(const uint8_t* data, size_t size);

    // Lifecycle, on the host's set-up thread unless said otherwise. Settings
    // are stored and take effect at the next activation or block.

    // The host's sample rate, taken only when it is finite and between
    // kMinSampleRate and kMaxSampleRate; otherwise the previous rate stays
    // and the answer is false.
    bool setSampleRate(double rate);
    double sampleRate() const { return sampleRateHz; }
    static constexpr double kMinSampleRate = 1000.0;
    static constexpr double kMaxSampleRate = 1536000.0;
    // The largest block the host announces; one that is not positive lets the
    // first block decide.
    void setMaxBlockSize(int32_t frames);
    int32_t maxBlockSize() const { return maxFrames; }
    // Processing switched on: the effect is prepared here, off the audio
    // thread, and reset before its next block, after the values the host sets
    // meanwhile, so that they take effect at once instead of gliding there.
    // MIDI received while switched off belongs to no block and is dropped.
    void activate();
    // The host asks for a clean start without a new activation: the effect
    // is reset before its next block. Any thread; allocates nothing.
    void requestReset() { request(kResetRequest); }
    // True from a program or chunk load, or an activation, until the block
    // path has reset the effect.
    bool resetPending() const { return (requests.load(std::memory_order_acquire) & kResetRequest) != 0; }

    // MIDI. An adapter queues what its host sends for the next block; the
    // effect sends during process(), and an adapter whose host takes MIDI
    // passes outgoingMidi() on after the block when sendsMidi is set. Both
    // answer false when their queue is full.
    bool receiveMidi(const MidiMessage& message);
    bool sendMidi(const MidiMessage& message);
    std::span<const MidiMessage> outgoingMidi() const
    {
        return {midiOut, static_cast<size_t>(midiOutCount)};
    }

    // What the effect declared, fixed for the instance's life.
    const PluginFacts& facts() const { return declared; }
    const PluginIdentity& identity() const { return *declared.identity; }
    int32_t numInputs() const { return declared.numInputs; }
    int32_t numOutputs() const { return declared.numOutputs; }

protected:
    // Registered by the effect's constructor; fixed afterwards.
    std::vector<Parameter> parameters;
    std::vector<Program> programs;
    std::vector<Meter> meters;

private:
    friend void runBlock(Plugin& plugin, ProcessBlock& block);

    void store(int32_t index, float normalized);
    // Takes the snapshot anew when a value was stored since the last one, and
    // says whether it did. The acquire pairs with the stores' release, so the
    // cells read here are at least as new as the count; a store racing with
    // it is seen next time.
    bool refreshSnapshot()
    {
        const uint32_t stores = valueStores.load(std::memory_order_acquire);
        if (stores == snapshotStores) return false;
        snapshotStores = stores;
        takeSnapshot();
        return true;
    }
    void takeSnapshot();
    // What the next block must do before the effect runs: prepare it (a
    // setting changed) or reset it (a load or an activation). One word, so
    // that a block that has neither to do looks at one byte.
    static constexpr uint8_t kPrepareRequest = 1;
    static constexpr uint8_t kResetRequest = 2;
    void request(uint8_t what) { requests.fetch_or(what, std::memory_order_acq_rel); }
    // Takes what was requested; a load that finds nothing spares the
    // exchange, which writes.
    uint8_t takeRequests()
    {
        if (requests.load(std::memory_order_relaxed) == 0) return 0;
        return requests.exchange(0, std::memory_order_acq_rel);
    }
    // Prepares and resets as taken requests say. A prepare that fails is
    // requested again, with what it was taken with.
    void carryOut(uint8_t taken, int32_t frames);

    const PluginFacts declared;

    std::vector<std::unique_ptr<std::atomic<float>>> values;
    // Counts the stores into value cells.
    std::atomic<uint32_t> valueStores{0};
    // The plain values the effect reads, and the store count they reflect;
    // only the thread that activates or processes touches them. No count
    // matches at first, so the first block reads every value.
    std::vector<float> snapshot;
    uint32_t snapshotStores = ~0u;

    // One cell per meter, beside the list of meters.
    std::unique_ptr<std::atomic<float>[]> meterCells;

    int32_t selectedProgram = 0;
    std::vector<uint8_t> chunkBuffer;

    double sampleRateHz = 44100.0;
    int32_t maxFrames = 128;
    // A new instance is prepared before its first block.
    std::atomic<uint8_t> requests{kPrepareRequest};

    // Both MIDI queues in one allocation beside the object rather than in
    // it: inside, they would put the effect's own members 16 KiB from the
    // object's start, where the ARM builds reach each of them through an
    // extra base register.
    std::unique_ptr<MidiMessage[]> midiQueues;
    MidiMessage* midiIn = nullptr;
    int32_t midiInCount = 0;
    MidiMessage* midiOut = nullptr;
    int32_t midiOutCount = 0;
};

}  // namespace kez
