// The host's way in: the record, the entry point and the parameter callbacks.
#include "Vst2Adapter.h"

#include <cstdlib>

#include "../Plugin.h"

namespace kez::vst {

AEffect* openInstance(audioMasterCallback host, PluginFactory create) noexcept
{
    if (host != nullptr && host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;

    Plugin* plugin = nullptr;
    try {
        plugin = create();
    } catch (...) {
        return nullptr;  // the constructor has released what it built
    }
    if (plugin == nullptr) return nullptr;

    auto* effect = static_cast<AEffect*>(std::calloc(1, sizeof(AEffect)));
    if (effect == nullptr) {
        delete plugin;
        return nullptr;
    }
    effect->magic = kEffectMagic;
    effect->dispatcher = dispatcher;
    effect->process = nullptr;
    effect->setParameter = setParameter;
    effect->getParameter = getParameter;
    effect->numPrograms = plugin->numPrograms() > 0 ? plugin->numPrograms() : 1;
    effect->numParams = plugin->numParameters();
    effect->numInputs = plugin->numInputs;
    effect->numOutputs = plugin->numOutputs;
    effect->flags = effFlagsCanReplacing | effFlagsProgramChunks | (plugin->isSynth ? effFlagsIsSynth : 0);
    effect->initialDelay = plugin->initialDelay;
    effect->ioRatio = 1.0f;
    effect->object = plugin;
    effect->uniqueID = plugin->uniqueId;
    effect->version = plugin->version;
    effect->processReplacing = processReplacing;
    effect->processDoubleReplacing = nullptr;

    plugin->aeffect = effect;
    plugin->hostCallback = host;
    return effect;
}

void setParameter(AEffect* effect, int32_t index, float value)
{
    if (index < 0) return;
    Plugin* plugin = pluginOf(effect);
    if (plugin == nullptr || index >= plugin->numParameters()) return;
    try {
        plugin->setNormalized(index, value);
    } catch (...) {
        // an effect's notification must not unwind into the host
    }
}

float getParameter(AEffect* effect, int32_t index)
{
    Plugin* plugin = pluginOf(effect);
    if (plugin == nullptr) return 0.0f;
    return plugin->normalizedValue(index);
}

}  // namespace kez::vst
