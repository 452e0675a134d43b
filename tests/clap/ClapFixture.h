// The plug-in file loaded once for a test program, as a host keeps a module
// loaded while it has instances, and what the CLAP tests share: parameter
// ids, the framework's value mapping for each, and the factory programs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClapModule.h"
#include "GrumwellParameters.h"
#include "Parameter.h"

namespace claptest {

using namespace claphost;
using enum grumwell::ParameterIndex;
inline constexpr uint32_t kParameterCount = grumwell::kNumParameters;
inline constexpr int32_t kProgramCount = grumwell::kNumPrograms;

inline const Module& module()
{
    static const std::unique_ptr<Module> loaded = std::make_unique<Module>(GRUMWELL_CLAP_LIBRARY);
    return *loaded;
}

// The framework's own parameter for each row of the effect's table, built
// as the effect registers it: the one mapping both formats store through.
inline const kez::Parameter& parameterModel(uint32_t id)
{
    static const std::vector<kez::Parameter> models = [] {
        std::vector<kez::Parameter> out;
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
            out.push_back(p);
        }
        return out;
    }();
    return models.at(id);
}

// What a plain value sent through CLAP is stored as, and so what the VST 2.4
// library is handed to reach the same state.
inline float normalizedOf(uint32_t id, double plain)
{
    return kez::clampUnit(parameterModel(id).toNormalized(static_cast<float>(plain)));
}

// The plain value the plug-in reports once `plain` has been stored.
inline double storedPlain(uint32_t id, double plain)
{
    return parameterModel(id).toPlain(normalizedOf(id, plain));
}

inline std::string key(int32_t program) { return std::to_string(program); }

}  // namespace claptest
