#include "Grumwell.h"

#include "Channels.h"
#include "LowPassControl.h"
#include "OutputLimit.h"
#include "PluginIdentity.h"
#include "Running.h"
#include "TargetChoices.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Frames per run through the stages: long enough to amortise each stage's
// loop set-up, short enough for the run to stay in the first-level cache.
constexpr int32_t kRunLength = 256;

// Blocks shorter than this take every frame through the whole chain at once.
constexpr int32_t kShortBlock = 8;

// Shelf amplitudes 10^(gainDb / 40) of the fixed colouring filters.
float shelfAmplitude(float gainDb) { return std::pow(10.0f, gainDb / 40.0f); }

float decibelsToGain(float db) { return std::pow(10.0f, 0.05f * db); }

// The meter's smallest reading, about 0.0009 dB: far above what rounding
// leaves, far below what a listener or the meter's one decimal shows.
constexpr float kLeastReducingShare = 0.9999f;

// The output stage alone, one channel: what is left of the chain when every
// stage passes its input through and the controls hold still. A plain loop
// over frames, which the compiler turns into SIMD. A sample that is not
// finite needs no test of its own here: with the finite, non-negative volume
// and mix it makes the mix NaN or infinite too, and the output limit writes
// 0 for it, exactly what a 0 in its place would give.
void mixUnprocessed(const float* in, float* out, int32_t numSamples, bool masterOn, float wetShare, float vol)
{
    if (out == nullptr) return;
    for (int32_t i = 0; i < numSamples; ++i) {
        const float dry = in[i];
        out[i] = limitChannelOutput(masterOn ? dry + wetShare * (dry * vol - dry) : dry);
    }
}

}  // namespace

namespace {

// Who it is, its two channels each way, and no latency.
kez::PluginFacts grumwellFacts()
{
    return {
        .identity = &kez::pluginIdentity(),
        .numInputs = 2,
        .numOutputs = 2,
        // Both outputs are written in full in every block.
        .writesEveryOutput = true,
    };
}

}  // namespace

Grumwell::Grumwell() : Plugin(grumwellFacts())
{
    registerParameters();
    registerPrograms();
    registerMeters();
}

void Grumwell::prepare(double newRate, int32_t)
{
    rate = static_cast<float>(newRate);
    stages.lowPass.setRate(rate);
    stages.mechLowShelf.setLowShelf(200.0f, shelfAmplitude(5.1f), rate);
    stages.mechHighShelf.setHighShelf(4000.0f, shelfAmplitude(6.0f), rate);
    stages.phatShelf.setLowShelf(120.0f, shelfAmplitude(8.0f), rate);

    // Times are in milliseconds: 8 ms for the saturation amounts, 10 ms for
    // mix and volume.
    tubeSmoother.setTimeConstant(rate, 8.0f * 0.001f);
    mechSmoother.coeff = tubeSmoother.coeff;
    mixSmoother.setTimeConstant(rate, 10.0f * 0.001f);
    volumeSmoother.coeff = mixSmoother.coeff;

    reset();
}

void Grumwell::reset()
{
    stages.reset();
    // Starting afresh reads the controls afresh too: the cutoff's ceiling and
    // the compressor's constants follow the rate, and values stored before an
    // activation may reach the next block without its being told they moved.
    controlsStale = true;
    smoothersSettled = false;
    // Jump straight to the current values: a program change must not fade.
    tubeSmoother.value = blockPlainValue(kTube) * 0.01f;
    mechSmoother.value = blockPlainValue(kMech) * 0.01f;
    mixSmoother.value = blockPlainValue(kMix) * 0.01f;
    volumeSmoother.value = decibelsToGain(blockPlainValue(kVolume));
}

