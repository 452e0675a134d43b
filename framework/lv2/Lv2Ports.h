// The port layout every LV2 host sees: the audio inputs, the audio outputs,
// one input control port per parameter, in parameter order, then one output
// control port per meter. Ports are appended, never moved: hosts keep port
// indexes in their sessions. The adapter
// and the generated descriptions both index ports through this, so the two
// cannot disagree.
#pragma once

#include <cstdint>
#include <string>

#include "../Plugin.h"

namespace kez::lv2 {

struct PortLayout {
    uint32_t numInputs = 0;
    uint32_t numOutputs = 0;
    uint32_t numControls = 0;
    uint32_t numMeters = 0;

    explicit PortLayout(const Plugin& plugin)
        : numInputs(static_cast<uint32_t>(plugin.numInputs())),
          numOutputs(static_cast<uint32_t>(plugin.numOutputs())),
          numControls(static_cast<uint32_t>(plugin.numParameters())),
          numMeters(static_cast<uint32_t>(plugin.numMeters()))
    {
    }

    uint32_t firstOutput() const { return numInputs; }
    uint32_t firstControl() const { return numInputs + numOutputs; }
    uint32_t firstMeter() const { return firstControl() + numControls; }
    uint32_t numPorts() const { return firstMeter() + numMeters; }
};

// "in_l", "out_r" for a stereo pair, "in_1", "in_2", ... otherwise.
inline std::string audioPortSymbol(bool input, uint32_t channel, uint32_t count)
{
    const std::string stem = input ? "in_" : "out_";
    if (count == 2) return stem + (channel == 0 ? "l" : "r");
    return stem + std::to_string(channel + 1);
}

inline std::string audioPortName(bool input, uint32_t channel, uint32_t count)
{
    const std::string direction = input ? " In" : " Out";
    if (count == 2) return (channel == 0 ? "Left" : "Right") + direction;
    return "Audio" + direction + " " + std::to_string(channel + 1);
}

}  // namespace kez::lv2
