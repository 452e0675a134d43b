#include "Grumwell.h"

#include <algorithm>
#include <cmath>

#include "Saturation.h"

namespace {

// Frames per run through the stages: long enough to amortise the loop set-up,
// short enough for the run's samples to stay in the first-level cache.
constexpr int32_t kRunLength = 64;

// Shelf amplitudes 10^(gainDb / 40) of the fixed colouring filters.
float shelfAmplitude(float gainDb) { return std::pow(10.0f, gainDb / 40.0f); }

float decibelsToGain(float db) { return std::pow(10.0f, 0.05f * db); }

// Whatever the chain did, the host only ever receives finite samples within
// +-2. y - y is 0 exactly when y is finite. Written as selections so that
// both channels, or many frames, take it without branches.
template <typename Sample>
Sample limitOutput(Sample y)
{
    const Sample atLeast = select(y > -2.0f, y, uniform<Sample>(-2.0f));
    const Sample clamped = select(atLeast < 2.0f, atLeast, uniform<Sample>(2.0f));
    return select(y - y == 0.0f, clamped, uniform<Sample>(0.0f));
}

// A sample that is NaN or infinite, as a faulty plug-in before us in the
// host's chain may deliver, enters the chain as silence: the filters would
// otherwise carry it on, and everything after it would be lost. Finite
// samples pass bit for bit.
template <typename Sample>
Sample finiteOrZero(Sample x)
{
    return select(x - x == 0.0f, x, uniform<Sample>(0.0f));
}

// The output stage alone, for a block in which every stage passes its input
// through unchanged and the controls hold still: a plain loop over one
// channel, which the compiler turns into SIMD over frames.
void mixUnprocessed(const float* in, float* out, int32_t numSamples, bool masterOn, float wetShare, float vol)
{
    for (int32_t i = 0; i < numSamples; ++i) {
        const float dry = finiteOrZero(in[i]);
        out[i] = limitOutput(masterOn ? dry + wetShare * (dry * vol - dry) : dry);
    }
}

}  // namespace

Grumwell::Grumwell()
{
    effectName = "Grumwell";
    vendorName = "mirovaset";
    uniqueId = 0x47773772;  // 'Gw7r'
    version = 1001;
    registerParameters();
    registerPrograms();
}

void Grumwell::prepare(double newRate, int32_t)
{
    rate = static_cast<float>(newRate);
    for (int c = 0; c < 2; ++c) lowPass[c].setRate(rate);

    Biquad mechLow, mechHigh, phat;
    mechLow.setLowShelf(200.0f, shelfAmplitude(5.1f), rate);
    mechHigh.setHighShelf(4000.0f, shelfAmplitude(6.0f), rate);
    phat.setLowShelf(120.0f, shelfAmplitude(8.0f), rate);
    for (int c = 0; c < 2; ++c) {
        mechLowShelf[c] = mechLow;
        mechHighShelf[c] = mechHigh;
        phatShelf[c] = phat;
    }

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
    for (int c = 0; c < 2; ++c) {
        mechLowShelf[c].reset();
        mechHighShelf[c].reset();
        phatShelf[c].reset();
        lowPass[c].reset();
    }
    compressor.reset();
    // Jump straight to the current values: a program change must not fade.
    tubeSmoother.value = plainValue(kTube) * 0.01f;
    mechSmoother.value = plainValue(kMech) * 0.01f;
    mixSmoother.value = plainValue(kMix) * 0.01f;
    volumeSmoother.value = decibelsToGain(plainValue(kVolume));
}

