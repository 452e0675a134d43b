// Stereo-linked peak compressor driven by one amount control. One detector
// sees both channels and yields one gain for both.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Stereo.h"

// A countdown below 1 asks for a new target on the next frame. This one
// also says that the next frame is the first one metered, so the frame
// before it, if any, is not.
inline constexpr int32_t kTargetOnFirstMeteredFrame = -1;

struct CompressorState {
    float envelope = 0.0f;
    float gain = 1.0f;
    float gainStep = 0.0f;
    int32_t countdown = kTargetOnFirstMeteredFrame;
    // The lowest gain at the ends of ramps since metering began.
    float lowest = std::numeric_limits<float>::max();
};

struct Compressor {
    using State = CompressorState;
    State state;
    // Block constants from the amount.
    float threshold = 1.0f;
    float makeup = 1.0f;
    float exponent = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;
    float phatBlend = 0.2f;

    // amount 0..1 sets threshold -30·a dB, ratio 1+7·a, make-up +12·a dB,
    // attack 10-9·a ms, release 150-100·a ms and the phat share.
    void setAmount(float amount, float rate)
    {
        threshold = std::max(std::pow(10.0f, 0.05f * (-30.0f * amount)), 0.000001f);
        makeup = std::pow(10.0f, 0.05f * (12.0f * amount));
        exponent = 1.0f / (1.0f + 7.0f * amount) - 1.0f;
        attack = std::exp(-1.0f / ((10.0f - 9.0f * amount) * 0.001f * rate));
        release = std::exp(-1.0f / ((150.0f - 100.0f * amount) * 0.001f * rate));
        phatBlend = 0.2f + 0.45f * amount;
    }

    void reset() { state = CompressorState{}; }

    // Metering the gain costs nothing on most frames and nothing per block.
    // The gain moves in straight ramps between targets, so the lowest gain
    // of any stretch of frames is at an end of a ramp: the first frame
    // metered, the last one, or a frame beside a new target.

    // The frames metered from here on begin with the next one.
    void restartMetering()
    {
        state.lowest = std::numeric_limits<float>::max();
        if (state.countdown < 1) {
            state.countdown = kTargetOnFirstMeteredFrame;
        } else {
            state.lowest = state.gain + state.gainStep;  // the next frame's gain, as nextGain forms it
        }
    }
    // The lowest gain of the frames metered, the last frame processed being
    // the last of them.
    float lowestMeteredGain() const { return std::min(state.lowest, state.gain); }

    bool stateFinite() const
    {
        return std::isfinite(state.envelope) && std::isfinite(state.gain) && std::isfinite(state.gainStep);
    }

    // The detector is shared by both channels, so it starts afresh whole.
    void recover()
    {
        if (!stateFinite()) reset();
    }

    // One frame of both channels, scaled by their shared gain, with the
    // state wherever the caller keeps it.
    Stereo process(Stereo x, State& s) const { return nextGain(x[0], x[1], s) * x; }
    Stereo process(Stereo x) { return process(x, state); }

    // The gain for this frame. A new target is computed every sixteenth frame
    // and approached in sixteen equal steps, so pow() stays out of most frames.
    float nextGain(float left, float right, State& s) const
    {
        return s.countdown < 1 ? nextGainKnown<true>(left, right, s) : nextGainKnown<false>(left, right, s);
    }

    // How many frames from the next one on only step along the ramp.
    int32_t framesOnRamp(const State& s) const { return std::max(s.countdown, 0); }

    // The same frame for a caller that knows whether it sets a new target:
    // a loop over the frames on a ramp then holds no call of pow().
    template <bool newTarget>
    Stereo processKnown(Stereo x, State& s) const
    {
        return nextGainKnown<newTarget>(x[0], x[1], s) * x;
    }

    template <bool newTarget>
    float nextGainKnown(float left, float right, State& s) const
    {
        const float peak = std::max(std::fabs(left), std::fabs(right));
        const float c = peak > s.envelope ? attack : release;
        s.envelope = c * s.envelope + (1.0f - c) * peak;
        if constexpr (newTarget) {
            // Both frames beside a new target end a ramp.
            if (s.countdown == 0) s.lowest = std::min(s.lowest, s.gain);
            const float level = s.envelope / threshold;
            const float target = makeup * std::pow(std::max(level, 1.0f), exponent);
            s.gainStep = (target - s.gain) * 0.0625f;
            s.countdown = 15;
            s.lowest = std::min(s.lowest, s.gain + s.gainStep);
        } else {
            s.countdown -= 1;
        }
        s.gain = s.gain + s.gainStep;
        return s.gain;
    }
    float nextGain(float left, float right) { return nextGain(left, right, state); }
};
