// A plug-in's face as a pedal on a web page: the picture of everything that
// never moves, and where the moving parts sit on it. The layout is the
// effect's; the moving parts are drawn by the same widgets as the editor,
// in PedalSprites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Pixels.h"
#include "Rect.h"

namespace kez {
class Plugin;
}

namespace kez::ui {

struct PedalControl {
    int32_t parameterIndex = 0;
    // A knob's square or a switch's track: the size of one frame of its sprite.
    Rect dial;
    // Where the host's text for the value shows.
    Rect valueText;
};

struct PedalFace {
    int width = 0;
    int height = 0;
    // width x height: the body with its names and titles, transparent where
    // the pedal is not.
    Pixels panel;
    // Every parameter but the one that enables the effect, which is the footswitch.
    std::vector<PedalControl> controls;
    Rect footswitch;
    Rect bypassLight;
    // The first input and output jacks touch the left and right edges.
    std::vector<Rect> inputJacks;
    std::vector<Rect> outputJacks;
    // The meter whose bar the page fills, and the bounds of a MeterBar
    // (lit from the top) that draws its scale.
    int32_t meterIndex = -1;
    Rect meterBounds;
    // What a pedalboard host may show of the pedal in its lists.
    std::string color;
    std::string knob;
    std::string model;
    std::string panelName;
};

// The plug-in's face, defined beside the effect.
PedalFace createPedalFace(const Plugin& descriptions);

}  // namespace kez::ui
