// A small host: loads the built plug-in library once and drives instances
// only through VSTPluginMain and the record's callbacks, as a real host does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GrumwellParameters.h"
#include "PluginLibrary.h"
#include "vst2/Vst2Abi.h"

namespace host {

using namespace kez::vst;

// The library stays loaded for the whole test run. Throws when it cannot be
// loaded, which fails the test that asked.
inline const PluginLibrary& library()
{
    static const PluginLibrary loaded(GRUMWELL_LIBRARY);
    return loaded;
}

// What one instance asked of its host. Reached through the record's `user`
// field, which belongs to the host.
struct HostLog {
    int timeRequests = 0;
    int eventSends = 0;
    int otherRequests = 0;
};

inline intptr_t answerAsHost(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float)
{
    if (opcode == audioMasterVersion) return 2400;
    if (effect == nullptr || effect->user == nullptr) return 0;
    HostLog& log = *static_cast<HostLog*>(effect->user);
    if (opcode == audioMasterGetTime)
        ++log.timeRequests;
    else if (opcode == audioMasterProcessEvents)
        ++log.eventSends;
    else
        ++log.otherRequests;
    return 0;
}

// Parameter indexes from the effect's one table.
using Param = grumwell::ParameterIndex;
using enum grumwell::ParameterIndex;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;

    static Stereo constant(size_t frames, float l, float r)
    {
        return {std::vector<float>(frames, l), std::vector<float>(frames, r)};
    }
    size_t frames() const { return left.size(); }
};

class Instance {
public:
    explicit Instance(audioMasterCallback callback = answerAsHost)
    {
        effect = library().open(callback);
        if (effect == nullptr) throw std::runtime_error("VSTPluginMain refused to create an instance");
        effect->user = &log;
    }
    ~Instance()
    {
        if (effect != nullptr) dispatch(effClose);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // A text of up to 32 bytes from one of the name and display opcodes. A
    // refusal leaves the filler, which no real text contains.
    std::string text(int32_t opcode, int32_t index = 0)
    {
        char buffer[80];
        std::memset(buffer, 0x7f, sizeof buffer);
        dispatch(opcode, index, 0, buffer);
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }

    // Enters a plain value as the host's text entry does, e.g. "-6" for -6 dB.
    void set(int32_t index, const std::string& plain)
    {
        ASSERT_EQ(dispatch(effString2Parameter, index, 0, const_cast<char*>(plain.c_str())), 1)
            << "parameter " << index << " refused " << plain;
    }
    void setNormalized(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float normalized(int32_t index) { return effect->getParameter(effect, index); }

    void setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
    void resume() { dispatch(effMainsChanged, 0, 1); }

    // One block from separate input and output buffers. The outputs start out
    // as 9, a value the effect never writes.
    Stereo process(const Stereo& in)
    {
        Stereo input = in;
        Stereo out = Stereo::constant(in.frames(), 9.0f, 9.0f);
        float* inputs[2] = {input.left.data(), input.right.data()};
        float* outputs[2] = {out.left.data(), out.right.data()};
        processRaw(inputs, outputs, static_cast<int32_t>(in.frames()));
        return out;
    }

    // The same input cut into blocks of `blockFrames`, outputs joined.
    Stereo processInBlocks(const Stereo& in, size_t blockFrames)
    {
        Stereo out;
        for (size_t start = 0; start < in.frames(); start += blockFrames) {
            const size_t end = std::min(in.frames(), start + blockFrames);
            const auto from = static_cast<std::ptrdiff_t>(start), to = static_cast<std::ptrdiff_t>(end);
            const Stereo part{{in.left.begin() + from, in.left.begin() + to},
                              {in.right.begin() + from, in.right.begin() + to}};
            const Stereo done = process(part);
            out.left.insert(out.left.end(), done.left.begin(), done.left.end());
            out.right.insert(out.right.end(), done.right.begin(), done.right.end());
        }
        return out;
    }

    void processRaw(float** inputs, float** outputs, int32_t frames)
    {
        effect->processReplacing(effect, inputs, outputs, frames);
    }

    AEffect* effect = nullptr;
    HostLog log;
};

using Settings = std::vector<std::pair<Param, const char*>>;

// An instance at `rate` with `settings` entered before the host resumes it,
// so the smoothers start on their targets.
inline std::unique_ptr<Instance> open(const Settings& settings, float rate = 44100.0f)
{
    auto fx = std::make_unique<Instance>();
    fx->setSampleRate(rate);
    for (const auto& [index, value] : settings) fx->set(index, value);
    fx->resume();
    return fx;
}

// Independent white noise on both channels, the same for the same seed.
inline Stereo noise(size_t frames, float amplitude, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    Stereo s = Stereo::constant(frames, 0.0f, 0.0f);
    for (size_t i = 0; i < frames; ++i) s.left[i] = dist(rng), s.right[i] = dist(rng);
    return s;
}

}  // namespace host
