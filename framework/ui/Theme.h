// The widgets' palette: a dark panel with light text, one warm colour for
// what is lit or set, and a cool one for the curve.
#pragma once

#include "Color.h"

namespace kez::ui::theme {

inline constexpr Color kBackground = rgb(0x1b, 0x1d, 0x21);
inline constexpr Color kHeader = rgb(0x24, 0x27, 0x2d);
inline constexpr Color kPanel = rgb(0x23, 0x26, 0x2b);
inline constexpr Color kFrame = rgb(0x3a, 0x3f, 0x47);
inline constexpr Color kTitle = rgb(0xe8, 0xb8, 0x4a);
inline constexpr Color kText = rgb(0xe6, 0xe8, 0xeb);
inline constexpr Color kDimText = rgb(0x96, 0x9c, 0xa6);
inline constexpr Color kKnobBody = rgb(0x34, 0x38, 0x40);
inline constexpr Color kKnobEdge = rgb(0x4c, 0x52, 0x5c);
inline constexpr Color kTrack = rgb(0x3a, 0x3f, 0x47);
inline constexpr Color kAccent = rgb(0xf0, 0x9a, 0x2e);
inline constexpr Color kPointer = rgb(0xf4, 0xf5, 0xf7);
inline constexpr Color kSwitchOff = rgb(0x3a, 0x3f, 0x47);
inline constexpr Color kLedOff = rgb(0x4a, 0x3a, 0x22);
inline constexpr Color kMeterDark = rgb(0x15, 0x16, 0x19);
inline constexpr Color kMeterLit = rgb(0xff, 0x6a, 0x3d);
inline constexpr Color kGrid = rgb(0x30, 0x34, 0x3b);
inline constexpr Color kGridMain = rgb(0x4a, 0x50, 0x5a);
inline constexpr Color kCurve = rgb(0x5c, 0xc8, 0xff);
inline constexpr Color kCurveDim = rgb(0x3c, 0x6e, 0x8c);

}  // namespace kez::ui::theme