void Grumwell::process(kez::ProcessBlock& block)
{
    const int32_t numSamples = block.numSamples;
    if (numSamples < 1) return;
    const bool moved = controlsMoved(block);
    if (moved) readControls();
    // Held in locals, each on its own: the loops write the host's buffers,
    // which the compiler must otherwise assume to overlap the members. (A
    // copy of the whole record measured more instructions per block on arm64
    // and x86-64: the compiler then splits the run's loops further.)
    const bool distOn = controls.distOn;
    const bool filterActive = controls.filterActive;
    const bool compActive = controls.compActive;
    const bool phatOn = controls.phatOn;
    const bool masterOn = controls.masterOn;
    const float tubeTarget = controls.tubeTarget;
    const float mechTarget = controls.mechTarget;
    const float volumeTarget = controls.volumeTarget;
    const float mixTarget = controls.mixTarget;
    const float phatBlend = stages.compressor.phatBlend;
    const float phatDry = 1.0f - phatBlend;

    // The block's plan: whether the smoothers hold still, and whether any
    // stage changes the signal.
    const bool settled = smoothersHoldStill(moved, distOn, {tubeTarget, mechTarget, volumeTarget, mixTarget});
    float vol = volumeSmoother.value;
    float wetShare = mixSmoother.value;
    const Channels io(block);
    if (passesThrough(settled, filterActive, compActive) && io.separable()) {
        mixUnprocessed(io.inL, io.outL, numSamples, masterOn, wetShare, vol);
        mixUnprocessed(io.inR, io.outR, numSamples, masterOn, wetShare, vol);
        recoverStages();
        return;
    }

    // The smoothers are copied whole: their coefficient is one float.
    Smoother tube = tubeSmoother, mech = mechSmoother, volume = volumeSmoother, mix = mixSmoother;

    // One detector for both channels keeps the stereo image in place; phat
    // mode blends in a bass-shelved copy of the compressed frame.
    const auto blendPhat = [&](Stereo x, Stereo compressed, Running<StereoBiquad>& phat) {
        return phatOn ? phatDry * x + phatBlend * phat.process(compressed) : compressed;
    };
    // Volume scales only the wet signal; master off passes the dry input.
    const auto mixed = [&](Stereo x, Stereo y) {
        if (!settled) {
            vol = volume.next(volumeTarget);
            wetShare = mix.next(mixTarget);
        }
        return limitOutput(masterOn ? x + wetShare * (y * vol - x) : x);
    };

    // A few frames go through the whole chain one at a time: the loops of
    // the runs below would cost more to set up than their frames do. A frame
    // is read before it is written, so in-place processing is safe.
    if (numSamples < kShortBlock) {
        // The block's end looks at the states as they go back into the
        // stages, when the runs end.
        bool stagesFinite;
        {
            Running<StereoBiquad> lowShelf(stages.mechLowShelf);
            Running<StereoBiquad> highShelf(stages.mechHighShelf);
            Running<StereoLowPassFilter> filter(stages.lowPass);
            Running<Compressor> comp(stages.compressor);
            Running<StereoBiquad> phat(stages.phatShelf);
            for (int32_t i = 0; i < numSamples; ++i) {
                const Stereo x = io.read(i);
                Stereo y = settled ? saturate(saturation, x, lowShelf, highShelf)
                                   : saturate(SaturationAmounts(distOn, tube.next(tubeTarget), mech.next(mechTarget)),
                                              x, lowShelf, highShelf);
                if (filterActive) y = filter.process(y);
                if (compActive) y = blendPhat(y, comp.process(y), phat);
                io.write(i, mixed(x, y));
            }
            stagesFinite = Stages::sumFinite(lowShelf.state, highShelf.state, phat.state, filter.state, comp.state);
        }
        endBlock(settled, compActive, tube, mech, volume, mix, stagesFinite);
        return;
    }

    // Longer blocks go through the chain a run at a time. The stages before
    // the compressor do not depend on it, so the order in which the frames
    // meet the stages may change and the arithmetic does not.
    for (int32_t start = 0; start < numSamples; start += kRunLength) {
        const int32_t count = std::min(kRunLength, numSamples - start);
        Stereo dry[kRunLength];
        Stereo wet[kRunLength];
        const auto compress = [&](Stereo x, Running<Compressor>& comp, Running<StereoBiquad>& phat, auto newTarget) {
            return blendPhat(x, comp.stage.template processKnown<newTarget()>(x, comp.state), phat);
        };
        const auto output = [&](int32_t j, Stereo x, Stereo y, auto bothOutputs) {
            if constexpr (bothOutputs())
                io.writeBoth(start + j, mixed(x, y));
            else
                io.write(start + j, mixed(x, y));
        };

        // One stage after the other: each stage's loop keeps its own state in
        // registers, where one loop over the whole chain runs out of them.
        // Every input of the run is read before any output is written, so
        // in-place processing is safe.
        if constexpr (!kReadWhileSaturating)
            for (int32_t j = 0; j < count; ++j) dry[j] = io.read(start + j);
        {
            Running<StereoBiquad> lowShelf(stages.mechLowShelf);
            Running<StereoBiquad> highShelf(stages.mechHighShelf);
            Running<StereoLowPassFilter> filter(stages.lowPass);

            // Saturation, then the resonant low-pass. Settled amounts are the
            // same for the whole run, and a loop that sees them so decides
            // their branches once.
            const auto firstStages = [&](int32_t j, const SaturationAmounts& frameAmounts) {
                if constexpr (kReadWhileSaturating) dry[j] = io.read(start + j);
                wet[j] = saturate(frameAmounts, dry[j], lowShelf, highShelf);
                if (filterActive) wet[j] = filter.process(wet[j]);
            };
            if (settled) {
                const SaturationAmounts amounts = saturation;
                int32_t j = 0;
#if GRUMWELL_STEREO_SIMD
                // Two frames at a time through the saturation, which waits on
                // no earlier frame but in the mech shelves; the filter then
                // takes them one after the other.
                for (; j + 1 < count; j += 2) {
                    if constexpr (kReadWhileSaturating) {
                        dry[j] = io.read(start + j);
                        dry[j + 1] = io.read(start + j + 1);
                    }
                    const StereoPair saturated = saturate(amounts, pairOf(dry[j], dry[j + 1]), lowShelf, highShelf);
                    wet[j] = firstOf(saturated);
                    wet[j + 1] = secondOf(saturated);
                    if (filterActive) {
                        wet[j] = filter.process(wet[j]);
                        wet[j + 1] = filter.process(wet[j + 1]);
                    }
                }
#endif
                for (; j < count; ++j) firstStages(j, amounts);
            } else {
                for (int32_t j = 0; j < count; ++j)
                    firstStages(j, SaturationAmounts(distOn, tube.next(tubeTarget), mech.next(mechTarget)));
            }
        }
        if (compActive) {
            Running<Compressor> comp(stages.compressor);
            Running<StereoBiquad> phat(stages.phatShelf);
            // The detector's new target, with its call of pow(), comes on one
            // frame in sixteen: the frames between run in a loop of their
            // own, which holds no call and keeps the states in registers.
            for (int32_t j = 0; j < count;) {
                const int32_t rampEnd = j + std::min(count - j, comp.stage.framesOnRamp(comp.state));
                for (; j < rampEnd; ++j) wet[j] = compress(wet[j], comp, phat, std::false_type{});
                if (j < count) {
                    wet[j] = compress(wet[j], comp, phat, std::true_type{});
                    ++j;
                }
            }
        }
        if (io.bothOutputs()) {
            int32_t j = 0;
#if GRUMWELL_STEREO_SIMD
            // Settled volume and mix are the same for every frame: two
            // frames at a time, each limited alone only when one of them
            // leaves the usual range.
            if (settled) {
                for (; j + 1 < count; j += 2) {
                    const StereoPair x = pairOf(dry[j], dry[j + 1]);
                    const StereoPair y = pairOf(wet[j], wet[j + 1]);
                    const StereoPair out = masterOn ? x + wetShare * (y * vol - x) : x;
                    if (belowTwo(firstOf(out)) && belowTwo(secondOf(out))) [[likely]] {
                        io.writePair(start + j, out);
                    } else {
                        io.writeBoth(start + j, limitOutput(firstOf(out)));
                        io.writeBoth(start + j + 1, limitOutput(secondOf(out)));
                    }
                }
            }
#endif
            for (; j < count; ++j) output(j, dry[j], wet[j], std::true_type{});
        } else {
            for (int32_t j = 0; j < count; ++j) output(j, dry[j], wet[j], std::false_type{});
        }
    }

    endBlock(settled, compActive, tube, mech, volume, mix, stages.sumFinite());
}

