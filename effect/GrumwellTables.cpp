// Registers what Grumwell declares to the host, from its one parameter table.
#include "Grumwell.h"
#include "GrumwellParameters.h"

void Grumwell::registerParameters()
{
    // row.index is not handed over, so only the order of these calls ties a parameter to its
    // index; the table's static_assert keeps rows and enum in step.
    for (const grumwell::ParameterRow& row : grumwell::kParameters) {
        kez::Parameter p;
        p.kind = row.kind;
        p.id = row.id;
        p.name = row.name;
        p.unit = row.unit;
        p.minValue = row.minValue;
        p.maxValue = row.maxValue;
        p.defaultValue = row.defaultValue;
        p.decimals = row.decimals;
        p.logarithmic = row.logarithmic;
        addParameter(p);
    }
}

void Grumwell::registerPrograms()
{
    // Values go over in plain units and index order, not scaled to 0..1: Drum Crush passes 7800
    // for a cutoff of 7800 Hz.
    for (const grumwell::ProgramRow& row : grumwell::kPrograms)
        addProgram(row.name, std::vector<float>(row.plainValues.begin(), row.plainValues.end()));
}

void Grumwell::registerMeters()
{
    kez::Meter gainReduction;
    gainReduction.id = "gain_reduction";
    gainReduction.name = "Gain Reduction";
    gainReduction.unit = "dB";
    // Reduction is counted as positive decibels, so 0 means none.
    gainReduction.minValue = 0.0f;
    gainReduction.maxValue = grumwell::kGainReductionCeilingDb;
    gainReduction.comment = "How far the compressor lowers the signal below its make-up gain";
    addMeter(gainReduction);
}
