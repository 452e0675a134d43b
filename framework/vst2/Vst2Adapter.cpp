// The host's way in: the record, the entry point and the parameter callbacks.
#include "Vst2Adapter.h"

namespace kez::vst {

// Builds the record a host works with and translates its parameter calls to the Plugin behind it.
// openInstance creates the plug-in, wraps it in an Instance and hands out the address of the
// record inside; the callbacks find their way back through the record's object field. The
// constructor needs a non-null plug-in, which openInstance checks first. Exceptions from creation
// or from setting a parameter end here.
Instance::Instance(std::unique_ptr<Plugin> created, audioMasterCallback hostCallback, bool withEditor)
    : host(hostCallback), plugin(std::move(created))
{
    const Plugin& p = *plugin;
    const PluginFacts& facts = p.facts();
    record.magic = kEffectMagic;
    record.dispatcher = dispatcher;
    record.process = nullptr;
    record.setParameter = setParameter;
    record.getParameter = getParameter;
    // A plug-in without programs reports one: 0 becomes 1, 5 stays 5.
    record.numPrograms = p.numPrograms() > 0 ? p.numPrograms() : 1;
    record.numParams = p.numParameters();
    record.numInputs = facts.numInputs;
    record.numOutputs = facts.numOutputs;
    // Hosts read the editor flag once, at load: it never changes after.
    record.flags = effFlagsCanReplacing | effFlagsProgramChunks | (facts.isSynth ? effFlagsIsSynth : 0) |
                   (withEditor ? effFlagsHasEditor : 0);
    record.initialDelay = facts.latency;
    record.ioRatio = 1.0f;
    // Ties the record to this address, so an Instance must stay where it was built.
    record.object = this;
    record.uniqueID = facts.identity->vst2UniqueId;
    record.version = versionNumber(facts.identity->version);
    record.processReplacing = processReplacing;
    record.processDoubleReplacing = nullptr;
}

AEffect* openInstance(audioMasterCallback host, PluginFactory create, EditorFactory editor) noexcept
{
    // Asked before any record exists, hence the null effect; an answer of 0 is a refusal.
    if (host != nullptr && host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    try {
        std::unique_ptr<Plugin> plugin(create());
        if (plugin == nullptr) return nullptr;
        auto instance = std::make_unique<Instance>(std::move(plugin), host, editor != nullptr);
        // Made last, because the factory takes the finished instance; if it throws, the unique_ptr
        // frees instance and plug-in.
        if (editor != nullptr) instance->editor = editor(*instance);
        // Ownership leaves the unique_ptr here. The record is not the first member, so the
        // Instance is recovered through object, not by a cast.
        return &instance.release()->record;
    } catch (...) {
        return nullptr;  // whatever was built has been released
    }
}

// Indexes outside the plug-in's range are dropped silently: with 10 parameters, 0 to 9 pass.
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
