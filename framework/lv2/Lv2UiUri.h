// The editor's URI, which the UI library answers to and the bundle's
// description declares: the plug-in's own URI with a fragment, so it stays
// as stable as that one.
#pragma once

#include <string>

namespace kez::lv2 {

inline std::string uiUri(const std::string& pluginUri) { return pluginUri + "#ui"; }

}  // namespace kez::lv2
