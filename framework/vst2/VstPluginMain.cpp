// The library's one export.
#include "../PluginFactory.h"
#include "Vst2Adapter.h"

// Joins the plug-in's factory to openInstance under an unmangled name that hosts look up.
extern "C" __attribute__((visibility("default"))) kez::vst::AEffect* VSTPluginMain(
    kez::vst::audioMasterCallback host)
{
    return kez::vst::openInstance(host, kez::createPlugin);
}
