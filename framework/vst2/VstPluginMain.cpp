// The library's one export.
#include "../../effect/Grumwell.h"
#include "Vst2Adapter.h"

extern "C" __attribute__((visibility("default"))) kez::vst::AEffect* VSTPluginMain(
    kez::vst::audioMasterCallback host)
{
    return kez::vst::openInstance(host, [] { return static_cast<kez::Plugin*>(new Grumwell()); });
}
