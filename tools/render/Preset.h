// Program files (.fxp) as every VST 2.4 host reads and writes them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace render {

struct PresetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One program: either the plug-in's opaque chunk ("FPCh") or one normalized
// value per parameter ("FxCk").
struct ProgramFile {
    int32_t pluginId = 0;
    int32_t pluginVersion = 0;
    int32_t numParams = 0;
    std::string name;
    bool opaque = true;
    std::vector<uint8_t> chunk;
    std::vector<float> parameters;
};

// The name field holds 28 bytes including its NUL, so longer names are cut.
std::vector<uint8_t> encodeProgramFile(const ProgramFile& program);

// Checks the magics before it trusts any size, and every size against the
// bytes present; throws PresetError with the reason.
ProgramFile decodeProgramFile(const std::vector<uint8_t>& bytes);

// "Gw7r" for 0x47773772; bytes that are not printable come out as hex.
std::string fourCharCode(int32_t id);

}  // namespace render
