/*
 * Stores rendered cases in a binary file, reads them back, and compares the corpora of several
 * builds sample by sample. CorpusWriter writes the header on construction, then one record per
 * write call, and finish closes the file and reports late errors. readCorpus loads the file whole
 * and takes the fields in the same order, so the writer and the reader must change together.
 * compareCorpora matches cases by position, has compareRenders measure each pair, and turns the
 * results into text lines and pass and fail counts.
 */
#include "CorpusFile.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace corpus {

namespace {

constexpr char kMagic[8] = {'G', 'W', 'C', 'O', 'R', 'P', 'U', 'S'};
constexpr uint32_t kVersion = 1;

// Copies the bits rather than converting the number, so negative zero and NaN payloads survive
// storage and count in comparisons. memcpy does this without breaking the aliasing rules.
uint32_t floatBits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

float bitsFloat(uint32_t bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Holds the whole file in memory and hands out its bytes in order. Pointers from take stay valid
// as long as the reader lives, because the buffer does not change after construction.
class Reader {
public:
    explicit Reader(const std::string& filePath) : path(filePath)
    {
        std::FILE* file = std::fopen(filePath.c_str(), "rb");
        if (file == nullptr) throw std::runtime_error("cannot open " + filePath);
        unsigned char chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(file);
    }
    const unsigned char* take(size_t n)
    {
        // position never exceeds the size, so the subtraction cannot wrap, whereas position + n
        // could for a huge n.
        if (bytes.size() - position < n) throw std::runtime_error(path + " ends early");
        const unsigned char* at = bytes.data() + position;
        position += n;
        return at;
    }
    uint32_t u32()
    {
        const unsigned char* b = take(4);
        // Each byte is widened before the shift; as a plain int, a high byte shifted by 24 could
        // run into the sign bit.
        return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    uint64_t u64()
    {
        // Read in a statement of its own because the operands of | have no fixed order of
        // evaluation, and the low half comes first in the file.
        const uint64_t low = u32();
        return low | uint64_t{u32()} << 32;
    }
    bool atEnd() const { return position == bytes.size(); }

    std::string path;

private:
    std::vector<unsigned char> bytes;
    size_t position = 0;
};

void readChannel(Reader& reader, std::vector<float>& channel, uint32_t frames)
{
    channel.resize(frames);
    for (float& x : channel) x = bitsFloat(reader.u32());
}

}  // namespace

// The count is written ahead of the cases, so exactly caseCount calls to write must follow. With
// fewer, readCorpus finds that the file ends early; with more, it finds bytes after the last case.
CorpusWriter::CorpusWriter(const std::string& filePath, uint32_t caseCount)
    : file(std::fopen(filePath.c_str(), "wb")), path(filePath)
{
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    put(kMagic, sizeof kMagic);
    putU32(kVersion);
    putU32(caseCount);
}

CorpusWriter::~CorpusWriter()
{
    // Still open only if finish was not called, as when an exception cuts the writing short.
    if (file != nullptr) std::fclose(file);
}

void CorpusWriter::put(const void* bytes, size_t size)
{
    if (std::fwrite(bytes, 1, size, file) != size) throw std::runtime_error("cannot write " + path);
}

// Fixes the byte order by shifting, whatever the machine's own: 0x12345678 is written as 78 56 34
// 12.
void CorpusWriter::putU32(uint32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    put(b, sizeof b);
}

void CorpusWriter::putU64(uint64_t value)
{
    putU32(static_cast<uint32_t>(value));
    putU32(static_cast<uint32_t>(value >> 32));
}

void CorpusWriter::write(const Rendered& rendered)
{
    // Only the left channel's length is stored, and the reader uses it for both. The check comes
    // before the first byte of the record is written.
    if (rendered.left.size() != rendered.right.size()) throw std::logic_error("channels of unequal length");
    putU32(static_cast<uint32_t>(rendered.name.size()));
    put(rendered.name.data(), rendered.name.size());
    putU32(static_cast<uint32_t>(rendered.left.size()));
    putU64(rendered.inputHash);
    for (float x : rendered.left) putU32(floatBits(x));
    for (float x : rendered.right) putU32(floatBits(x));
}

void CorpusWriter::finish()
{
    // Closing flushes buffered data, so a full disk may show up only here. The pointer is cleared
    // before the throw to keep the destructor from closing the file again, and nothing may be
    // written afterwards.
    const int failed = std::fclose(file);
    file = nullptr;
    if (failed != 0) throw std::runtime_error("cannot write " + path);
}

std::vector<Rendered> readCorpus(const std::string& path)
{
    Reader reader(path);
    // Compared by length because kMagic has no terminating zero.
    if (std::memcmp(reader.take(sizeof kMagic), kMagic, sizeof kMagic) != 0)
        throw std::runtime_error(path + " is not a rendered corpus");
    if (reader.u32() != kVersion) throw std::runtime_error(path + " has another corpus version");
    const uint32_t count = reader.u32();
    std::vector<Rendered> cases;
    for (uint32_t i = 0; i < count; ++i) {
        Rendered r;
        const uint32_t nameLength = reader.u32();
        const unsigned char* name = reader.take(nameLength);
        r.name.assign(name, name + nameLength);
        const uint32_t frames = reader.u32();
        r.inputHash = reader.u64();
        readChannel(reader, r.left, frames);
        readChannel(reader, r.right, frames);
        cases.push_back(std::move(r));
    }
    if (!reader.atEnd()) throw std::runtime_error(path + " has bytes after its last case");
    return cases;
}

Difference compareRenders(const Rendered& reference, const Rendered& other)
{
    Difference d;
    d.sameLayout = reference.name == other.name && reference.left.size() == other.left.size() &&
                   reference.right.size() == other.right.size();
    d.sameInputs = reference.inputHash == other.inputHash;
    // The loop below indexes both renders by the reference's length, so unequal layouts have to
    // leave here, with an infinite difference.
    if (!d.sameLayout) {
        d.identical = false;
        d.maxAbs = std::numeric_limits<double>::infinity();
        return d;
    }
    const std::vector<float>* channels[2][2] = {{&reference.left, &other.left}, {&reference.right, &other.right}};
    for (int c = 0; c < 2; ++c) {
        const std::vector<float>& a = *channels[c][0];
        const std::vector<float>& b = *channels[c][1];
        for (size_t i = 0; i < a.size(); ++i) {
            // Compares bits, not values: equal NaNs count as identical, while 0.0 against -0.0
            // counts as a difference of size 0.
            if (floatBits(a[i]) == floatBits(b[i])) continue;
            d.identical = false;
            const double x = a[i];
            const double y = b[i];
            // Two different NaNs, or a NaN against a number, are as far apart
            // as an infinity: no finite tolerance may accept them.
            const double diff =
                std::isfinite(x) && std::isfinite(y) ? std::fabs(x - y) : std::numeric_limits<double>::infinity();
            // The second condition records a position even when the only differences so far are
            // between zeros of opposite sign. Among equal nonzero maxima the first one stays.
            if (diff > d.maxAbs || (d.maxAbs == 0.0 && diff == 0.0)) {
                d.maxAbs = diff;
                d.frame = i;
                d.channel = c;
            }
        }
    }
    return d;
}

// A difference of 1.0 gives 0 dBFS and 0.001 gives -60; an infinite one stays infinite.
double toDbfs(double difference)
{
    return difference > 0.0 ? 20.0 * std::log10(difference) : -std::numeric_limits<double>::infinity();
}

// labels and corpora run in parallel, and at(0) throws if there is no corpus at all.
Report compareCorpora(const std::vector<std::string>& labels, const std::vector<std::vector<Rendered>>& corpora,
                      double limitDbfs)
{
    Report report;
    const std::vector<Rendered>& reference = corpora.at(0);
    for (size_t k = 1; k < corpora.size(); ++k) {
        // Counts as a failure of its own, on top of the cases, so passed and failed together can
        // exceed the number of reference cases. Surplus cases in a longer corpus are reported only
        // here.
        if (corpora[k].size() != reference.size()) {
            report.failed += 1;
            report.lines.push_back(labels[k] + ": " + std::to_string(corpora[k].size()) + " cases, " + labels[0] +
                                   ": " + std::to_string(reference.size()));
        }
    }
    for (size_t i = 0; i < reference.size(); ++i) {
        std::string line = reference[i].name + ":";
        bool pass = true;
        for (size_t k = 1; k < corpora.size(); ++k) {
            line += " " + labels[k];
            if (i >= corpora[k].size()) {
                line += " missing;";
                pass = false;
                continue;
            }
            const Difference d = compareRenders(reference[i], corpora[k][i]);
            if (!d.sameLayout) {
                line += " layout differs (" + corpora[k][i].name + ");";
                pass = false;
                continue;
            }
            // Fails the case but still measures the output, so the line shows both findings.
            if (!d.sameInputs) {
                line += " inputs differ;";
                pass = false;
            }
            if (d.identical) {
                line += " bit-identical;";
                continue;
            }
            const double dbfs = toDbfs(d.maxAbs);
            if (dbfs > report.worstDbfs) report.worstDbfs = dbfs;
            char text[160];
            std::snprintf(text, sizeof text, " max |diff| %.3g = %.1f dBFS at frame %zu %s;", d.maxAbs, dbfs, d.frame,
                          d.channel == 0 ? "left" : "right");
            line += text;
            // Exactly at the limit still passes. Written as a negation so that a NaN limit fails
            // the case instead of accepting it.
            if (!(dbfs <= limitDbfs)) pass = false;
        }
        line += pass ? " ok" : " FAILED";
        if (pass)
            report.passed += 1;
        else
            report.failed += 1;
        report.lines.push_back(line);
    }
    return report;
}

}  // namespace corpus
