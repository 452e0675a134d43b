// The port layout every LV2 host sees: the audio inputs, the audio outputs,
// then one input control port per parameter, in parameter order. The adapter
// and the generated descriptions both index ports through this, so the two
// cannot disagree.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "../Plugin.h"

namespace kez::lv2 {

struct PortLayout {
    uint32_t numInputs = 0;
    uint32_t numOutputs = 0;
    uint32_t numControls = 0;

    explicit PortLayout(const Plugin& plugin)
        : numInputs(static_cast<uint32_t>(plugin.numInputs)),
          numOutputs(static_cast<uint32_t>(plugin.numOutputs)),
          numControls(static_cast<uint32_t>(plugin.numParameters()))
    {
    }

    uint32_t firstOutput() const { return numInputs; }
    uint32_t firstControl() const { return numInputs + numOutputs; }
    uint32_t numPorts() const { return firstControl() + numControls; }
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

// The plain range a control port offers: a switch is 0 or 1, a choice the
// index of its label, and a reversed range is offered the right way round.
inline void portRange(const Parameter& p, float& low, float& high)
{
    low = std::fmin(p.minValue, p.maxValue);
    high = std::fmax(p.minValue, p.maxValue);
    if (p.kind == ParameterKind::Switch) {
        low = 0.0f;
        high = 1.0f;
    } else if (p.kind == ParameterKind::Choice) {
        low = 0.0f;
        high = p.choices.size() < 2 ? 0.0f : static_cast<float>(p.choices.size() - 1);
    }
}

// The default a description declares, and so what a host writes into the
// port before the first run: the parameter's default held within the range.
inline float declaredDefault(const Parameter& p)
{
    float low, high;
    portRange(p, low, high);
    return std::fmin(std::fmax(p.defaultValue, low), high);
}

}  // namespace kez::lv2
