// Builds the host-facing record for any Plugin. The exported entry point
// passes the effect's factory; tests pass their own.
#pragma once

#include "Vst2Abi.h"

namespace kez {
class Plugin;
}

namespace kez::vst {

using PluginFactory = Plugin* (*)();

// The plug-in behind a record the host hands back; null for a null record or
// one whose instance is gone. Every callback starts here and refuses a null.
inline Plugin* pluginOf(AEffect* effect)
{
    return effect != nullptr ? static_cast<Plugin*>(effect->object) : nullptr;
}

// Asks the host's version, creates the plug-in and links it to a new record.
// Returns null when the host refuses or anything fails; nothing leaks and no
// exception leaves.
AEffect* openInstance(audioMasterCallback host, PluginFactory create) noexcept;

// The record's callbacks, exposed for the block driver and for tests.
intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
void setParameter(AEffect* effect, int32_t index, float value);
float getParameter(AEffect* effect, int32_t index);
void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);

}  // namespace kez::vst