// What every processed block leaves behind: the smoothers where they ended,
// the meter's note that the compressor ran, and stages that are finite.
inline void Grumwell::endBlock(bool settled, bool compActive, const Smoother& tube, const Smoother& mech,
                               const Smoother& volume, const Smoother& mix, bool stagesFinite)
{
    if (!settled) keepSmoothed(tube, mech, volume, mix);
    if (compActive) compressorMetered = true;
    recoverStages(stagesFinite);
}

float Grumwell::takeMeterReading(int32_t index)
{
    if (index != kGainReductionMeter) return 0.0f;
    // Read between blocks, so that the audio path pays only for the ends of
    // the compressor's ramps. A change of amount within the host's block
    // is measured against the make-up gain at its end.
    Compressor& comp = stages.compressor;
    const float share = compressorMetered ? comp.lowestMeteredGain() / comp.makeup : 1.0f;
    compressorMetered = false;
    comp.restartMetering();
    // A ramp's sixteen additions leave the gain it settles at a few units in
    // the last place off its target: that much below the make-up gain is
    // no reduction, and reads exactly 0 (never a negative zero). A share of
    // 0 or a NaN is held to the meter's range by the caller.
    if (!(share < kLeastReducingShare)) return 0.0f;
    return -20.0f * std::log10(share);
}

