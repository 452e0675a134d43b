// grumwell-corpus render FILE         renders the corpus through this build's library
// grumwell-corpus compare REF OTHER...  compares renders of different builds
// grumwell-corpus libm FILE            evaluates this build's math functions
// grumwell-corpus libm-compare REF OTHER...  tells which of them differ
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Corpus.h"
#include "CorpusFile.h"
#include "LibmProbe.h"
#include "PluginLibrary.h"

namespace {

// Anything louder than this between builds is more than last-bit noise.
constexpr double kLimitDbfs = -120.0;

// Renders and writes one case at a time, so only one render is held in memory. The library and the
// case list come before the writer, so if either throws, no output has been started.
int renderAll(const char* path)
{
    const host::PluginLibrary library(GRUMWELL_LIBRARY_PATH);
    const std::vector<corpus::Case> cases = corpus::corpusCases();
    corpus::CorpusWriter writer(path, static_cast<uint32_t>(cases.size()));
    uint64_t inputs = 0xCBF29CE484222325ull;  // all inputs, in case order
    for (const corpus::Case& c : cases) {
        const corpus::Rendered rendered = corpus::render(library, c);
        // Folds in each 64-bit hash whole, by xor and then multiplication, so the order of the
        // cases counts. Two builds that print the same number had, collisions aside, the same
        // inputs.
        inputs = (inputs ^ rendered.inputHash) * 0x100000001B3ull;
        writer.write(rendered);
    }
    writer.finish();
    std::printf("rendered %zu cases to %s (inputs %016llx)\n", cases.size(), path,
                static_cast<unsigned long long>(inputs));
    return 0;
}

// build/armhf/corpus.f32 is called armhf.
std::string labelOf(const std::string& path)
{
    // In build/armhf/corpus.f32 the last slash is at 11 and the one before it at 5, so the label
    // is the 5 characters from position 6. armhf/corpus.f32 gives armhf too, with start at 0.
    const size_t slash = path.find_last_of('/');
    // A bare file name has no directory to take, so it is its own label. A slash at 0 is handled
    // here as well, since slash - 1 would wrap around below.
    if (slash == std::string::npos || slash == 0) return path;
    const size_t before = path.find_last_of('/', slash - 1);
    const size_t start = before == std::string::npos ? 0 : before + 1;
    return path.substr(start, slash - start);
}

int compareAll(int count, char** paths)
{
    // labels and corpora run in parallel, with the reference first. main() passes at least two
    // paths, so labels[0] exists.
    std::vector<std::string> labels;
    std::vector<std::vector<corpus::Rendered>> corpora;
    for (int i = 0; i < count; ++i) {
        labels.push_back(labelOf(paths[i]));
        corpora.push_back(corpus::readCorpus(paths[i]));
    }
    const corpus::Report report = corpus::compareCorpora(labels, corpora, kLimitDbfs);
    for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
    std::printf("crossbuild: %d passed, %d failed (reference %s; largest difference %.1f dBFS, limit %.0f dBFS)\n",
                report.passed, report.failed, labels[0].c_str(), report.worstDbfs, kLimitDbfs);
    // Status 1 means that a comparison failed. main() returns 2 for exceptions and bad usage, so a
    // script can tell the two apart.
    return report.failed == 0 ? 0 : 1;
}

int probeAll(const char* path)
{
    corpus::writeProbe(path, corpus::probeLibm());
    return 0;
}

// Differences leave the exit status at 0 here: the lines only show which functions diverge, and
// compareAll() is what decides between pass and fail.
int compareProbes(int count, char** paths)
{
    std::vector<std::string> labels;
    std::vector<std::vector<corpus::ProbeResult>> probes;
    for (int i = 0; i < count; ++i) {
        labels.push_back(labelOf(paths[i]));
        probes.push_back(corpus::readProbe(paths[i]));
    }
    for (const std::string& line : corpus::compareProbes(labels, probes)) std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && std::strcmp(argv[1], "render") == 0) return renderAll(argv[2]);
        // "compare REF OTHER" has argc 4 and so passes two paths from argv + 2. With fewer
        // arguments control falls through to the usage text.
        if (argc >= 4 && std::strcmp(argv[1], "compare") == 0) return compareAll(argc - 2, argv + 2);
        if (argc == 3 && std::strcmp(argv[1], "libm") == 0) return probeAll(argv[2]);
        if (argc >= 4 && std::strcmp(argv[1], "libm-compare") == 0) return compareProbes(argc - 2, argv + 2);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grumwell-corpus: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr,
                 "usage: grumwell-corpus render FILE | compare REFERENCE OTHER... | libm FILE"
                 " | libm-compare REFERENCE OTHER...\n");
    return 2;
}
