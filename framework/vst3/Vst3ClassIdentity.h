// What a VST 3 host stores about the plug-in in its projects and preset
// files. The effect defines it beside its factory; once released, the
// identifiers never change, or hosts lose every saved instance.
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
