/*
 * Lays out a fixed list of test cases and renders each through a plug-in library by way of the VST
 * 2.4 host interface, so that the results of different builds can be compared. corpusCases builds
 * the list for every sample rate and signal. render takes one case, generates its input, opens and
 * starts an effect, applies the case's program or parameters, and then feeds the input through in
 * blocks. Variation within a render comes from the case's seed, which picks the first block size
 * and drives the automation writes, so the same case always sends the same calls.
 */
#include "Corpus.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>

#include "GrumwellParameters.h"
#include "PluginLibrary.h"

namespace corpus {

using namespace kez::vst;
using grumwell::kCutoff;
using grumwell::kFilterOn;
using grumwell::kNumParameters;
using grumwell::kNumPrograms;
using grumwell::kRes;

namespace {

constexpr int32_t kFrames = 24000;
constexpr int32_t kSampleRates[] = {44100, 48000};
// From a single frame up to the announced maximum, in an order that puts
// short blocks next to long ones.
constexpr int32_t kBlockSizes[] = {1, 7, 64, 256, 4096, 3, 1000, 2, 17, 512};
// Equals the largest entry of kBlockSizes. host::start receives it before any audio, so a longer
// block in that list needs a larger value here.
constexpr int32_t kDeclaredBlockSize = 4096;
// Short blocks give the cutoff sweep some six hundred distinct filter
// designs, enough to meet the arguments for which the builds' tanf differ.
constexpr int32_t kSweepBlockSizes[] = {32, 17, 64};

struct ParameterSet {
    const char* name;
    // Element i goes to setParameter as index i, so the order of the values must follow the
    // library's parameter indices.
    grumwell::ParameterValues normalized;
};

using grumwell::parameterValues;
constexpr ParameterSet kParameterSets[] = {
    //                                volume tube  mech  dist  cutoff res   filt  amount phat  comp  mix   master
    {"everything-max", parameterValues({1.0f, 1.0f, 1.0f, 1.0f, 1.0f,  1.0f, 1.0f, 1.0f,  1.0f, 1.0f, 1.0f, 1.0f})},
    {"dark-resonant",  parameterValues({0.5f, 0.3f, 0.9f, 1.0f, 0.05f, 1.0f, 1.0f, 0.7f,  0.0f, 1.0f, 0.6f, 1.0f})},
    {"stages-off",     parameterValues({0.2f, 0.5f, 0.5f, 0.0f, 0.4f,  0.5f, 0.0f, 0.5f,  1.0f, 0.0f, 0.5f, 1.0f})},
    {"master-off",     parameterValues({1.0f, 1.0f, 0.4f, 1.0f, 0.3f,  0.8f, 1.0f, 1.0f,  1.0f, 1.0f, 1.0f, 0.0f})},
};

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    // Static because the plug-in receives a pointer to it, which has to stay valid after the
    // callback returns. Each request sees the same snapshot: 120 BPM in 4/4, playing.
    static VstTimeInfo time = [] {
        VstTimeInfo t{};
        t.tempo = 120.0;
        t.sampleRate = 44100.0;
        t.timeSigNumerator = 4;
        t.timeSigDenominator = 4;
        t.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
        return t;
    }();
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetTime) return reinterpret_cast<intptr_t>(&time);
    return 0;
}

// Between two blocks: one to three writes, at times outside 0..1.
void automate(AEffect* effect, Noise& rng)
{
    const uint32_t writes = 1 + rng.nextBits() % 3;
    for (uint32_t w = 0; w < writes; ++w) {
        const auto index = static_cast<int32_t>(rng.nextBits() % kNumParameters);
        float value = 0.5f * rng.next() + 0.5f;
        // Drawn for every write, whether or not it replaces the value, so each write uses up the
        // same number of draws. Remainder 0 gives -0.25 and 1 gives 1.25, both outside the
        // normalized range; the other fourteen keep the value.
        const uint32_t oddity = rng.nextBits() % 16;
        if (oddity == 0) value = -0.25f;
        if (oddity == 1) value = 1.25f;
        effect->setParameter(effect, index, value);
    }
}

}  // namespace

