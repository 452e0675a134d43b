// The library's one export: the effect, with its editor.
#include "../PluginFactory.h"
#include "Vst2Adapter.h"
#include "Vst2Editor.h"

extern "C" __attribute__((visibility("default"))) kez::vst::AEffect* VSTPluginMain(
    kez::vst::audioMasterCallback host)
{
    return kez::vst::openInstance(host, kez::createPlugin, kez::vst::makeEditor);
}
