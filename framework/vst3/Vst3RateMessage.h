// The processor tells its controller the rate it runs at, for what the
// editor draws from it. The message and its attributes are the host's
// objects and the host carries them, so each side only ever meets those.
#pragma once

#include <optional>

#include "Vst3Connection.h"
#include "Vst3Interfaces.h"

namespace kez::vst3 {

inline constexpr const char* kSampleRateMessageId = "kez.sampleRate";

// Sends nothing, and fails nothing, when a part is missing: no host
// application, no message or attributes from it, no peer. Never on the
// audio thread: the host allocates the message.
void sendSampleRate(IHostApplication* host, Connection& connection, double rate);

// The rate `message` carries when it is the sample-rate message, whatever
// that rate is.
std::optional<double> sampleRateIn(IMessage* message);

}  // namespace kez::vst3
