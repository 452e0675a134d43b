// The outputs an effect finds at the start of a block, the same in every
// format: a channel that shares memory with an input keeps the input's
// samples (in-place processing), every other one starts silent, so an effect
// that leaves an output alone never hands the host stale samples.
#pragma once

#include <cstdint>
#include <cstring>

namespace kez {

inline void silenceSeparateOutputs(float* const* inputs, int32_t numInputs, float* const* outputs,
                                   int32_t numOutputs, int32_t numSamples)
{
    if (outputs == nullptr) return;
    for (int32_t i = 0; i < numOutputs; ++i) {
        float* channel = outputs[i];
        if (channel == nullptr) continue;
        bool inPlace = false;
        if (inputs != nullptr)
            for (int32_t j = 0; j < numInputs; ++j) inPlace = inPlace || inputs[j] == channel;
        if (!inPlace) std::memset(channel, 0, sizeof(float) * static_cast<size_t>(numSamples));
    }
}

}  // namespace kez
