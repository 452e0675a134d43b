// The library's one export. The plug-in's URI is the one its identity holds,
// which the generator of the bundle's descriptions writes too. It offers no
// extension: the ports hold all there is to save.
#include "../PluginFactory.h"
#include "../PluginIdentity.h"
#include "Lv2Adapter.h"

namespace {

LV2_Handle instantiateEffect(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const*)
{
    return kez::lv2::instantiate(kez::createPlugin, sampleRate);
}

const void* extensionData(const char*) { return nullptr; }

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    static const LV2_Descriptor descriptor = {
        kez::pluginIdentity().lv2Uri, instantiateEffect,    kez::lv2::connectPort, kez::lv2::activate,
        kez::lv2::run,                kez::lv2::deactivate, kez::lv2::cleanup,     extensionData,
    };
    return index == 0 ? &descriptor : nullptr;
}
