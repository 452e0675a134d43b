/*
 * Editor gestures go out through the host's callbacks and port events come in to the session, with
 * values converted between normalized and plain on the way. A control's or meter's index is its
 * port number less the first port of its group.
 */
#include "Lv2UiBridge.h"

namespace kez::lv2 {

namespace {

constexpr uint32_t kFloatProtocol = 0;

}  // namespace

UiBridge::UiBridge(const Plugin& descriptions, LV2UI_Write_Function writeFunction, LV2UI_Controller hostController,
                   const LV2UI_Touch* hostTouch)
    : plugin(descriptions), ports(descriptions), write(writeFunction), controller(hostController), touch(hostTouch)
{
}

void UiBridge::beginEdit(int32_t index)
{
    // The index is checked first, because a negative one cast to unsigned would name an unrelated
    // port.
    if (isControl(index) && touch != nullptr && touch->touch != nullptr)
        touch->touch(touch->handle, ports.firstControl() + static_cast<uint32_t>(index), true);
}

void UiBridge::performEdit(int32_t index, float normalized)
{
    if (!isControl(index) || write == nullptr) return;
    const float plain = plugin.parameter(index).toPlain(normalized);
    write(controller, ports.firstControl() + static_cast<uint32_t>(index), sizeof plain, kFloatProtocol, &plain);
}

void UiBridge::endEdit(int32_t index)
{
    if (isControl(index) && touch != nullptr && touch->touch != nullptr)
        touch->touch(touch->handle, ports.firstControl() + static_cast<uint32_t>(index), false);
}

void UiBridge::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    // The size is checked before the buffer is read as a float.
    if (target == nullptr || format != kFloatProtocol || bufferSize != sizeof(float) || buffer == nullptr) return;
    const float value = *static_cast<const float*>(buffer);
    if (value != value) return;  // a NaN is no reading and no setting
    // With firstControl() 4 and firstMeter() 10, port 6 is control 2 and port 11 is meter 1; ports
    // below 4 are dropped before the subtraction could wrap.
    if (port >= ports.firstControl() && port < ports.firstMeter()) {
        const auto index = static_cast<int32_t>(port - ports.firstControl());
        target->showParameter(index, plugin.parameter(index).toNormalized(value));
    } else if (port >= ports.firstMeter() && port < ports.numPorts()) {
        target->showMeter(static_cast<int32_t>(port - ports.firstMeter()), value);
    }
}

}  // namespace kez::lv2
