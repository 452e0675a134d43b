// A host session in fast forward: blocks of any size (zero and negative
// included) with any samples, in place or not, with one or two channels,
// interleaved with event lists, parameter writes, text entry, program
// changes, chunks and changes of sample rate and block size.
//
// After every block each sample in every output channel the host gave is
// finite and within +-2, a refused block touches nothing, no stage of the
// effect holds a non-finite state, and no value cell ever holds a NaN or
// leaves 0..1. When every sample fed was non-finite or within +-4, the
// session leaves no trace either: a second of a tone then comes out at the
// level a fresh instance with the same settings gives it.
//
// The session's blocks share a budget of frames, and the second of tone is
// played for one input in kTraceCheckEvery, picked by the input's bytes:
// rendering both in full for every input held the target to about a hundred
// inputs a second, while the steps between blocks are what most inputs explore.
#include <algorithm>

#include "FuzzHost.h"

using namespace fuzz;

namespace {

// What the plug-in finds in an output it was supposed to fill but did not.
float unwritten()
{
    const uint32_t bits = 0x7FC0DEADu;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

enum class Layout { Separate, InPlace, Crossed, OneChannel, MonoIn, NoInputs, NoOutputs, LeftInPlace, Count };

// The same bits, so that a NaN left in place counts as unchanged.
FUZZ_UNTRACED bool same(const std::vector<float>& a, const std::vector<float>& b)
{
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Levels beyond this may rightly hold the compressor down for longer than
// the tone lasts: its envelope falls by e only every 50 to 150 ms.
constexpr float kTameLevel = 4.0f;

FUZZ_UNTRACED bool tame(const std::vector<float>& samples)
{
    for (const float x : samples)
        if (std::isfinite(x) && std::fabs(x) > kTameLevel) return false;
    return true;
}

// Frames all blocks of one input may render together; once spent, blocks
// keep a few frames each so that the steps between them still run.
constexpr int32_t kFramesPerInput = 2048;
constexpr int32_t kFramesWhenSpent = 16;
constexpr uint32_t kTraceCheckEvery = 64;

void processBlock(HostedInstance& instance, FuzzedDataProvider& in, bool& onlyTameInput, int32_t& framesLeft)
{
    int32_t frames;
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 8: frames = 0; break;
    case 9: frames = in.ConsumeIntegralInRange<int32_t>(std::numeric_limits<int32_t>::min(), -1); break;
    default: frames = in.ConsumeIntegralInRange<int32_t>(1, 1024); break;
    }
    if (frames > 0) {
        frames = std::min(frames, std::max(framesLeft, kFramesWhenSpent));
        framesLeft = std::max(framesLeft - frames, 0);
    }
    // A refused block still gets real buffers: it must leave them alone.
    const size_t n = frames > 0 ? static_cast<size_t>(frames) : 8;
    std::vector<float> inL(n), inR(n), outL(n, unwritten()), outR(n, unwritten());
    fillSamples(in, inL.data(), n);
    fillSamples(in, inR.data(), n);

    const auto layout = static_cast<Layout>(in.ConsumeIntegralInRange<int>(0, static_cast<int>(Layout::Count) - 1));
    std::vector<float*> inputs{inL.data(), inR.data()};
    std::vector<float*> outputs{outL.data(), outR.data()};
    float** inputArray = inputs.data();
    float** outputArray = outputs.data();
    switch (layout) {
    case Layout::Separate: break;
    case Layout::InPlace: outputs = inputs; break;
    case Layout::Crossed: outputs = {inR.data(), inL.data()}; break;
    case Layout::OneChannel: inputs[1] = nullptr; outputs[1] = nullptr; break;
    case Layout::MonoIn: inputs[1] = nullptr; break;
    case Layout::NoInputs: inputArray = nullptr; break;
    case Layout::NoOutputs: outputArray = nullptr; break;
    case Layout::LeftInPlace: outputs[0] = inL.data(); break;
    case Layout::Count: break;
    }
    if (layout == Layout::InPlace || layout == Layout::Crossed) outputArray = outputs.data();

    const std::vector<float> keptInL = inL, keptInR = inR, keptOutL = outL, keptOutR = outR;
    if (!tame(inL) || !tame(inR)) onlyTameInput = false;
    instance.effect->processReplacing(instance.effect, inputArray, outputArray, frames);
    require(instance.plugin().stages.finite(), "a stage holds a non-finite state after a block");

    if (frames < 1) {
        require(same(inL, keptInL) && same(inR, keptInR) && same(outL, keptOutL) && same(outR, keptOutR),
                "a block of no frames touched a buffer");
        return;
    }
    requireOutputsValid(outputArray, 2, frames);
}

void writeParameter(HostedInstance& instance, FuzzedDataProvider& in)
{
    const int32_t index = consumeIndex(in, Grumwell::kNumParameters);
    const float value = consumeFloat(in);
    const float before = instance.effect->getParameter(instance.effect, index);
    instance.effect->setParameter(instance.effect, index, value);
    const float after = instance.effect->getParameter(instance.effect, index);
    if (index < 0 || index >= Grumwell::kNumParameters)
        require(before == 0.0f && after == 0.0f, "an invalid index reads as 0");
    else if (value >= 0.0f && value <= 1.0f)
        require(after == value, "a normalized value in range is stored as given");
}

void enterText(HostedInstance& instance, FuzzedDataProvider& in)
{
    static constexpr const char* kTexts[] = {"nan", "inf", "-inf", "1e39", "-1e39", "0x1p-149", "-6.5", "100", "0", "abc"};
    const std::string text = in.ConsumeBool() ? std::string(in.PickValueInArray(kTexts)) : in.ConsumeRandomLengthString(24);
    std::vector<char> stored(text.begin(), text.end());
    stored.push_back('\0');
    instance.dispatch(effString2Parameter, consumeIndex(in, Grumwell::kNumParameters), 0, stored.data());
}

void loadChunk(HostedInstance& instance, FuzzedDataProvider& in)
{
    std::vector<uint8_t> bytes;
    if (in.ConsumeBool()) {
        void* address = nullptr;
        const intptr_t size = instance.dispatch(effGetChunk, 0, 0, &address);
        const auto* own = static_cast<const uint8_t*>(address);
        bytes.assign(own, own + size);
        const int edits = in.ConsumeIntegralInRange<int>(0, 6);
        for (int e = 0; e < edits; ++e)
            bytes[in.ConsumeIntegralInRange<size_t>(0, bytes.size() - 1)] = in.ConsumeIntegral<uint8_t>();
    } else {
        bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 200));
    }
    instance.dispatch(effSetChunk, 0, static_cast<intptr_t>(bytes.size()), bytes.data());
}

