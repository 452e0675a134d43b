// The VST 2.4 library beside another format's plug-in: what its renders,
// chunks and texts are for the same settings. Changes reach it as a VST 2.4
// host sends them, through setParameter with the normalized value the
// framework maps the plain value to.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Parameter.h"
#include "PluginLibrary.h"
#include "Plugin.h"
#include "PluginFactory.h"

namespace reference {

// The effect's own parameters, as it registers them: the one mapping every
// format stores plain values through.
inline const kez::Parameter& parameterModel(uint32_t id)
{
    static const std::unique_ptr<kez::Plugin> effect(kez::createPlugin());
    return effect->parameter(static_cast<int32_t>(id));
}

// What a plain value sent through a format that takes plain values is
// stored as, and so what the VST 2.4 library is handed to reach the same
// state.
inline float normalizedOf(uint32_t id, double plain)
{
    return kez::clampUnit(parameterModel(id).toNormalized(static_cast<float>(plain)));
}

class Vst2Reference {
public:
    Vst2Reference() : library(GRUMWELL_LIBRARY), effect(library.open(&callback))
    {
        if (effect == nullptr) throw std::runtime_error("the VST 2.4 library opened nothing");
    }
    ~Vst2Reference()
    {
        if (running) host::dispatch(effect, kez::vst::effMainsChanged, 0, 0);
        host::dispatch(effect, kez::vst::effClose);
    }
    Vst2Reference(const Vst2Reference&) = delete;
    Vst2Reference& operator=(const Vst2Reference&) = delete;

    void start(double sampleRate, int32_t maxBlock, int32_t program)
    {
        host::start(effect, static_cast<float>(sampleRate), maxBlock, program);
        running = true;
    }
    void setProgram(int32_t program) { host::dispatch(effect, kez::vst::effSetProgram, 0, program); }
    void setPlain(uint32_t id, double plain)
    {
        effect->setParameter(effect, static_cast<int32_t>(id), normalizedOf(id, plain));
    }
    void process(float** inputs, float** outputs, int32_t frames)
    {
        effect->processReplacing(effect, inputs, outputs, frames);
    }

    std::vector<uint8_t> chunk()
    {
        void* data = nullptr;
        const intptr_t size = host::dispatch(effect, kez::vst::effGetChunk, 0, 0, &data);
        if (data == nullptr || size <= 0) return {};
        return {static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size};
    }
    bool setChunk(std::vector<uint8_t> bytes)
    {
        return host::dispatch(effect, kez::vst::effSetChunk, 0, static_cast<intptr_t>(bytes.size()), bytes.data()) ==
               1;
    }

    // The display text for a plain value, followed by its unit when there is one.
    std::string text(uint32_t id, double plain)
    {
        setPlain(id, plain);
        char display[64] = {}, label[64] = {};
        host::dispatch(effect, kez::vst::effGetParamDisplay, static_cast<int32_t>(id), 0, display);
        host::dispatch(effect, kez::vst::effGetParamLabel, static_cast<int32_t>(id), 0, label);
        return label[0] == '\0' ? std::string(display) : std::string(display) + " " + label;
    }

    // The parameter's name as the host lists it.
    std::string name(uint32_t id)
    {
        char text[64] = {};
        host::dispatch(effect, kez::vst::effGetParamName, static_cast<int32_t>(id), 0, text);
        return text;
    }

    // The plain value text entry stores, or nothing when it is refused.
    std::optional<double> enter(uint32_t id, const std::string& typed)
    {
        effect->setParameter(effect, static_cast<int32_t>(id), 0.123f);
        std::string text = typed;
        if (host::dispatch(effect, kez::vst::effString2Parameter, static_cast<int32_t>(id), 0, text.data()) != 1)
            return std::nullopt;
        return parameterModel(id).toPlain(effect->getParameter(effect, static_cast<int32_t>(id)));
    }

private:
    static intptr_t callback(kez::vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
    {
        return opcode == kez::vst::audioMasterVersion ? 2400 : 0;
    }

    host::PluginLibrary library;

public:
    kez::vst::AEffect* effect;

private:
    bool running = false;
};

}  // namespace reference
