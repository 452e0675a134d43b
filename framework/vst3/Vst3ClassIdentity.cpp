/*
 * Builds the VST 3 identity on the first classIdentity call and returns that same object
 * afterwards.
 */
#include "Vst3ClassIdentity.h"

#include "../PluginIdentity.h"

namespace kez::vst3 {

namespace {

Tuid tuid(const ClassId& id)
{
    Tuid out{};
    // The cast changes the byte's type, not its bits.
    for (int i = 0; i < 16; ++i) out.bytes[i] = static_cast<char>(id.bytes[i]);
    return out;
}

}  // namespace

const ClassIdentity& classIdentity()
{
    static const ClassIdentity identity{
        tuid(pluginIdentity().vst3ProcessorId),
        tuid(pluginIdentity().vst3ControllerId),
        pluginIdentity().vst3SubCategories,
    };
    return identity;
}

}  // namespace kez::vst3