void changeHostSettings(HostedInstance& instance, FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: instance.dispatch(effSetSampleRate, 0, 0, nullptr, consumeFloat(in)); break;
    case 1: instance.dispatch(effSetBlockSize, 0, in.ConsumeIntegralInRange<intptr_t>(-8, 8192)); break;
    case 2: instance.dispatch(effMainsChanged, 0, in.ConsumeIntegralInRange<intptr_t>(0, 1)); break;
    case 3: hostAnswers().answerTime = !hostAnswers().answerTime; break;
    default: {
        VstTimeInfo& time = hostAnswers().time;
        time.samplePos = in.ConsumeFloatingPoint<double>();
        time.sampleRate = in.ConsumeFloatingPoint<double>();
        time.ppqPos = in.ConsumeFloatingPoint<double>();
        time.tempo = in.ConsumeFloatingPoint<double>();
        time.barStartPos = in.ConsumeFloatingPoint<double>();
        time.cycleStartPos = in.ConsumeFloatingPoint<double>();
        time.cycleEndPos = in.ConsumeFloatingPoint<double>();
        time.timeSigNumerator = in.ConsumeIntegral<int32_t>();
        time.timeSigDenominator = in.ConsumeIntegral<int32_t>();
        time.flags = in.ConsumeIntegral<int32_t>();
        break;
    }
    }
}

// The output's level, in dB, over the last quarter of a second of a 110 Hz
// tone at -6 dBFS on both channels, rendered in blocks of 512 frames.
FUZZ_UNTRACED double toneLevelDb(HostedInstance& instance, double rate)
{
    const auto frames = static_cast<size_t>(rate);
    std::vector<float> left(frames), right(frames), outL(frames), outR(frames);
    for (size_t i = 0; i < frames; ++i)
        left[i] = right[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 110.0 * static_cast<double>(i) / rate));
    for (size_t start = 0; start < frames; start += 512) {
        float* inputs[2] = {left.data() + start, right.data() + start};
        float* outputs[2] = {outL.data() + start, outR.data() + start};
        const auto count = static_cast<int32_t>(std::min<size_t>(512, frames - start));
        instance.effect->processReplacing(instance.effect, inputs, outputs, count);
    }
    const size_t from = frames - frames / 4;
    double sum = 1e-30;
    for (size_t i = from; i < frames; ++i) sum += double(outL[i]) * outL[i] + double(outR[i]) * outR[i];
    return 10.0 * std::log10(sum / static_cast<double>(2 * (frames - from)));
}

// A second of the tone through the fuzzed instance, as it stands, and
// through a fresh one given the same rate and parameter values.
void requireNoLastingTrace(HostedInstance& instance)
{
    const double rate = instance.plugin().sampleRate();
    HostedInstance fresh;
    fresh.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    for (int32_t i = 0; i < Grumwell::kNumParameters; ++i)
        fresh.effect->setParameter(fresh.effect, i, instance.effect->getParameter(instance.effect, i));
    fresh.dispatch(effMainsChanged, 0, 1);
    const double used = toneLevelDb(instance, rate);
    const double expected = toneLevelDb(fresh, rate);
    require(std::fabs(used - expected) <= 1.0, "a tone after tame input is not at a fresh instance's level");
}

// The same for the same input, and spread evenly over inputs however they
// differ.
FUZZ_UNTRACED uint32_t inputHash(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    HostedInstance instance;
    bool onlyTameInput = true;
    int32_t framesLeft = kFramesPerInput;
    for (int step = 0; step < 48 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3: processBlock(instance, in, onlyTameInput, framesLeft); break;
        case 4: writeParameter(instance, in); break;
        case 5: instance.dispatch(effSetProgram, 0, in.ConsumeIntegralInRange<intptr_t>(-1, 7)); break;
        case 6: loadChunk(instance, in); break;
        case 7: {
            EventListBuilder events(in);
            require(instance.dispatch(effProcessEvents, 0, 0, events.list()) == 1, "effProcessEvents answers 1");
            break;
        }
        case 8: enterText(instance, in); break;
        default: changeHostSettings(instance, in); break;
        }
        instance.requireCellsValid();
    }
    processPlainBlock(instance, 64);
    if (onlyTameInput && inputHash(data, size) % kTraceCheckEvery == 0) requireNoLastingTrace(instance);
    return 0;
}
