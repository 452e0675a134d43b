// The rendered corpus on disk, little-endian whatever the build, and the
// comparison of renders from different builds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Corpus.h"

namespace corpus {

// Layout: "GWCORPUS", u32 version, u32 case count, then per case a u32 name
// length, the name, u32 frames, u64 input hash, and the left and the right
// channel as float32.
class CorpusWriter {
public:
    CorpusWriter(const std::string& path, uint32_t caseCount);
    ~CorpusWriter();
    CorpusWriter(const CorpusWriter&) = delete;
    CorpusWriter& operator=(const CorpusWriter&) = delete;

    void write(const Rendered& rendered);
    void finish();

private:
    void put(const void* bytes, size_t size);
    void putU32(uint32_t value);
    void putU64(uint64_t value);

    std::FILE* file;
    std::string path;
};

// Throws std::runtime_error on a file that is short, foreign or inconsistent.
std::vector<Rendered> readCorpus(const std::string& path);

struct Difference {
    bool sameLayout = true;   // names and lengths agree
    bool sameInputs = true;   // the generated input hashed alike
    bool identical = true;    // every output bit agrees
    double maxAbs = 0.0;      // infinite when only one side is non-finite
    size_t frame = 0;         // where maxAbs occurs
    int channel = 0;
};

Difference compareRenders(const Rendered& reference, const Rendered& other);

// 20·log10 of an absolute difference; minus infinity for 0.
double toDbfs(double difference);

struct Report {
    int passed = 0;
    int failed = 0;
    double worstDbfs = -std::numeric_limits<double>::infinity();
    std::vector<std::string> lines;
};

// Compares every corpus with the first, case by case. A case fails when any
// build's layout or input differs, or its output differs by more than
// limitDbfs.
Report compareCorpora(const std::vector<std::string>& labels, const std::vector<std::vector<Rendered>>& corpora,
                      double limitDbfs);

}  // namespace corpus