std::vector<Case> corpusCases()
{
    std::vector<Case> cases;
    // Seeds follow the order of the list. A case inserted in the middle shifts the seeds of all
    // later ones, and with them their block order and automation, so corpora rendered before and
    // after such a change do not match.
    uint32_t seed = 1;
    for (int32_t rate : kSampleRates) {
        for (Signal signal : kAllSignals) {
            const std::string prefix = std::to_string(rate) + "/" + signalName(signal) + "/";
            for (int32_t p = 0; p < kNumPrograms; ++p) {
                Case c;
                c.name = prefix + "program" + std::to_string(p);
                c.sampleRate = rate;
                c.signal = signal;
                c.program = p;
                c.seed = seed++;
                cases.push_back(c);
            }
            for (int32_t s = 0; s < static_cast<int32_t>(std::size(kParameterSets)); ++s) {
                Case c;
                c.name = prefix + kParameterSets[s].name;
                c.sampleRate = rate;
                c.signal = signal;
                c.control = Control::ParameterSet;
                c.parameterSet = s;
                c.seed = seed++;
                cases.push_back(c);
            }
            Case c;
            c.sampleRate = rate;
            c.signal = signal;
            c.control = Control::Automation;
            // The position in the list picks the start program and whether buffers are shared,
            // which varies both without a table. The first such case has kNumPrograms + 4 cases
            // before it and so starts from program 4 % kNumPrograms. The name is built afterwards
            // because it contains both choices.
            c.program = static_cast<int32_t>(cases.size()) % kNumPrograms;
            c.inPlace = (cases.size() % 2) == 0;
            c.name = prefix + "automation-from-program" + std::to_string(c.program) + (c.inPlace ? "-in-place" : "");
            c.seed = seed++;
            cases.push_back(c);

            Case sweep;
            sweep.name = prefix + "cutoff-sweep";
            sweep.sampleRate = rate;
            sweep.signal = signal;
            sweep.control = Control::CutoffSweep;
            sweep.program = 2;
            sweep.seed = seed++;
            cases.push_back(sweep);
        }
    }
    return cases;
}

Rendered render(const host::PluginLibrary& library, const Case& c)
{
    StereoSignal input = generate(c.signal, c.sampleRate, kFrames);
    Rendered out;
    out.name = c.name;
    // Taken before any processing, so a comparison can tell a difference in the generated input
    // from one in the plug-in's output. The left channel's hash seeds the right's, giving one
    // value for both.
    out.inputHash = hashSamples(input.right, hashSamples(input.left));
    out.left.assign(static_cast<size_t>(kFrames), 0.0f);
    out.right.assign(static_cast<size_t>(kFrames), 0.0f);
    // In place, the output buffers start out holding the input and are passed to processReplacing
    // as both input and output.
    if (c.inPlace) {
        out.left = input.left;
        out.right = input.right;
    }

    AEffect* effect = library.open(hostCallback);
    if (effect == nullptr) throw std::runtime_error("VSTPluginMain refused to create an instance");
    host::start(effect, static_cast<float>(c.sampleRate), kDeclaredBlockSize, c.program);
    if (c.control == Control::ParameterSet) {
        const auto& values = kParameterSets[c.parameterSet].normalized;
        for (int32_t i = 0; i < kNumParameters; ++i) effect->setParameter(effect, i, values[static_cast<size_t>(i)]);
    }
    if (c.control == Control::CutoffSweep) {
        effect->setParameter(effect, kFilterOn, 1.0f);
        effect->setParameter(effect, kRes, 0.7f);
    }

    Noise rng(c.seed);
    // Seed 13, for example, starts at index 3, a block of 256 frames, then goes on to 4096 and 3.
    size_t nextSize = c.seed % std::size(kBlockSizes);
    bool programChanged = false;
    for (int32_t frame = 0; frame < kFrames;) {
        int32_t n;
        if (c.control == Control::CutoffSweep) {
            // The counter wraps after ten steps, and its remainder by three picks the size. Ten
            // blocks thus cover 371 frames, or about 647 blocks for the whole render.
            n = std::min(kSweepBlockSizes[nextSize % std::size(kSweepBlockSizes)], kFrames - frame);
            // Rises from 0 at the first block to 0.5 at frame 12000, and stays just below 1 at the
            // last.
            effect->setParameter(effect, kCutoff, static_cast<float>(frame) / static_cast<float>(kFrames));
        } else {
            n = std::min(kBlockSizes[nextSize], kFrames - frame);
        }
        nextSize = (nextSize + 1) % std::size(kBlockSizes);
        if (c.control == Control::Automation && frame > 0) {
            automate(effect, rng);
            // Happens once, at the first block boundary at or past frame 12000, after that
            // boundary's parameter writes.
            if (!programChanged && frame >= kFrames / 2) {
                host::dispatch(effect, effSetProgram, 0, (c.program + 3) % kNumPrograms);
                programChanged = true;
            }
        }
        const auto offset = static_cast<size_t>(frame);
        float* in[2] = {input.left.data() + offset, input.right.data() + offset};
        float* outputs[2] = {out.left.data() + offset, out.right.data() + offset};
        effect->processReplacing(effect, c.inPlace ? outputs : in, outputs, n);
        frame += n;
    }
    host::stop(effect);
    return out;
}

}  // namespace corpus
