// The chain's stages that keep a state from block to block, as one value.
// The list of them is written once, in all(): clearing, checking and
// recovering every stage go through it. Only the quick sum, which every
// block pays for, names the states itself.
#pragma once

#include "Biquad.h"
#include "Compressor.h"
#include "LowPassFilter.h"
#include "Stereo.h"

struct Stages {
    StereoBiquad mechLowShelf;
    StereoBiquad mechHighShelf;
    StereoBiquad phatShelf;
    StereoLowPassFilter lowPass;
    Compressor compressor;

private:
    // The one list of the stages.
    template <typename Self, typename Operation>
    static auto all(Self& stages, Operation operation)
    {
        return operation(stages.mechLowShelf, stages.mechHighShelf, stages.phatShelf, stages.lowPass,
                         stages.compressor);
    }

public:
    // Clears every state; designs and block constants stay.
    void reset()
    {
        all(*this, [](auto&... stage) { (stage.reset(), ...); });
    }

    // True while every filter section and the compressor hold finite state.
    bool finite() const
    {
        return all(*this, [](const auto&... stage) { return (stage.stateFinite() && ...); });
    }

    // A quick look at every state at once: the sum is finite when every
    // state is, as a NaN or an infinity survives every sum. Finite states
    // whose sum overflows fail it too; recover() then finds nothing to clear.
    // One running sum written out: summed through all(), or stage by stage,
    // every block measured some fifteen instructions more on arm64.
    bool sumFinite() const
    {
        return sumFinite(mechLowShelf.state, mechHighShelf.state, phatShelf.state, lowPass.state, compressor.state);
    }
    // The same look at states a block still holds apart from the stages,
    // in its registers: read back from memory right after they were
    // written, they would wait for the stores.
    static bool sumFinite(const StereoBiquad::State& lowShelf, const StereoBiquad::State& highShelf,
                          const StereoBiquad::State& phat, const StereoLowPassFilter::State& lowPass,
                          const Compressor::State& compressor)
    {
        // Summed as a tree, so that the additions do not wait on each other
        // in a chain at the end of every block.
        const Stereo filters = ((lowShelf.z1 + lowShelf.z2) + (highShelf.z1 + highShelf.z2)) +
                               ((phat.z1 + phat.z2) + (lowPass.ic1eq + lowPass.ic2eq));
        return allFinite((filters[0] + filters[1]) + ((compressor.envelope + compressor.gain) + compressor.gainStep));
    }

    // Starts afresh what is no longer finite: each channel of a filter on its
    // own, the stereo-linked compressor whole.
    void recover()
    {
        all(*this, [](auto&... stage) { (stage.recover(), ...); });
    }
};
