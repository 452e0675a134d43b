// Stereo saturation, resonant low-pass and compressor.
#pragma once

#include "GrumwellParameters.h"
#include "Plugin.h"
#include "Saturation.h"
#include "Smoother.h"
#include "Stages.h"

class Grumwell final : public kez::Plugin {
public:
    using enum grumwell::ParameterIndex;
    using enum grumwell::MeterIndex;

    Grumwell();

    void prepare(double newRate, int32_t maxBlockSize) override;
    void reset() override;
    void process(kez::ProcessBlock& block) override;
    float takeMeterReading(int32_t index) override;

    // Signal state: each filter holds both channels.
    float rate = kDefaultRate;
    Stages stages;
    Smoother tubeSmoother;
    Smoother mechSmoother;
    Smoother mixSmoother;
    Smoother volumeSmoother;
    // The saturation's constants for the smoothed amounts of the last block
    // that began with them: settled amounts cost no work per block.
    SaturationAmounts saturation;
    // The compressor ran since the meter was last read.
    bool compressorMetered = false;

private:
    // The controls as blocks read them, with what follows from them alone.
    // They are read again only after a value was stored or the rate changed,
    // so a block in which no control moved starts at once.
    struct Controls {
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
    // What the four smoothers move towards in a block.
    struct SmoothedTargets {
        float tube;
        float mech;
        float volume;
        float mix;
    };

    Controls controls;
    bool controlsStale = true;
    // The smoothers held still through the last block.
    bool smoothersSettled = false;

    void registerParameters();
    void registerPrograms();
    void registerMeters();
    [[gnu::always_inline]] inline bool controlsMoved(const kez::ProcessBlock& block);
    void readControls();
    [[gnu::always_inline]] inline bool smoothersHoldStill(bool controlsMoved, bool distOn, const SmoothedTargets& targets);
    [[gnu::always_inline]] inline bool passesThrough(bool settled, bool filterActive, bool compActive) const;
    [[gnu::always_inline]] inline bool smoothersOnTargets(const SmoothedTargets& targets) const;
    [[gnu::always_inline]] inline void endBlock(bool settled, bool compActive, const Smoother& tube,
                                                const Smoother& mech, const Smoother& volume, const Smoother& mix,
                                                bool stagesFinite);
    [[gnu::always_inline]] inline void keepSmoothed(const Smoother& tube, const Smoother& mech, const Smoother& volume,
                                                    const Smoother& mix);
    // Clears any stage state that is no longer finite. Taken into every
    // block: it is one sum unless a stage overflowed.
    [[gnu::always_inline]] inline void recoverStages();
    [[gnu::always_inline]] inline void recoverStages(bool stagesFinite);
    [[gnu::noinline, gnu::cold]] void clearOverflowedStages();
    bool switchOn(int32_t index) { return blockPlainValue(index) >= 0.5f; }
};