// Whether the smoothers hold still through the block. A smoother that has
// settled on its target stays bit for bit where it is, so the whole block
// can use its value and the saturation's constants derived from it without
// per-sample work. Smoothers that were settled through the last block still
// are while no control moved; otherwise the constants are brought up to date.
inline bool Grumwell::smoothersHoldStill(bool controlsMoved, bool distOn, const SmoothedTargets& targets)
{
    const bool stillSettled = smoothersSettled && !controlsMoved;
    const bool settled = stillSettled || smoothersOnTargets(targets);
    smoothersSettled = settled;
    if (!stillSettled && !saturation.madeFor(distOn, tubeSmoother.value, mechSmoother.value))
        saturation = SaturationAmounts(distOn, tubeSmoother.value, mechSmoother.value);
    return settled;
}

// Only the output stage is left to run: the smoothers hold still and no
// stage changes the signal.
inline bool Grumwell::passesThrough(bool settled, bool filterActive, bool compActive) const
{
    return settled && !saturation.active && !filterActive && !compActive;
}

// Where the block's smoothers ended, for the next block to go on from.
inline void Grumwell::keepSmoothed(const Smoother& tube, const Smoother& mech, const Smoother& volume,
                                   const Smoother& mix)
{
    tubeSmoother.value = tube.value;
    mechSmoother.value = mech.value;
    volumeSmoother.value = volume.value;
    mixSmoother.value = mix.value;
}

inline bool Grumwell::smoothersOnTargets(const SmoothedTargets& targets) const
{
    return tubeSmoother.settledOn(targets.tube) && mechSmoother.settledOn(targets.mech) &&
           volumeSmoother.settledOn(targets.volume) && mixSmoother.settledOn(targets.mix);
}

// True when a control was stored since the last block, or the rate changed.
inline bool Grumwell::controlsMoved(const kez::ProcessBlock& block) { return block.valuesMoved || controlsStale; }

// Runs only after a control moved: the powers, exponentials and tangents of
// the block's designs are paid then and not in the blocks that follow.
void Grumwell::readControls()
{
    controlsStale = false;
    Controls& c = controls;
    c.volumeTarget = decibelsToGain(blockPlainValue(kVolume));
    c.tubeTarget = 0.01f * blockPlainValue(kTube);
    c.mechTarget = 0.01f * blockPlainValue(kMech);
    c.distOn = switchOn(kDistOn);

    const float cutoffHz = lowPassCutoffHz(blockPlainValue(kCutoff), rate);
    const float resonance = lowPassResonance(blockPlainValue(kRes));
    const bool filterOn = switchOn(kFilterOn);
    if (filterOn) stages.lowPass.setCutoff(cutoffHz, resonance);
    c.filterActive = filterOn && lowPassAudible(cutoffHz, resonance);

    const float amount = 0.01f * blockPlainValue(kAmount);
    c.phatOn = switchOn(kPhat);
    c.compActive = switchOn(kCompOn) && amount > 0.0001f;
    // The constants are only read by an active compressor, so an inactive one
    // skips their two powers and two exponentials.
    if (c.compActive) stages.compressor.setAmount(amount, rate);

    c.mixTarget = 0.01f * blockPlainValue(kMix);
    c.masterOn = switchOn(kMasterOn);
}

// Finite input can still overflow a stage: a resonant filter fed the largest
// floats, say. Such a state never comes back by itself, so it starts afresh;
// once per block is soon enough, as the output stage already writes 0 for
// whatever is not finite. The quick look stays in the block; the clearing,
// which almost never runs, does not.
inline void Grumwell::recoverStages() { recoverStages(stages.sumFinite()); }

inline void Grumwell::recoverStages(bool stagesFinite)
{
    if (!stagesFinite) [[unlikely]] clearOverflowedStages();
}

void Grumwell::clearOverflowedStages() { stages.recover(); }
