// Measures what each stage of the built plug-in does and writes the results
// as whitespace-separated columns for gnuplot. It loads the library through
// its entry point and drives it only through the host callbacks, so the
// pictures show the deliverable itself.
//
//   plot-probe Grumwell.so OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "GrumwellParameters.h"
#include "PluginLibrary.h"
#include "vst2/Vst2Abi.h"

using namespace kez::vst;
using namespace grumwell;

namespace {

// Every time and frequency calculation below uses this rate, and main hands the same value to the
// plug-in. Changing it in one place only would shift every frequency axis.
constexpr float kRate = 48000.0f;
constexpr double kPi = 3.14159265358979323846;

// Answers only the version query; every other request from the plug-in gets 0.
intptr_t answerAsHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Turns the host callbacks into the few steps a measurement needs. The usual order is neutral() or
// program(), then set() for the stage on show, then restart(), then run(). The pointer is
// borrowed: main opens the effect and closes it after the last measurement.
class Probe {
public:
    explicit Probe(AEffect* effect) : effect(effect) {}

    // Plain values, as a user types them; the plug-in maps them itself.
    void set(int32_t index, float plain)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", static_cast<double>(plain));
        // Anything but 1 counts as a refusal and ends the whole run, since a curve measured at
        // another setting would still be plotted under the requested label.
        if (effect->dispatcher(effect, effString2Parameter, index, 0, text, 0.0f) != 1) {
            std::fprintf(stderr, "parameter %d refused %s\n", index, text);
            std::exit(1);
        }
    }

    // Every stage off and unity gain: each measurement switches on what it shows.
    void neutral()
    {
        set(kVolume, 0.0f);
        set(kTube, 0.0f);
        set(kMech, 0.0f);
        set(kDistOn, 0.0f);
        set(kCutoff, 18000.0f);
        set(kRes, 0.0f);
        set(kFilterOn, 0.0f);
        set(kAmount, 0.0f);
        set(kPhat, 0.0f);
        set(kCompOn, 0.0f);
        set(kMix, 100.0f);
        set(kMasterOn, 1.0f);
    }

    void program(int32_t index) { effect->dispatcher(effect, effSetProgram, 0, index, nullptr, 0.0f); }

    // Resuming clears the signal state and jumps the smoothed controls to
    // their targets, so each measurement starts from rest.
    void restart() { effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f); }

    // The block loop counts frames from the left channel, so right must be at least as long.
    // Signal state carries over between calls unless restart() comes first.
    void run(const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outL,
             std::vector<float>& outR)
    {
        outL.assign(left.size(), 0.0f);
        outR.assign(right.size(), 0.0f);
        constexpr size_t kBlock = 256;
        for (size_t start = 0; start < left.size(); start += kBlock) {
            // The last block may be short: 4800 samples make 18 blocks of 256 and one of 192. No
            // block exceeds the 256 frames announced in main.
            const auto frames = static_cast<int32_t>(std::min(kBlock, left.size() - start));
            // The callback takes pointers to non-const samples, hence the casts on the input side.
            float* inputs[2] = {const_cast<float*>(left.data() + start), const_cast<float*>(right.data() + start)};
            float* outputs[2] = {outL.data() + start, outR.data() + start};
            effect->processReplacing(effect, inputs, outputs, frames);
        }
    }

    // Feeds the same signal to both channels and returns only the left output.
    std::vector<float> runMono(const std::vector<float>& input)
    {
        std::vector<float> outL, outR;
        run(input, input, outL, outR);
        return outL;
    }

private:
    AEffect* effect;
};

// Spaces count points evenly in log frequency from 20 Hz to 20 kHz, both ends included. Needs
// count of at least 2, because the exponent divides by count - 1.
std::vector<double> logFrequencies(int count)
{
    std::vector<double> f(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) f[static_cast<size_t>(i)] = 20.0 * std::pow(1000.0, i / (count - 1.0));
    return f;
}

