// Stereo saturation, resonant low-pass and compressor.
#pragma once

#include <limits>

#include "Biquad.h"
#include "Compressor.h"
#include "GrumwellParameters.h"
#include "LowPassFilter.h"
#include "Plugin.h"
#include "Saturation.h"
#include "Smoother.h"

class Grumwell final : public kez::Plugin {
public:
    using enum grumwell::ParameterIndex;

    Grumwell();

    void prepare(double newRate, int32_t maxBlockSize) override;
    void reset() override;
    void process(kez::ProcessBlock& block) override;

    // True while every filter section and the compressor hold finite state.
    bool stagesFinite() const;

    // Signal state: each filter holds both channels.
    float rate = kDefaultRate;
    StereoBiquad mechLowShelf;
    StereoBiquad mechHighShelf;
    StereoBiquad phatShelf;
    StereoLowPassFilter lowPass;
    Smoother tubeSmoother;
    Smoother mechSmoother;
    Smoother mixSmoother;
    Smoother volumeSmoother;
    Compressor compressor;
    // The volume target of the last block and the decibels it came from, so
    // that an unchanged volume costs no power of ten.
    float volumeGainDb = std::numeric_limits<float>::quiet_NaN();
    float volumeGain = 1.0f;
    // The saturation's constants for the smoothed amounts of the last block
    // that began with them: settled amounts cost no work per block.
    SaturationAmounts saturation;

private:
    void registerParameters();
    void registerPrograms();
    // Clears any stage state that is no longer finite.
    void recoverStages();
    bool switchOn(int32_t index) { return blockPlainValue(index) >= 0.5f; }
};
