// The plug-in's identity as the VST 3 factory and processor hand it to a
// host, taken from pluginIdentity().
#pragma once

#include "Vst3Types.h"

namespace kez::vst3 {

struct ClassIdentity {
    Tuid processorId;
    Tuid controllerId;
    // '|'-separated host categories, e.g. "Fx|Dynamics".
    const char* subCategories;
};

const ClassIdentity& classIdentity();

}  // namespace kez::vst3
