// A parameter descriptor: how a normalized host value 0..1 maps to the plain
// value in the parameter's own unit, and how a plain value is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kez {

enum class ParameterKind : int32_t {
    Continuous = 0,
    Integer = 1,
    Switch = 2,
    Choice = 3,
};

// Limits a normalized value to 0..1. Ordered comparisons: a NaN passes
// through, and callers decide what a NaN means.
inline float clampUnit(float x)
{
    if (x > 1.0f) return 1.0f;
    if (x < 0.0f) return 0.0f;
    return x;
}

// The plain values a host is offered, lowest first.
struct PlainRange {
    float low;
    float high;
};

struct Parameter {
    ParameterKind kind = ParameterKind::Continuous;
    std::string id;
    std::string name;
    std::string unit;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float skew = 1.0f;
    bool logarithmic = false;
    int32_t decimals = 2;
    bool automatable = true;
    std::vector<std::string> choices;
    // One line for hosts that show what a control does.
    std::string comment;
    // The name of the group hosts show the control in, e.g. "Filter"; empty
    // for none. Parameters of one group need not be neighbours.
    std::string group;
    // A Switch whose 0 passes the input through and whose 1 lets the effect
    // work: hosts may drive it from their own bypass control.
    bool enablesEffect = false;

    // What hosts are offered: a switch is 0 or 1, a choice the index of its
    // label, and a reversed range is offered the right way round.
    PlainRange plainRange() const;
    // The default held within that range.
    float offeredDefault() const;

    // Both mappings allocate nothing: toPlain runs on the audio thread.
    float toPlain(float normalized) const;
    float toNormalized(float plain) const;
    std::string formatValue(float plain) const;

private:
    bool mapsGeometrically() const { return logarithmic && minValue > 0.0f && maxValue > 0.0f; }
};

}  // namespace kez