// Evaluates the Fourier sum at one exact frequency, so the log-spaced points need not fall on FFT
// bins. The response must come from an impulse of height 1 for 0 dB to mean unity gain. The floor
// of 1e-12 keeps silence at -240 dB instead of minus infinity.
double magnitudeDb(const std::vector<float>& response, double frequency)
{
    std::complex<double> sum = 0.0;
    const double w = -2.0 * kPi * frequency / kRate;
    for (size_t n = 0; n < response.size(); ++n) sum += static_cast<double>(response[n]) * std::polar(1.0, w * n);
    return 20.0 * std::log10(std::max(std::abs(sum), 1e-12));
}

// Does not create the directory, so it must exist already. Never returns null: a failed open ends
// the program. The caller closes the file.
FILE* openData(const std::string& directory, const char* name)
{
    const std::string path = directory + "/" + name;
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    return file;
}

// The low-pass alone is linear: its impulse response gives the magnitude.
void lowPass(Probe& probe, const std::string& directory)
{
    struct Setting {
        float cutoffHz, resPercent;
    };
    // This order fixes the column order in both the header and the data rows.
    const Setting settings[] = {{200, 0}, {1000, 0}, {5000, 0}, {1000, 50}, {1000, 100}, {5000, 100}};
    FILE* file = openData(directory, "lowpass.dat");
    std::fprintf(file, "# frequency_hz then dB per setting:");
    for (const Setting& s : settings) std::fprintf(file, " cutoff%.0f_res%.0f", double(s.cutoffHz), double(s.resPercent));
    std::fprintf(file, "\n");
    std::vector<std::vector<float>> responses;
    for (const Setting& s : settings) {
        probe.neutral();
        probe.set(kFilterOn, 1.0f);
        probe.set(kCutoff, s.cutoffHz);
        probe.set(kRes, s.resPercent);
        probe.restart();
        // 16384 samples are about 0.34 s at 48 kHz; ringing that lasts longer is cut off and
        // missing from the curve.
        std::vector<float> impulse(16384, 0.0f);
        impulse[0] = 1.0f;
        responses.push_back(probe.runMono(impulse));
    }
    for (double f : logFrequencies(300)) {
        // Stays just below half the sample rate. At 48 kHz the limit is 23520 Hz, above the last
        // grid point, so all 300 rows are written.
        if (f > 0.49 * kRate) break;
        std::fprintf(file, "%.3f", f);
        for (const auto& h : responses) std::fprintf(file, " %.4f", magnitudeDb(h, f));
        std::fprintf(file, "\n");
    }
    std::fclose(file);
}

// Input levels from -1.2 to 1.2, dense near zero where the strongest
// settings bend the curve within a few hundredths.
float inputLevel(int point, int points)
{
    const float s = -1.0f + 2.0f * static_cast<float>(point) / static_cast<float>(points - 1);
    // A cube that keeps its sign. With 241 points, point 0 gives -1.2, point 120 gives 0 and point
    // 180, where s is 0.5, gives only 0.15.
    return 1.2f * s * std::fabs(s) * std::fabs(s);
}

// Saturation with a held input level, read once the shelves have settled.
void saturationCurves(Probe& probe, const std::string& directory)
{
    const float amounts[] = {10, 25, 50, 100};
    for (int stage = 0; stage < 2; ++stage) {
        FILE* file = openData(directory, stage == 0 ? "tube.dat" : "mech.dat");
        std::fprintf(file, "# input then output at amount 10, 25, 50, 100 %%\n");
        std::vector<std::vector<float>> curves;
        const int points = 241;
        for (float amount : amounts) {
            std::vector<float> curve;
            for (int p = 0; p < points; ++p) {
                const float x = inputLevel(p, points);
                probe.neutral();
                probe.set(kDistOn, 1.0f);
                probe.set(stage == 0 ? kTube : kMech, amount);
                probe.restart();
                // Holds the level for 0.1 s and keeps the last sample. The restart before each
                // point stops the previous level from leaking into this one.
                const std::vector<float> out = probe.runMono(std::vector<float>(4800, x));
                curve.push_back(out.back());
            }
            curves.push_back(curve);
        }
        // Curves are stored per amount but written per input level, one column for each amount.
        for (int p = 0; p < points; ++p) {
            std::fprintf(file, "%.5f", double(inputLevel(p, points)));
            for (const auto& c : curves) std::fprintf(file, " %.5f", double(c[static_cast<size_t>(p)]));
            std::fprintf(file, "\n");
        }
        std::fclose(file);
    }
}

