// The module's factory: two classes, the processor and its controller, each
// an instance of the plug-in that createPlugin() builds.
#pragma once

#include "Vst3Interfaces.h"

namespace kez::vst3 {

// The module's one factory, with a reference added for the caller. It lives
// as long as the library: releasing the last reference does not destroy it.
IPluginFactory3* moduleFactory();

}  // namespace kez::vst3
