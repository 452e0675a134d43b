// The pictures a pedal face on a web page is made of: each moving part as a
// horizontal strip of frames, drawn by the editor's own widgets so that the
// pedal looks like the editor, and the whole pedal as the page first shows it.
#pragma once

#include <cstdint>

#include "Color.h"
#include "PedalFace.h"
#include "Pixels.h"

namespace kez {
struct Parameter;
class Plugin;
}  // namespace kez

namespace kez::ui::sprites {

// Enough frames that a step of a knob's arc is about one pixel.
inline constexpr int kKnobFrames = 61;
inline constexpr int kKnobSize = 44;
inline constexpr int kSwitchWidth = 34;
inline constexpr int kSwitchHeight = 18;
inline constexpr int kFootswitchSize = 52;
inline constexpr int kLightSize = 14;
inline constexpr int kJackWidth = 22;
inline constexpr int kJackHeight = 30;
// The colour knobs, switches, the footswitch and its light are drawn on:
// the face must place them where its panel has this colour.
Color spriteBackground();

Pixels knobFilm();
Pixels switchFilm();       // off, on
Pixels footswitchFilm();   // off, on
Pixels lightFilm();        // off, on
Pixels jack(bool input);   // its plug towards the outside edge, transparent elsewhere
// The inside of the face's meter bar, fully lit.
Pixels meterLit(const PedalFace& face, const Plugin& descriptions);

// The frame of a strip of `frames` that shows `plainValue` of `parameter`:
// the value's share of the range, geometric for a logarithmic control (as
// its description declares it), to
// the nearest frame.
int filmFrame(const Parameter& parameter, float plainValue, int frames);

// The whole pedal with every control at its default and the meter at rest,
// as a page that places the parts on the panel shows it.
Pixels screenshot(const PedalFace& face, const Plugin& descriptions);
// `picture` made smaller, keeping its shape, to fit `maxWidth` x `maxHeight`.
Pixels shrunk(const Pixels& picture, int maxWidth, int maxHeight);

}  // namespace kez::ui::sprites
