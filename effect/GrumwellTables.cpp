// What Grumwell declares to the host: its parameters and factory programs.
#include "Grumwell.h"

using kez::Parameter;
using kez::ParameterKind;

namespace {

Parameter continuous(const char* id, const char* name, const char* unit, float minValue, float maxValue,
                     float defaultValue, int32_t decimals)
{
    Parameter p;
    p.id = id;
    p.name = name;
    p.unit = unit;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.decimals = decimals;
    return p;
}

Parameter onOff(const char* id, const char* name, float defaultValue)
{
    Parameter p;
    p.kind = ParameterKind::Switch;
    p.id = id;
    p.name = name;
    p.defaultValue = defaultValue;
    return p;
}

Parameter logarithmic(Parameter p)
{
    p.logarithmic = true;
    return p;
}

}  // namespace

void Grumwell::registerParameters()
{
    addParameter(continuous("volume", "Volume", "dB", -24.0f, 12.0f, 0.0f, 1));
    addParameter(continuous("tube", "Tube", "%", 0.0f, 100.0f, 0.0f, 0));
    addParameter(continuous("mech", "Mech", "%", 0.0f, 100.0f, 0.0f, 0));
    addParameter(onOff("dist_on", "Dist On", 1.0f));
    addParameter(logarithmic(continuous("cutoff", "Cutoff", "Hz", 20.0f, 18000.0f, 18000.0f, 0)));
    addParameter(continuous("res", "Res", "%", 0.0f, 100.0f, 0.0f, 0));
    addParameter(onOff("filter_on", "Filter On", 0.0f));
    addParameter(continuous("amount", "Amount", "%", 0.0f, 100.0f, 0.0f, 0));
    addParameter(onOff("phat", "Phat Mode", 0.0f));
    addParameter(onOff("comp_on", "Comp On", 1.0f));
    addParameter(continuous("mix", "Mix", "%", 0.0f, 100.0f, 100.0f, 0));
    addParameter(onOff("master_on", "Master On", 1.0f));
}

void Grumwell::registerPrograms()
{
    //                       volume tube mech dist cutoff res filt amount phat comp mix master
    addProgram("Clean",       {0.0f, 0.0f, 0.0f, 1.0f, 18000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 100.0f, 1.0f});
    addProgram("Warmth",      {0.0f, 24.0f, 0.0f, 1.0f, 12000.0f, 0.0f, 0.0f, 15.0f, 0.0f, 1.0f, 100.0f, 1.0f});
    addProgram("Drum Crush",  {-3.0f, 55.0f, 42.0f, 1.0f, 7800.0f, 20.0f, 1.0f, 48.0f, 0.0f, 1.0f, 72.0f, 1.0f});
    addProgram("Phat Bus",    {-3.0f, 28.0f, 8.0f, 1.0f, 11500.0f, 8.0f, 1.0f, 62.0f, 1.0f, 1.0f, 75.0f, 1.0f});
    addProgram("Mech Bite",   {-5.0f, 8.0f, 70.0f, 1.0f, 6400.0f, 18.0f, 1.0f, 25.0f, 0.0f, 1.0f, 85.0f, 1.0f});
    addProgram("Dark Ritual", {-4.0f, 62.0f, 47.0f, 1.0f, 1800.0f, 45.0f, 1.0f, 66.0f, 1.0f, 1.0f, 78.0f, 1.0f});
}