void Grumwell::process(kez::ProcessBlock& block)
{
    // One snapshot of the parameters per block.
    const float volumeDb = plainValue(kVolume);
    const float tubeTarget = 0.01f * plainValue(kTube);
    const float mechTarget = 0.01f * plainValue(kMech);
    const bool distOn = switchOn(kDistOn);
    const bool filterOn = switchOn(kFilterOn);
    // The cutoff's geometric mapping costs a power; only the filter reads it.
    const float cutoffHz = filterOn ? std::min(0.4f * rate, plainValue(kCutoff)) : 0.0f;
    const float resonance = std::min(0.0085f * plainValue(kRes), 0.85f);
    const float amount = 0.01f * plainValue(kAmount);
    const bool phatOn = switchOn(kPhat);
    const bool compOn = switchOn(kCompOn);
    const float mixTarget = 0.01f * plainValue(kMix);
    const bool masterOn = switchOn(kMasterOn);

    // Block-rate work.
    if (volumeDb != volumeGainDb) {
        volumeGainDb = volumeDb;
        volumeGain = decibelsToGain(volumeDb);
    }
    const float volumeTarget = volumeGain;
    if (filterOn) {
        lowPass[0].setCutoff(cutoffHz, resonance);
        lowPass[1].setCutoff(cutoffHz, resonance);
    }
    const int32_t numSamples = block.numSamples;
    if (numSamples < 1) return;
    // Fully open and flat, the filter would only cost time.
    const bool filterActive = filterOn && (resonance > 0.01f || cutoffHz < 17500.0f);
    const bool compActive = amount > 0.0001f && compOn;
    // The constants are only read by an active compressor, so an inactive one
    // skips their two powers and two exponentials.
    if (compActive) compressor.setAmount(amount, rate);
    const float phatBlend = compressor.phatBlend;
    const float phatDry = 1.0f - phatBlend;

    // A smoother that has settled on its target stays bit for bit where it
    // is, so the whole block can use its value and the saturation amounts
    // derived from it without per-sample work.
    const bool steady = tubeSmoother.settledOn(tubeTarget) && mechSmoother.settledOn(mechTarget) &&
                        volumeSmoother.settledOn(volumeTarget) && mixSmoother.settledOn(mixTarget);

    float* const* inputs = block.inputs;
    const float* inL = inputs != nullptr && block.numInputs >= 1 ? inputs[0] : nullptr;
    const float* inR = inputs != nullptr && block.numInputs >= 2 ? inputs[1] : nullptr;
    float* const* outputs = block.outputs;
    float* outL = outputs != nullptr && block.numOutputs >= 1 ? outputs[0] : nullptr;
    float* outR = outputs != nullptr && block.numOutputs >= 2 ? outputs[1] : nullptr;

    // The loop runs on local copies of the state, left and right side by
    // side. Besides pairing the channels this lets the compiler keep the state
    // in registers: the host's buffers are floats too, and writing them would
    // otherwise force every state back through memory on every sample.
    StereoBiquad lowShelf = sideBySide(mechLowShelf);
    StereoBiquad highShelf = sideBySide(mechHighShelf);
    StereoBiquad phat = sideBySide(phatShelf);
    StereoLowPassFilter filter = sideBySide(lowPass);
    Smoother tube = tubeSmoother, mech = mechSmoother, volume = volumeSmoother, mix = mixSmoother;
    Compressor comp = compressor;

    float t = tube.value, u = mech.value;
    float vol = volume.value, wetShare = mix.value;
    SaturationAmounts saturation(distOn, t, u);

    // The plain loops finish one channel before they read the other, so they
    // may not run when an output lies on the other channel's input.
    if (steady && !saturation.active && !filterActive && !compActive && inL != nullptr && inR != nullptr &&
        outL != inR && outR != inL) {
        if (outL != nullptr) mixUnprocessed(inL, outL, numSamples, masterOn, wetShare, vol);
        if (outR != nullptr) mixUnprocessed(inR, outR, numSamples, masterOn, wetShare, vol);
        recoverStages();
        return;
    }

    // Frames go through the chain a short run at a time, one stage after the
    // other: each stage's loop then keeps its own state in registers. The
    // stages before the compressor do not depend on it, so the order of the
    // work changes and the arithmetic does not.
    for (int32_t start = 0; start < numSamples; start += kRunLength) {
        const int32_t count = std::min(kRunLength, numSamples - start);
        // Every input of the run is read before any output is written, so
        // in-place processing is safe.
        Stereo dry[kRunLength];
        Stereo wet[kRunLength];

        for (int32_t j = 0; j < count; ++j) {
            const Stereo in{inL != nullptr ? inL[start + j] : 0.0f, inR != nullptr ? inR[start + j] : 0.0f};
            dry[j] = finiteOrZero(in);
        }

        // Saturation and the resonant low-pass, both channels side by side.
        // The filter's recursion waits on its previous sample; sharing a loop
        // with the saturators gives the processor other work meanwhile. With
        // settled amounts the loop sees them as constants.
        if (steady) {
            for (int32_t j = 0; j < count; ++j) {
                wet[j] = saturate(saturation, dry[j], lowShelf, highShelf);
                if (filterActive) wet[j] = filter.process(wet[j]);
            }
        } else {
            for (int32_t j = 0; j < count; ++j) {
                t = tube.next(tubeTarget);
                u = mech.next(mechTarget);
                saturation = SaturationAmounts(distOn, t, u);
                wet[j] = saturate(saturation, dry[j], lowShelf, highShelf);
                if (filterActive) wet[j] = filter.process(wet[j]);
            }
        }

        // The compressor: one detector for both channels keeps the stereo
        // image in place; phat mode blends in a bass-shelved compressed copy.
        if (compActive) {
            for (int32_t j = 0; j < count; ++j) {
                const float gain = comp.nextGain(wet[j][0], wet[j][1]);
                const Stereo compressed = gain * wet[j];
                wet[j] = phatOn ? phatDry * wet[j] + phatBlend * phat.process(compressed) : compressed;
            }
        }

        // Volume scales only the wet signal; master off passes the dry input.
        for (int32_t j = 0; j < count; ++j) {
            if (!steady) {
                vol = volume.next(volumeTarget);
                wetShare = mix.next(mixTarget);
            }
            const Stereo out = limitOutput(masterOn ? dry[j] + wetShare * (wet[j] * vol - dry[j]) : dry[j]);
            if (outL != nullptr) outL[start + j] = out[0];
            if (outR != nullptr) outR[start + j] = out[1];
        }
    }

    keepState(lowShelf, mechLowShelf);
    keepState(highShelf, mechHighShelf);
    keepState(phat, phatShelf);
    keepState(filter, lowPass);
    tubeSmoother = tube;
    mechSmoother = mech;
    volumeSmoother = volume;
    mixSmoother = mix;
    compressor = comp;
    recoverStages();
}

bool Grumwell::stagesFinite() const
{
    for (int c = 0; c < 2; ++c)
        if (!mechLowShelf[c].stateFinite() || !mechHighShelf[c].stateFinite() || !phatShelf[c].stateFinite() ||
            !lowPass[c].stateFinite())
            return false;
    return compressor.stateFinite();
}

// Finite input can still overflow a stage: a resonant filter fed the largest
// floats, say. Such a state never comes back by itself, so it starts afresh;
// once per block is soon enough, as the output stage already writes 0 for
// whatever is not finite.
void Grumwell::recoverStages()
{
    for (int c = 0; c < 2; ++c) {
        if (!mechLowShelf[c].stateFinite()) mechLowShelf[c].reset();
        if (!mechHighShelf[c].stateFinite()) mechHighShelf[c].reset();
        if (!phatShelf[c].stateFinite()) phatShelf[c].reset();
        if (!lowPass[c].stateFinite()) lowPass[c].reset();
    }
    if (!compressor.stateFinite()) compressor.reset();
}
