// The library's one export. The plug-in's URI is the one its identity holds,
// which the generator of the bundle's descriptions writes too.
#include <cstring>

#include "../PluginFactory.h"
#include "../PluginIdentity.h"
#include "Lv2Adapter.h"

namespace {

LV2_Handle instantiateEffect(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    return kez::lv2::instantiate(kez::createPlugin, kez::pluginIdentity().lv2Uri, sampleRate, features);
}

const void* extensionData(const char* uri)
{
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) return &kez::lv2::kStateInterface;
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    static const LV2_Descriptor descriptor = {
        kez::pluginIdentity().lv2Uri, instantiateEffect,    kez::lv2::connectPort, kez::lv2::activate,
        kez::lv2::run,                kez::lv2::deactivate, kez::lv2::cleanup,     extensionData,
    };
    return index == 0 ? &descriptor : nullptr;
}
