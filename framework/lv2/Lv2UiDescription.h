// The editor as the plug-in's description declares it: an X11 UI in its own
// library, what it asks of the host, and which output ports the host sends
// it so that its meters move.
#pragma once

#include <string>

#include "../Plugin.h"
#include "Lv2Description.h"
#include "Lv2UiUri.h"

namespace kez::lv2 {

// The UI's resource, in the plug-in description's prefixes; bundle.uiBinary
// names its library.
std::string uiDescription(const Plugin& plugin, const BundleInfo& bundle);

}  // namespace kez::lv2
