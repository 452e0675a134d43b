// The smallest plug-in a host can drive: a fixed gain on two channels, with
// no framework behind it. Measured in the same driver, it gives the host's
// own cost per block, which the driver subtracts to find the cost that
// belongs to the plug-in under test.
#include <cstdlib>

#include "vst2/Vst2Abi.h"

using namespace kez::vst;

namespace {

intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float)
{
    if (opcode == effClose) std::free(effect);
    return 0;
}

void setParameter(AEffect*, int32_t, float) {}
float getParameter(AEffect*, int32_t) { return 0.0f; }

void processReplacing(AEffect*, float** inputs, float** outputs, int32_t frames)
{
    for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i) outputs[c][i] = 0.5f * inputs[c][i];
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback)
{
    auto* effect = static_cast<AEffect*>(std::calloc(1, sizeof(AEffect)));
    if (effect == nullptr) return nullptr;
    effect->magic = kEffectMagic;
    effect->dispatcher = dispatcher;
    effect->setParameter = setParameter;
    effect->getParameter = getParameter;
    effect->processReplacing = processReplacing;
    effect->numInputs = 2;
    effect->numOutputs = 2;
    effect->flags = effFlagsCanReplacing;
    return effect;
}
