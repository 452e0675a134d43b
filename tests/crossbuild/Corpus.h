// The fixed set of renders that every build must produce alike: signals,
// sample rates, factory programs, parameter sets and automation, each driven
// through the library's host interface with varying block sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Signals.h"

namespace host {
class PluginLibrary;
}

namespace corpus {

enum class Control {
    Program,       // a factory program, untouched while it plays
    ParameterSet,  // a set of normalized values written before the first block
    Automation,    // parameter writes between blocks and a program change halfway
    CutoffSweep,   // a new cutoff for every short block across the whole range
};

struct Case {
    std::string name;
    int32_t sampleRate = 44100;
    Signal signal = Signal::Impulse;
    Control control = Control::Program;
    int32_t program = 0;
    int32_t parameterSet = 0;
    bool inPlace = false;
    uint32_t seed = 1;  // block size order and automation
};

std::vector<Case> corpusCases();

struct Rendered {
    std::string name;
    uint64_t inputHash = 0;
    std::vector<float> left;
    std::vector<float> right;
};

Rendered render(const host::PluginLibrary& library, const Case& c);

}  // namespace corpus
