// The plug-in file loaded once for a test program, as a host keeps a module
// loaded while it has instances, and what the CLAP tests share: parameter
// ids, the effect's value mapping for each, and the factory programs.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "../support/AutomationScenarios.h"
#include "../support/Vst2Reference.h"
#include "ClapModule.h"
#include "GrumwellParameters.h"
#include "Parameter.h"
#include "Plugin.h"
#include "PluginFactory.h"

namespace claptest {

using namespace claphost;
using namespace automation;
using namespace reference;
using enum grumwell::ParameterIndex;
inline constexpr uint32_t kParameterCount = grumwell::kNumParameters;
inline constexpr int32_t kProgramCount = grumwell::kNumPrograms;
// The gain-reduction meter's read-only parameter follows the parameters.
inline constexpr uint32_t kMeterId = kParameterCount + grumwell::kGainReductionMeter;

inline const Module& module()
{
    static const std::unique_ptr<Module> loaded = std::make_unique<Module>(GRUMWELL_CLAP_LIBRARY);
    return *loaded;
}

// The plain value the plug-in reports once `plain` has been stored.
inline double storedPlain(uint32_t id, double plain)
{
    return parameterModel(id).toPlain(normalizedOf(id, plain));
}

inline std::string key(int32_t program) { return std::to_string(program); }

}  // namespace claptest
