// One stereo port each way, the main ones. The output may share the input's
// buffers: the effect reads each frame before it writes it.
#include <cstring>

#include "ClapInstance.h"

namespace kez::clap {

namespace {

uint32_t count(const PluginRecord* record, bool isInput)
{
    const Plugin& plugin = pluginOf(record);
    return (isInput ? plugin.numInputs() : plugin.numOutputs()) > 0 ? 1 : 0;
}

bool get(const PluginRecord* record, uint32_t index, bool isInput, AudioPortInfo* info)
{
    if (info == nullptr || index >= count(record, isInput)) return false;
    const Plugin& plugin = pluginOf(record);
    const int32_t channels = isInput ? plugin.numInputs() : plugin.numOutputs();
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    std::strncpy(info->name, isInput ? "Input" : "Output", sizeof info->name - 1);
    info->flags = kPortIsMain;
    info->channelCount = static_cast<uint32_t>(channels);
    info->portType = channels == 2 ? kPortStereo : nullptr;
    info->inPlacePair = 0;
    return true;
}

}  // namespace

const AudioPortsExtension kAudioPorts{count, get};

}  // namespace kez::clap
