#include "Plugin.h"

#include <cmath>

namespace kez {

static_assert(std::atomic<float>::is_always_lock_free, "value cells must be lock-free on every target");
static_assert(std::atomic<uint8_t>::is_always_lock_free);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

Plugin::Plugin(const PluginFacts& facts)
    : declared(facts),
      midiQueues(new MidiMessage[2 * kMaxMidiEvents]), midiIn(midiQueues.get()), midiOut(midiIn + kMaxMidiEvents)
{
}

Plugin::~Plugin() = default;

void Plugin::prepare(double, int32_t) {}
void Plugin::reset() {}
void Plugin::parameterChanged(int32_t, float) {}
void Plugin::saveExtraState(std::vector<uint8_t>&) {}
void Plugin::loadExtraState(const uint8_t*, uint32_t) {}
bool Plugin::formatParameter(int32_t, std::string&, float) const { return false; }
float Plugin::takeMeterReading(int32_t) { return 0.0f; }

int32_t Plugin::addMeter(const Meter& descriptor)
{
    Meter copy = descriptor;
    const size_t count = meters.size() + 1;
    auto cells = std::make_unique<std::atomic<float>[]>(count);
    for (size_t i = 0; i + 1 < count; ++i) cells[i].store(meterCells[i].load(std::memory_order_relaxed));
    cells[count - 1].store(copy.hold(0.0f));
    meters.push_back(std::move(copy));
    meterCells = std::move(cells);
    return numMeters() - 1;
}

void Plugin::publishMeters()
{
    for (int32_t i = 0; i < numMeters(); ++i) {
        const size_t m = static_cast<size_t>(i);
        meterCells[m].store(meters[m].hold(takeMeterReading(i)), std::memory_order_relaxed);
    }
}

int32_t Plugin::addParameter(const Parameter& descriptor)
{
    // Whatever can fail happens before the first list grows, so that a
    // failure leaves the lists as they were, all of the same length.
    Parameter copy = descriptor;
    auto cell = std::make_unique<std::atomic<float>>(descriptor.toNormalized(descriptor.defaultValue));
    parameters.reserve(parameters.size() + 1);
    values.reserve(values.size() + 1);
    snapshot.reserve(snapshot.size() + 1);
    snapshot.push_back(copy.toPlain(cell->load(std::memory_order_relaxed)));
    values.push_back(std::move(cell));
    parameters.push_back(std::move(copy));
    return numParameters() - 1;
}

float Plugin::normalizedValue(int32_t index) const
{
    if (index < 0 || index >= numParameters()) return 0.0f;
    return values[static_cast<size_t>(index)]->load(std::memory_order_relaxed);
}

float Plugin::plainValue(int32_t index) const
{
    const size_t i = static_cast<size_t>(index);
    return parameters[i].toPlain(values[i]->load(std::memory_order_relaxed));
}

void Plugin::store(int32_t index, float normalized)
{
    const size_t i = static_cast<size_t>(index);
    values[i]->store(normalized, std::memory_order_relaxed);
    valueStores.fetch_add(1, std::memory_order_release);
    parameterChanged(index, parameters[i].toPlain(normalized));
}

// A NaN is refused rather than stored: once in a cell it would silence the
// effect's smoothed controls and travel into the host's saved project.
void Plugin::setNormalized(int32_t index, float value)
{
    if (index < 0 || index >= numParameters() || std::isnan(value)) return;
    store(index, clampUnit(value));
}

void Plugin::setPlain(int32_t index, float plain)
{
    if (index < 0 || index >= numParameters() || std::isnan(plain)) return;
    store(index, clampUnit(parameters[static_cast<size_t>(index)].toNormalized(plain)));
}

std::string Plugin::parameterText(int32_t index) { return parameterText(index, plainValue(index)); }

std::string Plugin::parameterText(int32_t index, float plain) const
{
    std::string text;
    if (formatParameter(index, text, plain)) return text;
    return parameters[static_cast<size_t>(index)].formatValue(plain);
}

// A rate of 0 would silence the filters and a NaN everything, until the host
// happened to send a sane one; below 1 kHz or above 1.536 MHz no filter
// design holds. Written so that a NaN fails the test.
bool Plugin::setSampleRate(double newRate)
{
    if (!(newRate >= kMinSampleRate && newRate <= kMaxSampleRate)) return false;
    sampleRateHz = newRate;
    request(kPrepareRequest);
    return true;
}

void Plugin::setMaxBlockSize(int32_t frames)
{
    maxFrames = frames;
    request(kPrepareRequest);
}

// The snapshot is taken for prepare and reset alone: the count it reflects
// stays, so the next block still tells the effect that values moved.
void Plugin::activate()
{
    takeSnapshot();
    // Set-up calls never overlap blocks, so a prepare request is this
    // thread's to take; the reset waits for the next block.
    const auto taken = static_cast<uint8_t>(
        requests.fetch_and(static_cast<uint8_t>(~kPrepareRequest), std::memory_order_acq_rel) & kPrepareRequest);
    carryOut(taken, maxFrames);
    request(kResetRequest);
    midiInCount = 0;
}

// A block size that is not known yet is the first block's.
void Plugin::carryOut(uint8_t taken, int32_t frames)
{
    if ((taken & kPrepareRequest) != 0) {
        try {
            prepare(sampleRateHz, maxFrames > 0 ? maxFrames : frames);
        } catch (...) {
            request(taken);
            throw;
        }
    }
    if ((taken & kResetRequest) != 0) reset();
}

// Every value at once: stores come seldom next to blocks, and remembering
// which value moved would cost a comparison per value on every refresh.
void Plugin::takeSnapshot()
{
    for (size_t i = 0; i < snapshot.size(); ++i)
        snapshot[i] = parameters[i].toPlain(values[i]->load(std::memory_order_relaxed));
}

bool Plugin::receiveMidi(const MidiMessage& message)
{
    if (midiInCount >= kMaxMidiEvents) return false;
    midiIn[midiInCount++] = message;
    return true;
}

bool Plugin::sendMidi(const MidiMessage& message)
{
    if (midiOutCount >= kMaxMidiEvents) return false;
    midiOut[midiOutCount++] = message;
    return true;
}

}  // namespace kez
