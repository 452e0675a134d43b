// Where the filter designs stop.
#pragma once

// Designs stay just below Nyquist: at Nyquist tan() has its pole and a
// shelf's corner would fold back onto itself.
inline constexpr float kHighestDesignShareOfRate = 0.49f;

// The rate every block assumes until the host sets one.
inline constexpr float kDefaultRate = 44100.0f;

// Single-precision pi, as every design computes with it.
inline constexpr float kPi = 3.1415927f;
