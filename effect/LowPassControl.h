// How the Cutoff, Res and Filter On controls become the low-pass filter's
// settings. The effect and its editor's response curve both read them from
// here, so the curve cannot drift from what the effect does.
#pragma once

#include <algorithm>

// The cutoff control stops at 0.4 x rate: above it the trapezoidal design's
// frequency warping crowds the rest of the range against Nyquist, where a
// resonant peak would only ring at the top of the spectrum. At 44.1 kHz this
// keeps the 18 kHz end of the control at 17.64 kHz.
inline constexpr float kCutoffCeilingShareOfRate = 0.4f;

// A filter this open and this flat changes nothing audible: it is skipped.
inline constexpr float kOpenCutoffHz = 17500.0f;
inline constexpr float kFlatResonance = 0.01f;

// The cutoff the filter is set to for the control's value, in Hz.
inline float lowPassCutoffHz(float cutoffControlHz, float rate)
{
    return std::min(kCutoffCeilingShareOfRate * rate, cutoffControlHz);
}

// The filter's resonance 0..0.85 for the Res control's 0..100 %: the top
// stays short of self-oscillation.
inline float lowPassResonance(float resPercent) { return std::min(0.0085f * resPercent, 0.85f); }

// Whether a switched-on filter at these settings runs at all.
inline bool lowPassAudible(float cutoffHz, float resonance)
{
    return resonance > kFlatResonance || cutoffHz < kOpenCutoffHz;
}
