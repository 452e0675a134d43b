// The library's one export. The plug-in's URI comes from the build, which
// hands the same URI to the generator of the bundle's descriptions.
#include <cstring>

#include "../PluginFactory.h"
#include "Lv2Adapter.h"

#ifndef KEZ_LV2_PLUGIN_URI
#error "KEZ_LV2_PLUGIN_URI must name the plug-in's URI"
#endif

namespace {

LV2_Handle instantiateEffect(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    return kez::lv2::instantiate(kez::createPlugin, KEZ_LV2_PLUGIN_URI, sampleRate, features);
}

const void* extensionData(const char* uri)
{
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) return &kez::lv2::kStateInterface;
    return nullptr;
}

const LV2_Descriptor kDescriptor = {
    KEZ_LV2_PLUGIN_URI,   instantiateEffect,    kez::lv2::connectPort, kez::lv2::activate,
    kez::lv2::run,        kez::lv2::deactivate, kez::lv2::cleanup,     extensionData,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}
