// The command line of grumwell-render.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioFile.h"

namespace render {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ParameterSetting {
    std::string parameter;  // id, name or index
    std::string value;      // text in the parameter's unit
};

struct Options {
    std::string pluginPath;  // empty: the plug-in built beside the program
    std::string inputPath;   // empty: nothing to render
    std::string outputPath;
    std::optional<std::string> program;
    std::vector<ParameterSetting> settings;
    int32_t blockSize = 512;
    std::optional<double> tailSeconds;  // unset: what the plug-in reports
    std::optional<Container> container;
    std::optional<Encoding> encoding;
    std::string loadPreset;
    std::string savePreset;
    bool list = false;
    bool listPrograms = false;
    bool quiet = false;
    bool help = false;
};

// Throws UsageError naming the offending argument.
Options parseOptions(const std::vector<std::string>& arguments);

std::string usage();

}  // namespace render