// Compressor: a steady 1 kHz tone at each level, output peak over the last
// 100 ms once envelope and gain have settled.
void compressorCurve(Probe& probe, const std::string& directory)
{
    const float amounts[] = {0, 25, 50, 75, 100};
    FILE* file = openData(directory, "compressor_static.dat");
    std::fprintf(file, "# input peak dBFS then output peak dBFS at amount 0, 25, 50, 75, 100 %%\n");
    std::vector<std::vector<double>> rows;
    // Each of the 61 rows starts as its input level and gains one output column per pass of the
    // amount loop.
    for (int level = -60; level <= 0; level += 1) rows.push_back({double(level)});
    for (float amount : amounts) {
        for (auto& row : rows) {
            probe.neutral();
            probe.set(kCompOn, 1.0f);
            probe.set(kAmount, amount);
            probe.restart();
            const double peak = std::pow(10.0, row[0] / 20.0);
            std::vector<float> tone(48000);
            // At 48 kHz a 1 kHz period is exactly 48 samples, so a sample lands on the crest and
            // the sampled input peak equals the intended one, such as 0.1 for -20 dBFS.
            for (size_t n = 0; n < tone.size(); ++n)
                tone[n] = static_cast<float>(peak * std::sin(2.0 * kPi * 1000.0 * n / kRate));
            const std::vector<float> out = probe.runMono(tone);
            float outPeak = 0.0f;
            // The last 4800 samples hold 100 whole periods of the tone.
            for (size_t n = out.size() - 4800; n < out.size(); ++n) outPeak = std::max(outPeak, std::fabs(out[n]));
            row.push_back(20.0 * std::log10(std::max(double(outPeak), 1e-9)));
        }
    }
    for (const auto& row : rows) {
        for (double v : row) std::fprintf(file, " %.3f", v);
        std::fprintf(file, "\n");
    }
    std::fclose(file);
}

// Compressor gain over time: drum hits on the left channel and a faint
// constant probe on the right. The stereo-linked detector follows the drums,
// and the right output divided by the probe is the applied gain.
void compressorBurst(Probe& probe, const std::string& directory)
{
    const float amounts[] = {25, 50, 100};
    const size_t frames = static_cast<size_t>(kRate * 2.0f);
    std::vector<float> drums(frames), probeTone(frames, 1e-4f);
    // A fixed seed makes the noise, and so the plot, the same on every run.
    uint32_t noise = 12345;
    for (size_t n = 0; n < frames; ++n) {
        // A hit every 24000 samples gives four hits in the two seconds.
        const size_t sinceHit = n % static_cast<size_t>(kRate * 0.5f);  // 120 bpm
        const double t = sinceHit / double(kRate);
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits scaled to -1 up to just under 1, then lowered to 0.3.
        const double hiss = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * 0.3;
        // The bracket is the integral of a falling pitch, 55 + 40 * exp(-30 t) Hz, so the body
        // glides from 95 Hz down to 55 Hz without phase jumps.
        const double body = std::sin(2.0 * kPi * (55.0 * t + 40.0 * (1.0 - std::exp(-t * 30.0)) / 30.0));
        drums[n] = static_cast<float>(0.8 * std::exp(-t * 12.0) * (body + hiss * std::exp(-t * 40.0)));
    }
    std::vector<std::vector<float>> gains;
    for (float amount : amounts) {
        probe.neutral();
        probe.set(kCompOn, 1.0f);
        probe.set(kAmount, amount);
        probe.restart();
        std::vector<float> outL, outR;
        probe.run(drums, probeTone, outL, outR);
        // Undoes the probe level, which must match the constant that fills probeTone, leaving the
        // linear gain for each sample.
        for (float& g : outR) g /= 1e-4f;
        gains.push_back(outR);
    }
    FILE* file = openData(directory, "compressor_burst.dat");
    std::fprintf(file, "# time_s, input, then gain in dB at amount 25, 50, 100 %%\n");
    // Every eighth sample is enough for the plot: 12000 rows instead of 96000.
    for (size_t n = 0; n < frames; n += 8) {
        std::fprintf(file, "%.5f %.5f", n / double(kRate), double(drums[n]));
        for (const auto& g : gains) std::fprintf(file, " %.4f", 20.0 * std::log10(std::max(double(g[n]), 1e-9)));
        std::fprintf(file, "\n");
    }
    std::fclose(file);
}

