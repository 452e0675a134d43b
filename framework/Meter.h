// A meter: a value the effect measures while it processes and hosts show
// as a read-only output, never as something to set or automate.
#pragma once

#include <cstdint>
#include <string>

#include "NumberText.h"

namespace kez {

struct Meter {
    // Machine name, stable across versions: hosts keep it in sessions.
    std::string id;
    std::string name;
    std::string unit;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    int32_t decimals = 1;
    // One line for hosts that show what a port or parameter does.
    std::string comment;

    // A reading held within the meter's range; a NaN reads as the minimum.
    float hold(float reading) const
    {
        if (reading > maxValue) return maxValue;
        if (reading >= minValue) return reading;
        return minValue;
    }

    // A reading as hosts show it, without the unit, in the host's locale.
    std::string formatValue(float reading) const { return formatFixed(hold(reading), decimals); }
};

}  // namespace kez
