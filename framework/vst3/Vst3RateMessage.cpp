/*
 * Passes one double from the processor to its controller inside a message the host creates: one
 * function fills and sends it, the other knows it by its id and reads the value back under the
 * same key.
 */
#include "Vst3RateMessage.h"

#include <cstring>

namespace kez::vst3 {

namespace {

constexpr const char* kRateKey = "rate";

}  // namespace

void sendSampleRate(IHostApplication* host, Connection& connection, double rate)
{
    if (host == nullptr || !connection.connected()) return;
    void* made = nullptr;
    if (host->createInstance(kIMessageIid.bytes, kIMessageIid.bytes, &made) != kResultOk || made == nullptr) return;
    auto* message = static_cast<IMessage*>(made);
    message->setMessageID(kSampleRateMessageId);
    IAttributeList* attributes = message->getAttributes();
    if (attributes != nullptr && attributes->setFloat(kRateKey, rate) == kResultOk) connection.send(message);
    // Gives up the reference createInstance handed over, sent or not. The attribute list belongs
    // to the message, so it gets no release.
    message->release();
}

std::optional<double> sampleRateIn(IMessage* message)
{
    if (message == nullptr) return std::nullopt;
    const char* id = message->getMessageID();
    if (id == nullptr || std::strcmp(id, kSampleRateMessageId) != 0) return std::nullopt;
    IAttributeList* attributes = message->getAttributes();
    double rate = 0.0;
    if (attributes == nullptr || attributes->getFloat(kRateKey, rate) != kResultOk) return std::nullopt;
    return rate;
}

}  // namespace kez::vst3
