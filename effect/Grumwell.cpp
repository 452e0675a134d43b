#include "Grumwell.h"

#include <algorithm>
#include <cmath>

#include "Saturation.h"

namespace {

// Shelf amplitudes 10^(gainDb / 40) of the fixed colouring filters.
float shelfAmplitude(float gainDb) { return std::pow(10.0f, gainDb / 40.0f); }

float decibelsToGain(float db) { return std::pow(10.0f, 0.05f * db); }

// Whatever the chain did, the host only ever receives finite samples within +-2.
float limitOutput(float y)
{
    if (!std::isfinite(y)) return 0.0f;
    return std::clamp(y, -2.0f, 2.0f);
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
    const float cutoffHz = std::min(0.4f * rate, plainValue(kCutoff));
    const float resonance = std::min(0.0085f * plainValue(kRes), 0.85f);
    const bool filterOn = switchOn(kFilterOn);
    const float amount = 0.01f * plainValue(kAmount);
    const bool phatOn = switchOn(kPhat);
    const bool compOn = switchOn(kCompOn);
    const float mixTarget = 0.01f * plainValue(kMix);
    const bool masterOn = switchOn(kMasterOn);

    // Block-rate work.
    const float volumeTarget = decibelsToGain(volumeDb);
    compressor.setAmount(amount, rate);
    if (filterOn) {
        lowPass[0].setCutoff(cutoffHz, resonance);
        lowPass[1].setCutoff(cutoffHz, resonance);
    }
    const int32_t numSamples = block.numSamples;
    if (numSamples < 1) return;
    // Fully open and flat, the filter would only cost time.
    const bool filterActive = filterOn && (resonance > 0.01f || cutoffHz < 17500.0f);
    const bool compActive = amount > 0.0001f && compOn;
    const float phatBlend = compressor.phatBlend;
    const float phatDry = 1.0f - phatBlend;

    float* const* inputs = block.inputs;
    const float* inL = inputs != nullptr && block.numInputs >= 1 ? inputs[0] : nullptr;
    const float* inR = inputs != nullptr && block.numInputs >= 2 ? inputs[1] : nullptr;
    float* const* outputs = block.outputs;
    float* outL = outputs != nullptr && block.numOutputs >= 1 ? outputs[0] : nullptr;
    float* outR = outputs != nullptr && block.numOutputs >= 2 ? outputs[1] : nullptr;

    for (int32_t i = 0; i < numSamples; ++i) {
        const float t = tubeSmoother.next(tubeTarget);
        const float u = mechSmoother.next(mechTarget);
        const float vol = volumeSmoother.next(volumeTarget);
        const float mix = mixSmoother.next(mixTarget);
        const SaturationAmounts saturation(distOn, t, u);

        // Both inputs are read before any output is written: in-place is safe.
        const float dryL = inL != nullptr ? inL[i] : 0.0f;
        float left = saturate(saturation, dryL, mechLowShelf[0], mechHighShelf[0]);
        if (filterActive) left = lowPass[0].process(left);

        const float dryR = inR != nullptr ? inR[i] : 0.0f;
        float right = saturate(saturation, dryR, mechLowShelf[1], mechHighShelf[1]);
        if (filterActive) right = lowPass[1].process(right);

        if (compActive) {
            const float gain = compressor.nextGain(left, right);
            const float compressedL = gain * left;
            const float compressedR = gain * right;
            if (phatOn) {
                left = phatDry * left + phatBlend * phatShelf[0].process(compressedL);
                right = phatDry * right + phatBlend * phatShelf[1].process(compressedR);
            } else {
                left = compressedL;
                right = compressedR;
            }
        }

        // Volume scales only the wet signal; master off passes the dry input.
        if (outL != nullptr) outL[i] = limitOutput(masterOn ? dryL + mix * (left * vol - dryL) : dryL);
        if (outR != nullptr) outR[i] = limitOutput(masterOn ? dryR + mix * (right * vol - dryR) : dryR);
    }
}
