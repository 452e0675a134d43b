// The bundle loaded once for a test program, as a host keeps a module loaded
// while it has instances, and a few things every VST 3 test needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GrumwellParameters.h"
#include "Vst3Module.h"

namespace vst3test {

using namespace vst3host;

inline const Module& bundle()
{
    static const std::unique_ptr<Module> module = std::make_unique<Module>(GRUMWELL_VST3_BUNDLE);
    return *module;
}

// Parameter ids are the indexes of the effect's one table; the
// program-change parameter follows the last of them, and the gain-reduction
// meter follows that.
using enum grumwell::ParameterIndex;
inline constexpr uint32_t kProgram = grumwell::kNumParameters;
inline constexpr uint32_t kGainReduction = kProgram + 1;

inline std::u16string utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

inline std::string ascii(const char16_t* text)
{
    std::string out;
    for (; *text != 0; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

inline std::vector<uint8_t> componentState(const Instance& fx)
{
    HostStream stream;
    EXPECT_EQ(call<tresult>(fx.component, slot::getState, &stream), kResultOk);
    return stream.bytes;
}

inline double paramNormalized(const Instance& fx, uint32_t id)
{
    return call<double>(fx.controller, slot::getParamNormalized, id);
}

inline std::string valueText(const Instance& fx, uint32_t id, double normalized)
{
    char16_t text[128];
    std::fill(std::begin(text), std::end(text), u'#');
    if (call<tresult>(fx.controller, slot::getParamStringByValue, id, normalized, text) != kResultOk) return "<refused>";
    return ascii(text);
}

// What the plug-in reported for `id` in a block, or null.
inline const HostQueue* reportFor(const HostParameterChanges& reported, uint32_t id)
{
    for (int32_t i = 0; i < reported.count; ++i)
        if (reported.queues[i].id == id) return &reported.queues[i];
    return nullptr;
}

}  // namespace vst3test
