// A minimal host for counting instructions: loads a plug-in library, sets it
// up at 48 kHz and pushes FRAMES stereo frames of noise through
// processReplacing in blocks of BLOCK frames, then exits. Run twice with
// different FRAMES under an instruction counter, the difference divided by
// the extra frames is the cost of one frame; loading and set-up cancel out.
//
//   grumwell-armcost LIBRARY SETTING BLOCK FRAMES
//   grumwell-armcost LIBRARY list
//
// SETTING is a factory program number, or "off" for the default program with
// every stage switched off, or PROGRAM:STAGE for the program with only one of
// its stages left on (saturation, filter, compressor, or phat for the
// compressor with its phat mode); the run prints the setting's name. "list"
// prints the numbers and names of the library's programs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "../TestNoise.h"
#include "GrumwellParameters.h"
#include "PluginLibrary.h"
#include "vst2/Vst2Abi.h"

using namespace kez::vst;

namespace {

constexpr float kRate = 48000.0f;

intptr_t answerAsHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    static VstTimeInfo time = [] {
        VstTimeInfo t{};
        t.sampleRate = kRate;
        t.tempo = 120.0;
        t.flags = kVstTransportPlaying | kVstTempoValid;
        return t;
    }();
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterGetTime) return reinterpret_cast<intptr_t>(&time);
    return 0;
}

// The name of the current program, as the host would show it, and what was
// changed of it.
void printProgramName(AEffect* effect, const char* suffix = "")
{
    char name[64] = {};
    host::dispatch(effect, effGetProgramName, 0, 0, name);
    std::printf("%s%s\n", name, suffix);
}

// The switches of the stages, and which of them each STAGE leaves on.
struct StageOnly {
    const char* name;
    bool saturation, filter, compressor, phat;
};
constexpr StageOnly kStagesOnly[] = {
    {"saturation", true, false, false, false},
    {"filter", false, true, false, false},
    {"compressor", false, false, true, false},
    {"phat", false, false, true, true},
};

void setSwitch(AEffect* effect, int32_t index, bool on)
{
    if (index < effect->numParams) effect->setParameter(effect, index, on ? 1.0f : 0.0f);
}

// Applies PROGRAM:STAGE; false for a stage of no known name.
bool keepOnlyStage(AEffect* effect, const char* stage)
{
    for (const StageOnly& only : kStagesOnly) {
        if (std::strcmp(stage, only.name) != 0) continue;
        setSwitch(effect, grumwell::kDistOn, only.saturation);
        setSwitch(effect, grumwell::kFilterOn, only.filter);
        setSwitch(effect, grumwell::kCompOn, only.compressor);
        setSwitch(effect, grumwell::kPhat, only.phat);
        return true;
    }
    return false;
}

int list(const char* path)
{
    const host::PluginLibrary library(path);
    AEffect* effect = library.open(answerAsHost);
    if (effect == nullptr) return 1;
    for (int32_t p = 0; p < effect->numPrograms; ++p) {
        host::dispatch(effect, effSetProgram, 0, p);
        std::printf("%d\t", p);
        printProgramName(effect);
    }
    host::dispatch(effect, effClose);
    return 0;
}

int run(const char* path, const char* setting, int32_t blockSize, long frames)
{
    const host::PluginLibrary library(path);
    AEffect* effect = library.open(answerAsHost);
    if (effect == nullptr) {
        std::fprintf(stderr, "the library gave no instance\n");
        return 1;
    }
    host::dispatch(effect, effOpen);
    host::dispatch(effect, effSetSampleRate, 0, 0, nullptr, kRate);
    host::dispatch(effect, effSetBlockSize, 0, blockSize);
    if (std::strcmp(setting, "off") == 0) {
        for (int32_t index : {grumwell::kDistOn, grumwell::kFilterOn, grumwell::kCompOn})
            if (index < effect->numParams) effect->setParameter(effect, index, 0.0f);
        std::printf("every stage off\n");
    } else {
        host::dispatch(effect, effSetProgram, 0, std::atoi(setting));
        const char* stage = std::strchr(setting, ':');
        if (stage != nullptr && !keepOnlyStage(effect, stage + 1)) {
            std::fprintf(stderr, "no stage named %s\n", stage + 1);
            host::stop(effect);
            return 2;
        }
        printProgramName(effect, stage != nullptr ? ", one stage" : "");
    }
    host::dispatch(effect, effMainsChanged, 0, 1);

    std::vector<float> left = benchNoise(static_cast<size_t>(blockSize), 1);
    std::vector<float> right = benchNoise(static_cast<size_t>(blockSize), 2);
    std::vector<float> outLeft(left.size()), outRight(right.size());
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (long done = 0; done < frames; done += blockSize) effect->processReplacing(effect, inputs, outputs, blockSize);

    host::stop(effect);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool listing = argc == 3 && std::strcmp(argv[2], "list") == 0;
    if (!listing && (argc != 5 || std::atoi(argv[3]) < 1 || std::atol(argv[4]) < 0)) {
        std::fprintf(stderr, "usage: %s LIBRARY PROGRAM|off BLOCK FRAMES\n       %s LIBRARY list\n", argv[0], argv[0]);
        return 2;
    }
    try {
        return listing ? list(argv[1]) : run(argv[1], argv[2], std::atoi(argv[3]), std::atol(argv[4]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], e.what());
        return 1;
    }
}
