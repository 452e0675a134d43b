// One VST 2.4 plug-in instance, loaded from its shared library and driven the
// way a host drives it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "vst2/Vst2Abi.h"

namespace render {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PluginHost {
public:
    // Loads the library, calls its entry point and opens the instance.
    // Throws HostError with the loader's message when any step fails.
    explicit PluginHost(const std::string& libraryPath);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    std::string effectName() const;
    std::string vendorName() const;
    std::string productName() const;
    int32_t vendorVersion() const;
    int32_t uniqueId() const { return effect->uniqueID; }
    int32_t version() const { return effect->version; }
    int32_t numInputs() const { return effect->numInputs; }
    int32_t numOutputs() const { return effect->numOutputs; }
    int32_t numParameters() const { return effect->numParams; }
    int32_t numPrograms() const { return effect->numPrograms; }
    bool keepsStateInChunks() const { return (effect->flags & kez::vst::effFlagsProgramChunks) != 0; }
    // Samples of output after the input ends; 0 when the plug-in does not say.
    int32_t tailSamples() const;

    std::string parameterName(int32_t index) const;
    std::string parameterUnit(int32_t index) const;
    std::string parameterDisplay(int32_t index) const;
    float normalizedValue(int32_t index) const;
    void setNormalizedValue(int32_t index, float value);
    // Text entry in the parameter's own unit; false when the plug-in rejects it.
    bool enterValue(int32_t index, const std::string& text);

    int32_t currentProgram() const;
    void selectProgram(int32_t index);
    std::string programName(int32_t index) const;
    std::string currentProgramName() const;
    void renameCurrentProgram(const std::string& name);

    // The plug-in's state as it hands it to a host; `program` asks for the
    // current program rather than the whole bank.
    std::vector<uint8_t> stateChunk(bool program) const;
    bool restoreStateChunk(const std::vector<uint8_t>& chunk, bool program);

    // Sample rate, block size and resume, in the order hosts use.
    void start(double sampleRate, int32_t maxBlockSize);
    // One block; channels as many as the plug-in declares, each `frames` long.
    void process(float** inputs, float** outputs, int32_t frames);
    void stop();

private:
    static intptr_t hostCallback(kez::vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                 void* ptr, float opt);
    intptr_t answer(int32_t opcode, intptr_t value, void* ptr);
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    std::string text(int32_t opcode, int32_t index = 0) const;

    void* library = nullptr;
    kez::vst::AEffect* effect = nullptr;
    kez::vst::VstTimeInfo timeInfo{};
    double sampleRate = 44100.0;
    int32_t blockSize = 512;
    bool running = false;
};

}  // namespace render
