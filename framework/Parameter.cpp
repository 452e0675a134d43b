/*
 * Converts between normalized and plain values by parameter kind, and formats plain values as
 * text. toPlain() and toNormalized() are inverses up to rounding to steps, so a change to one
 * curve needs the matching change in the other. Value cells hold the normalized side, and whole
 * steps appear only on the way back through toPlain().
 */
#include "Parameter.h"

#include <cmath>

#include "NumberText.h"

namespace kez {

namespace {

// The lower bound is tested last on purpose: with a count of 0, `last` is -1 and the second test
// lifts the result to 0. That index is no valid element, so callers deal with an empty list first.
int32_t clampIndex(long index, size_t count)
{
    const long last = static_cast<long>(count) - 1;
    if (index > last) index = last;
    if (index < 0) index = 0;
    return static_cast<int32_t>(index);
}

}  // namespace

PlainRange Parameter::plainRange() const
{
    switch (kind) {
    case ParameterKind::Switch:
        return {0.0f, 1.0f};
    case ParameterKind::Choice:
        return {0.0f, choices.size() < 2 ? 0.0f : static_cast<float>(choices.size() - 1)};
    case ParameterKind::Continuous:
    case ParameterKind::Integer:
        break;
    }
    return {std::fmin(minValue, maxValue), std::fmax(minValue, maxValue)};
}

// fmax() ignores a NaN operand, so a NaN default becomes the low end.
float Parameter::offeredDefault() const
{
    const PlainRange range = plainRange();
    return std::fmin(std::fmax(defaultValue, range.low), range.high);
}

float Parameter::toPlain(float normalized) const
{
    const float x = clampUnit(normalized);
    switch (kind) {
    case ParameterKind::Integer:
        return std::roundf(std::fmaf(x, maxValue - minValue, minValue));
    case ParameterKind::Choice: {
        const size_t n = choices.size();
        if (n < 2) return 0.0f;
        // Four labels at 0.5 give 1.5, which rounds away from zero to index 2.
        return static_cast<float>(clampIndex(std::lroundf(x * static_cast<float>(n - 1)), n));
    }
    case ParameterKind::Switch:
        return x >= 0.5f ? 1.0f : 0.0f;
    case ParameterKind::Continuous:
        break;
    }
    // From 20 to 20000, the midpoint 0.5 gives 20 * sqrt(1000), about 632.
    if (mapsGeometrically()) return minValue * std::pow(maxValue / minValue, x);
    if (skew == 1.0f) return std::fmaf(x, maxValue - minValue, minValue);
    // A skew of 0.5 turns 0.5 into 0.25; toNormalized() raises 0.25 to 0.5 and gets 0.5 back.
    return std::fmaf(maxValue - minValue, std::pow(x, 1.0f / skew), minValue);
}

float Parameter::toNormalized(float plain) const
{
    switch (kind) {
    case ParameterKind::Switch:
        return plain >= 0.5f ? 1.0f : 0.0f;
    case ParameterKind::Choice: {
        const size_t n = choices.size();
        if (n < 2) return 0.0f;
        return clampUnit(plain / static_cast<float>(n - 1));
    }
    case ParameterKind::Continuous:
    case ParameterKind::Integer:
        break;
    }
    // Equal limits would divide by zero below, in the linear and the logarithmic form alike.
    if (maxValue == minValue) return 0.0f;
    const float low = std::fmin(minValue, maxValue);
    const float high = std::fmax(minValue, maxValue);
    float p = plain;
    if (p < low) p = low;
    if (p > high) p = high;
    // The kind is tested here and for the skew because toPlain() maps an Integer linearly whatever
    // those two settings say.
    if (kind == ParameterKind::Continuous && mapsGeometrically())
        return clampUnit(std::log(p / minValue) / std::log(maxValue / minValue));
    const float t = (p - minValue) / (maxValue - minValue);
    if (kind == ParameterKind::Integer || skew == 1.0f) return clampUnit(t);
    // The clamp above keeps t from going negative, where a fractional power would give a NaN.
    return clampUnit(std::pow(t, skew));
}

std::string Parameter::formatValue(float plain) const
{
    switch (kind) {
    case ParameterKind::Integer:
        return std::to_string(static_cast<int32_t>(std::lroundf(plain)));
    case ParameterKind::Choice:
        if (choices.empty()) return {};
        // An index past the end shows the last label.
        return choices[static_cast<size_t>(clampIndex(static_cast<int32_t>(std::lroundf(plain)), choices.size()))];
    case ParameterKind::Switch:
        return plain >= 0.5f ? "On" : "Off";
    case ParameterKind::Continuous:
        break;
    }
    return formatFixed(plain, static_cast<int>(decimals));
}

}  // namespace kez
