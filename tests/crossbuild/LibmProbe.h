// The single-precision math functions the library imports, evaluated over
// the argument ranges the effect gives them, to tell which of them a
// difference between builds comes from.
#pragma once

#include <string>
#include <vector>

namespace corpus {

struct ProbeResult {
    std::string function;
    std::vector<float> arguments;  // the first argument where there are two
    std::vector<float> results;
};

std::vector<ProbeResult> probeLibm();

void writeProbe(const std::string& path, const std::vector<ProbeResult>& probe);
std::vector<ProbeResult> readProbe(const std::string& path);

// One line per function and build: how many results differ from the
// reference and by how many units in the last place at most.
std::vector<std::string> compareProbes(const std::vector<std::string>& labels,
                                       const std::vector<std::vector<ProbeResult>>& probes);

}  // namespace corpus
