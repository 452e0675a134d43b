// Stereo saturation, resonant low-pass and compressor.
#pragma once

#include <limits>

#include "Biquad.h"
#include "Compressor.h"
#include "LowPassFilter.h"
#include "Plugin.h"
#include "Smoother.h"

class Grumwell final : public kez::Plugin {
public:
    // Host parameter indexes, in order of registration.
    enum ParameterIndex : int32_t {
        kVolume,
        kTube,
        kMech,
        kDistOn,
        kCutoff,
        kRes,
        kFilterOn,
        kAmount,
        kPhat,
        kCompOn,
        kMix,
        kMasterOn,
        kNumParameters
    };

    Grumwell();

    void prepare(double newRate, int32_t maxBlockSize) override;
    void reset() override;
    void process(kez::ProcessBlock& block) override;

    // True while every filter section and the compressor hold finite state.
    bool stagesFinite() const;

    // Signal state; index 0 is the left channel, 1 the right.
    float rate = 44100.0f;
    Biquad mechLowShelf[2];
    Biquad mechHighShelf[2];
    Biquad phatShelf[2];
    LowPassFilter lowPass[2];
    Smoother tubeSmoother;
    Smoother mechSmoother;
    Smoother mixSmoother;
    Smoother volumeSmoother;
    Compressor compressor;
    // The volume target of the last block and the decibels it came from, so
    // that an unchanged volume costs no power of ten.
    float volumeGainDb = std::numeric_limits<float>::quiet_NaN();
    float volumeGain = 1.0f;

private:
    void registerParameters();
    void registerPrograms();
    // Returns any stage whose state is no longer finite to its reset state.
    void recoverStages();
    bool switchOn(int32_t index) const { return plainValue(index) >= 0.5f; }
};
