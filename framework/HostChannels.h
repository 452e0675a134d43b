// The plug-in's channels out of a host's list for one direction, as the
// block path takes them: one pointer per channel the plug-in has, null
// where the host brings fewer channels or none. The formats that hand over
// buses or ports find the first one's list and gather from it here.
#pragma once

#include <cstdint>

namespace kez {

// Enough for any layout the formats offer; the pointers live on the audio
// thread's stack.
inline constexpr int32_t kMaxHostChannels = 8;

struct HostChannels {
    float* channels[kMaxHostChannels];

    // `wanted` channels from the host's `available` ones in `list` (which
    // may be null). False, with nothing gathered, for a plug-in with more
    // channels than the block path can carry.
    bool gather(float* const* list, int64_t available, int32_t wanted)
    {
        if (wanted < 0 || wanted > kMaxHostChannels) return false;
        for (int32_t c = 0; c < wanted; ++c) channels[c] = list != nullptr && c < available ? list[c] : nullptr;
        return true;
    }
};

}  // namespace kez