// Each factory program swept from 20 Hz to 20 kHz at -12 dBFS; the output
// level relative to the input over a few periods of the sweep's frequency.
void programSweeps(Probe& probe, AEffect* effect, const std::string& directory)
{
    const double seconds = 12.0, f0 = 20.0, f1 = 20000.0, amplitude = 0.25;
    const size_t frames = static_cast<size_t>(seconds * kRate);
    const double k = std::log(f1 / f0);
    std::vector<float> sweep(frames);
    std::vector<double> frequency(frames);
    for (size_t n = 0; n < frames; ++n) {
        const double t = n / double(kRate);
        frequency[n] = f0 * std::exp(k * t / seconds);
        // The phase is the integral of the rising frequency; multiplying that frequency by t
        // directly would sweep too fast.
        sweep[n] = static_cast<float>(amplitude * std::sin(2.0 * kPi * f0 * seconds / k * (std::exp(k * t / seconds) - 1.0)));
    }
    std::vector<std::vector<float>> outputs;
    FILE* names = openData(directory, "program_names.txt");
    for (int32_t p = 0; p < effect->numPrograms; ++p) {
        char name[32] = {};
        effect->dispatcher(effect, effGetProgramNameIndexed, p, 0, name, 0.0f);
        std::fprintf(names, "%s\n", name);
        // No neutral() here, as the program's own settings are what is measured. The restart must
        // follow the program change so that the sweep starts at the new settings.
        probe.program(p);
        probe.restart();
        outputs.push_back(probe.runMono(sweep));
    }
    std::fclose(names);
    FILE* file = openData(directory, "programs.dat");
    std::fprintf(file, "# frequency_hz then output/input level in dB per program\n");
    for (double f : logFrequencies(200)) {
        // Inverts the sweep law to find the sample where it reaches f: about 632 Hz, the geometric
        // middle, falls at 6 s, or sample 288000.
        const size_t centre = static_cast<size_t>(std::log(f / f0) / k * seconds * kRate);
        // Two periods either side, but at least 512 samples; the minimum takes over above 187.5
        // Hz.
        const size_t half = static_cast<size_t>(std::max(2.0 * kRate / f, 512.0));
        // Drops frequencies whose window would run past either end of the sweep, so the file
        // starts above 20 Hz and stops short of 20 kHz. The first test also keeps the unsigned
        // centre - half from wrapping.
        if (centre < half || centre + half >= frames) continue;
        double in = 0.0;
        for (size_t n = centre - half; n < centre + half; ++n) in += double(sweep[n]) * sweep[n];
        std::fprintf(file, "%.3f", f);
        for (const auto& out : outputs) {
            double sum = 0.0;
            for (size_t n = centre - half; n < centre + half; ++n) sum += double(out[n]) * out[n];
            // A ratio of energies, hence 10 and not 20 times the logarithm. The floor is -120 dB.
            std::fprintf(file, " %.3f", 10.0 * std::log10(std::max(sum / in, 1e-12)));
        }
        std::fprintf(file, "\n");
    }
    std::fclose(file);
}

}  // namespace

// Returns 2 for wrong usage and 1 when the library or its instance cannot be had. Rate and block
// size are set before any measurement, and the effect is closed while the library object still
// exists.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s Grumwell.so OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    // Declared outside the try block so that the library outlives it and stays loaded for all
    // measurements.
    std::unique_ptr<host::PluginLibrary> library;
    try {
        library = std::make_unique<host::PluginLibrary>(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], e.what());
        return 1;
    }
    AEffect* effect = library->open(answerAsHost);
    if (effect == nullptr) {
        std::fprintf(stderr, "the library gave no instance\n");
        return 1;
    }
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kRate);
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    Probe probe(effect);
    const std::string directory = argv[2];
    lowPass(probe, directory);
    saturationCurves(probe, directory);
    compressorCurve(probe, directory);
    compressorBurst(probe, directory);
    programSweeps(probe, effect, directory);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
