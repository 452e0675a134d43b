// Grumwell's parameters and factory programs: the one place that fixes their
// order. A parameter's row number is the index hosts automate it by, so rows
// are appended, never moved. The effect registers from these rows, and the
// tools, probes and corpora that drive the built library name parameters
// through them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Parameter.h"

namespace grumwell {

enum ParameterIndex : int32_t {
    kVolume,
    kTube,
    kMech,
    kDistOn,
    kCutoff,
    kRes,
    kFilterOn,
    kAmount,
    kPhat,
    kCompOn,
    kMix,
    kMasterOn,
    kNumParameters
};

struct ParameterRow {
    ParameterIndex index;
    kez::ParameterKind kind;
    const char* id;
    const char* name;
    const char* unit;
    float minValue;
    float maxValue;
    float defaultValue;
    int32_t decimals;
    bool logarithmic;
};

using enum kez::ParameterKind;

inline constexpr ParameterRow kParameters[] = {
    // index     kind        id           name         unit  min     max       default   decimals log
    {kVolume,   Continuous, "volume",    "Volume",    "dB", -24.0f, 12.0f,    0.0f,     1, false},
    {kTube,     Continuous, "tube",      "Tube",      "%",  0.0f,   100.0f,   0.0f,     0, false},
    {kMech,     Continuous, "mech",      "Mech",      "%",  0.0f,   100.0f,   0.0f,     0, false},
    {kDistOn,   Switch,     "dist_on",   "Dist On",   "",   0.0f,   1.0f,     1.0f,     2, false},
    {kCutoff,   Continuous, "cutoff",    "Cutoff",    "Hz", 20.0f,  18000.0f, 18000.0f, 0, true},
    {kRes,      Continuous, "res",       "Res",       "%",  0.0f,   100.0f,   0.0f,     0, false},
    {kFilterOn, Switch,     "filter_on", "Filter On", "",   0.0f,   1.0f,     0.0f,     2, false},
    {kAmount,   Continuous, "amount",    "Amount",    "%",  0.0f,   100.0f,   0.0f,     0, false},
    {kPhat,     Switch,     "phat",      "Phat Mode", "",   0.0f,   1.0f,     0.0f,     2, false},
    {kCompOn,   Switch,     "comp_on",   "Comp On",   "",   0.0f,   1.0f,     1.0f,     2, false},
    {kMix,      Continuous, "mix",       "Mix",       "%",  0.0f,   100.0f,   100.0f,   0, false},
    {kMasterOn, Switch,     "master_on", "Master On", "",   0.0f,   1.0f,     1.0f,     2, false},
};

consteval bool rowsInIndexOrder()
{
    if (std::size(kParameters) != kNumParameters) return false;
    for (size_t i = 0; i < std::size(kParameters); ++i)
        if (kParameters[i].index != static_cast<int32_t>(i)) return false;
    return true;
}
static_assert(rowsInIndexOrder(), "one row per parameter, at its index");

// One value per parameter, in index order.
using ParameterValues = std::array<float, kNumParameters>;

// Takes a braced list of exactly one value per parameter: a row that misses
// or adds a value does not compile, where an array would quietly pad it.
template <size_t N>
consteval ParameterValues parameterValues(const float (&values)[N])
{
    static_assert(N == kNumParameters, "one value per parameter, in index order");
    ParameterValues out{};
    for (size_t i = 0; i < N; ++i) out[i] = values[i];
    return out;
}

struct ProgramRow {
    const char* name;
    ParameterValues plainValues;
};

inline constexpr ProgramRow kPrograms[] = {
    //                             volume tube   mech   dist  cutoff    res    filt  amount phat  comp  mix     master
    {"Clean",       parameterValues({0.0f,  0.0f,  0.0f,  1.0f, 18000.0f, 0.0f,  0.0f, 0.0f,  0.0f, 1.0f, 100.0f, 1.0f})},
    {"Warmth",      parameterValues({0.0f,  24.0f, 0.0f,  1.0f, 12000.0f, 0.0f,  0.0f, 15.0f, 0.0f, 1.0f, 100.0f, 1.0f})},
    {"Drum Crush",  parameterValues({-3.0f, 55.0f, 42.0f, 1.0f, 7800.0f,  20.0f, 1.0f, 48.0f, 0.0f, 1.0f, 72.0f,  1.0f})},
    {"Phat Bus",    parameterValues({-3.0f, 28.0f, 8.0f,  1.0f, 11500.0f, 8.0f,  1.0f, 62.0f, 1.0f, 1.0f, 75.0f,  1.0f})},
    {"Mech Bite",   parameterValues({-5.0f, 8.0f,  70.0f, 1.0f, 6400.0f,  18.0f, 1.0f, 25.0f, 0.0f, 1.0f, 85.0f,  1.0f})},
    {"Dark Ritual", parameterValues({-4.0f, 62.0f, 47.0f, 1.0f, 1800.0f,  45.0f, 1.0f, 66.0f, 1.0f, 1.0f, 78.0f,  1.0f})},
};

inline constexpr int32_t kNumPrograms = static_cast<int32_t>(std::size(kPrograms));

// What Grumwell measures for hosts to show; like parameters, meters are
// appended, never moved.
enum MeterIndex : int32_t { kGainReductionMeter, kNumMeters };

// The compressor's largest gain reduction in a host block, in positive
// decibels below its make-up gain; 0 while it is off or not reducing.
inline constexpr float kGainReductionCeilingDb = 60.0f;

}  // namespace grumwell
