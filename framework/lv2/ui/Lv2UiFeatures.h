// What an LV2 host hands a UI at instantiation, sorted out once: the window
// to embed in, the resize and touch callbacks, and the display scale from the
// host's options. Everything here is optional; what the host leaves out is
// null or zero.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

namespace kez::lv2 {

struct UiFeatures {
    unsigned long parent = 0;  // 0: no window to embed in
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    // 1 or 2: a host's display scale of 1.5 and above draws at 2.
    int scale = 1;
    // The plug-in's sample rate, 0 when the host does not say.
    double sampleRate = 0.0;
};

UiFeatures readUiFeatures(const LV2_Feature* const* features);

}  // namespace kez::lv2
