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
    // The saturation's constants for the smoothed amounts of the last block
    // that began with them: settled amounts cost no work per block.
    SaturationAmounts saturation;

private:
    // The controls as blocks read them, with what follows from them alone.
    // They are read again only after a value was stored or the rate changed,
    // so a block in which no control moved starts at once.
    struct Controls {
        float volumeDb = std::numeric_limits<float>::quiet_NaN();
        float volumeTarget = 1.0f;
        float tubeTarget = 0.0f;
        float mechTarget = 0.0f;
        bool distOn = false;
        bool filterActive = false;
        bool compActive = false;
        bool phatOn = false;
        float mixTarget = 0.0f;
        bool masterOn = false;
    };
    Controls controls;
    bool controlsStale = true;
    // The smoothers held still through the last block.
    bool smoothersSettled = false;

    void registerParameters();
    void registerPrograms();
    void readControls();
    // Clears any stage state that is no longer finite. Taken into every
    // block: it is one sum unless a stage overflowed.
    [[gnu::always_inline]] inline void recoverStages();
    [[gnu::noinline, gnu::cold]] void clearOverflowedStages();
    bool switchOn(int32_t index) { return blockPlainValue(index) >= 0.5f; }
};
