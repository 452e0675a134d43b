// What a pedalboard web host draws a plug-in from: modgui.ttl, which points
// to the resources folder, and in it the icon template and stylesheet (both
// Mustache templates the host fills in) and the pictures they name. Written
// at build time from the plug-in's tables and its PedalFace.
#pragma once

#include <string>

#include "../../Plugin.h"
#include "../Lv2Description.h"
#include "PedalFace.h"

namespace kez::lv2::modgui {

// Inside the bundle.
inline constexpr const char* kDescriptionFile = "modgui.ttl";
inline constexpr const char* kFolder = "modgui";
// Inside the folder, which hosts serve as /resources/.
inline constexpr const char* kIconTemplate = "icon.html";
inline constexpr const char* kStylesheet = "stylesheet.css";
inline constexpr const char* kScript = "script.js";
inline constexpr const char* kScreenshot = "screenshot.png";
inline constexpr const char* kThumbnail = "thumbnail.png";

// Throws std::invalid_argument where the face names a parameter or meter
// the plug-in lacks, or the plug-in has no switch that enables it.
std::string modguiTtl(const Plugin& plugin, const BundleInfo& bundle, const ui::PedalFace& face);
std::string iconTemplate(const Plugin& plugin, const ui::PedalFace& face);
std::string stylesheet(const Plugin& plugin, const ui::PedalFace& face);

// The parameter hosts drive from their bypass switch, or -1.
int32_t bypassParameter(const Plugin& plugin);

}  // namespace kez::lv2::modgui
