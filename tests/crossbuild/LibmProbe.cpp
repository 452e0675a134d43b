/*
 * Samples single-precision math functions on a fixed grid, stores arguments and results in a
 * binary file, and compares such files from several builds. probeLibm() produces the list,
 * writeProbe() and readProbe() carry it between builds, and compareProbes() sets each build
 * against the first one, bit by bit. Entries are matched by their position in the list, so the
 * builds compared must share the same functions in the same order.
 */
#include "LibmProbe.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace corpus {

namespace {

// 262144 points per function; being a power of two, it divides a range without adding a rounding
// error.
constexpr int kPoints = 1 << 18;

// Through a volatile pointer, so the compiler neither folds nor pairs calls
// and the build's math library answers every one.
ProbeResult probe(const char* name, float (*function)(float), float from, float to)
{
    float (*const volatile call)(float) = function;
    ProbeResult r;
    r.function = name;
    const float step = (to - from) / static_cast<float>(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // Computed from i instead of adding step up, so rounding errors do not accumulate. The
        // first point is from and the last lies one step short of to: powCurve() gets 0 to
        // 4095.984375 in steps of 1/64.
        const float x = from + step * static_cast<float>(i);
        r.arguments.push_back(x);
        r.results.push_back(call(x));
    }
    return r;
}

float powTen(float x) { return std::pow(10.0f, x); }
float powNineHundred(float x) { return std::pow(900.0f, x); }
// The compressor's gain curve: levels above the threshold to the power of
// an exponent between -0.875 and 0, both taken from one index.
float powCurve(float level)
{
    // The fraction of level sets the exponent: 3.5 gives -0.875 · 0.5 = -0.4375 and the result
    // 4.5^-0.4375, about 0.52. A whole level gives an exponent of zero and the result 1.
    const float exponent = -0.875f * (level - std::floor(level));
    return std::pow(1.0f + level, exponent);
}
float sinOnly(float x) { return std::sin(x); }
float cosOnly(float x) { return std::cos(x); }
float sincosSum(float x)
{
    // One result has to stand for both outputs. With the weight of 2, a swap of sine and cosine
    // changes the sum unless they are equal, and doubling itself is exact.
    float s, c;
    ::sincosf(x, &s, &c);
    return s + 2.0f * c;
}
float tanOnly(float x) { return std::tan(x); }
float expOnly(float x) { return std::exp(x); }
float logOnly(float x) { return std::log(x); }

uint32_t bitsOf(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Distance in representable floats, across zero as well.
int64_t ulpDistance(float a, float b)
{
    // Maps the sign-and-magnitude bits to a number line: positive floats keep their bits, negative
    // ones become minus their magnitude, and both zeros become 0. The smallest positive and the
    // smallest negative float thus map to 1 and -1, a distance of 2.
    const auto ordered = [](float x) {
        const int64_t bits = bitsOf(x);
        return bits & 0x80000000 ? -(bits & 0x7FFFFFFF) : bits;
    };
    // Needs 64 bits: from -infinity to +infinity is 4278190080 steps, more than an int32_t holds.
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

}  // namespace

std::vector<ProbeResult> probeLibm()
{
    // The tangent stops at 0.49π, short of its pole at π/2. Changing a range or the order makes
    // new files incomparable with those from builds that lack the change.
    const float pi = 3.1415927f;
    return {
        probe("tanf (cutoff angle)", tanOnly, 0.0001f, 0.49f * pi),
        probe("sinf (shelf angle)", sinOnly, 0.0001f, 0.98f * pi),
        probe("cosf (shelf angle)", cosOnly, 0.0001f, 0.98f * pi),
        probe("sincosf (shelf angle)", sincosSum, 0.0001f, 0.98f * pi),
        probe("expf (time constants)", expOnly, -20.0f, 0.0f),
        probe("powf 10^x (decibels)", powTen, -2.0f, 1.0f),
        probe("powf 900^x (cutoff mapping)", powNineHundred, 0.0f, 1.0f),
        probe("powf (gain curve)", powCurve, 0.0f, 4096.0f),
        probe("logf (cutoff mapping)", logOnly, 0.01f, 1000.0f),
    };
}

// Every build is little-endian, and the file only travels between builds
// of this program.
void writeProbe(const std::string& path, const std::vector<ProbeResult>& results)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    for (const ProbeResult& r : results) {
        // A record is the name length and the point count, then the name, all arguments and all
        // results. One count serves both arrays, so they must be equally long. No total precedes
        // the records.
        const uint32_t header[2] = {static_cast<uint32_t>(r.function.size()), static_cast<uint32_t>(r.results.size())};
        std::fwrite(header, sizeof header, 1, file);
        std::fwrite(r.function.data(), 1, r.function.size(), file);
        std::fwrite(r.arguments.data(), sizeof(float), r.arguments.size(), file);
        std::fwrite(r.results.data(), sizeof(float), r.results.size(), file);
    }
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}

std::vector<ProbeResult> readProbe(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot open " + path);
    std::vector<ProbeResult> results;
    uint32_t header[2];
    // With no record count in the file, reading goes on until no whole header is left; an empty
    // file gives an empty list.
    while (std::fread(header, sizeof header, 1, file) == 1) {
        ProbeResult r;
        r.function.resize(header[0]);
        r.arguments.resize(header[1]);
        r.results.resize(header[1]);
        if (std::fread(r.function.data(), 1, header[0], file) != header[0] ||
            std::fread(r.arguments.data(), sizeof(float), header[1], file) != header[1] ||
            std::fread(r.results.data(), sizeof(float), header[1], file) != header[1]) {
            // Nothing owns the FILE, so it has to be closed by hand before throwing.
            std::fclose(file);
            throw std::runtime_error(path + " ends early");
        }
        results.push_back(std::move(r));
    }
    std::fclose(file);
    return results;
}

std::vector<std::string> compareProbes(const std::vector<std::string>& labels,
                                       const std::vector<std::vector<ProbeResult>>& probes)
{
    std::vector<std::string> lines;
    const std::vector<ProbeResult>& reference = probes.at(0);
    for (size_t f = 0; f < reference.size(); ++f) {
        for (size_t k = 1; k < probes.size(); ++k) {
            const ProbeResult& a = reference[f];
            // The bound on f is tested first, as the other two conditions index with it. Results
            // are comparable only if both builds computed the same arguments, which are themselves
            // a product of float arithmetic.
            if (f >= probes[k].size() || probes[k][f].results.size() != a.results.size() ||
                probes[k][f].arguments != a.arguments) {
                lines.push_back(a.function + ": " + labels[k] + " probed other arguments");
                continue;
            }
            const ProbeResult& b = probes[k][f];
            size_t differing = 0, example = 0;
            int64_t worst = 0;
            for (size_t i = 0; i < a.results.size(); ++i) {
                // Compared as bits, so equal NaNs match while 0.0f and -0.0f differ. Such a pair
                // of zeros counts as differing yet adds a distance of 0.
                if (bitsOf(a.results[i]) == bitsOf(b.results[i])) continue;
                // Keeps the first differing index, which need not be the one with the largest
                // distance.
                if (differing++ == 0) example = i;
                const int64_t d = ulpDistance(a.results[i], b.results[i]);
                if (d > worst) worst = d;
            }
            // snprintf cuts a longer line off at the buffer's end. Nine significant digits are
            // enough to identify a float exactly.
            char text[320];
            if (differing == 0)
                std::snprintf(text, sizeof text, "%s: %s identical for all %zu arguments", a.function.c_str(),
                              labels[k].c_str(), a.results.size());
            else
                std::snprintf(text, sizeof text,
                              "%s: %s differs for %zu of %zu arguments, by at most %lld ulp; first at x = %.9g "
                              "(%.9g against %.9g)",
                              a.function.c_str(), labels[k].c_str(), differing, a.results.size(),
                              static_cast<long long>(worst), static_cast<double>(a.arguments[example]),
                              static_cast<double>(b.results[example]), static_cast<double>(a.results[example]));
            lines.push_back(text);
        }
    }
    return lines;
}

}  // namespace corpus
