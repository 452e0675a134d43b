// Registers what Grumwell declares to the host, from its one parameter table.
#include "Grumwell.h"
#include "GrumwellParameters.h"

void Grumwell::registerParameters()
{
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
        p.group = row.group;
        p.comment = row.comment;
        // Off, the effect passes its input through: the host's bypass.
        p.enablesEffect = row.index == grumwell::kMasterOn;
        addParameter(p);
    }
}

void Grumwell::registerPrograms()
{
    for (const grumwell::ProgramRow& row : grumwell::kPrograms)
        addProgram(row.name, std::vector<float>(row.plainValues.begin(), row.plainValues.end()));
}
