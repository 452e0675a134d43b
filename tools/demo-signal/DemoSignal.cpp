#include "DemoSignal.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatSeconds = 0.5;          // 120 beats per minute
constexpr double kStepSeconds = kBeatSeconds / 4.0;  // sixteenth notes
// -6 dBFS leaves the factory programs room for their make-up gain.
constexpr double kPeak = 0.5011872336272722;

// Roots and chord tones as MIDI notes: A minor, F, C, G, one bar each.
constexpr int kBassRoots[4] = {45, 41, 48, 43};
constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};

double noteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Fixed-seed noise so every run of the demo renders the same file.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

// A plain sawtooth from its phase in cycles; at these pitches and levels its
// aliasing stays far below the drums.
double saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }

}  // namespace

std::vector<float> makeDemoLoop(int32_t sampleRate, double seconds)
{
    const auto frames = static_cast<size_t>(std::max(0.0, seconds) * sampleRate);
    std::vector<double> left(frames), right(frames);
    const double rate = sampleRate;
    Noise noise;
    double kickPhase = 0.0, bassPhase = 0.0, bassLow = 0.0, hatPrevious = 0.0, snareLow = 0.0;
    double chordPhase[3][2] = {};

    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const auto step = static_cast<int64_t>(t / kStepSeconds);
        const double sinceStep = t - double(step) * kStepSeconds;
        const int inBar = static_cast<int>(step % 16);
        const int bar = static_cast<int>((step / 16) % 4);
        const double white = noise.next();

        // Kick on beats 1 and 3 and the last sixteenth of the bar: a sine
        // falling from 150 to 50 Hz.
        double kick = 0.0;
        const bool kickStep = inBar == 0 || inBar == 8 || inBar == 14;
        if (kickStep) {
            kickPhase += (50.0 + 100.0 * std::exp(-sinceStep / 0.03)) / rate;
            kick = std::sin(2.0 * kPi * kickPhase) * std::exp(-sinceStep / 0.18);
        } else {
            kickPhase = 0.0;
        }

        // Snare on beats 2 and 4: low-passed noise and a 190 Hz body.
        double snare = 0.0;
        snareLow += 0.35 * (white - snareLow);
        if (inBar == 4 || inBar == 12)
            snare = (0.7 * snareLow * std::exp(-sinceStep / 0.09) +
                     0.4 * std::sin(2.0 * kPi * 190.0 * sinceStep) * std::exp(-sinceStep / 0.05));

        // Hi-hat on every eighth, the off-beats louder: differentiated noise
        // leaves only the top of the spectrum.
        const double hiss = white - hatPrevious;
        hatPrevious = white;
        const double hatLevel = inBar % 4 == 2 ? 0.22 : (inBar % 2 == 0 ? 0.12 : 0.0);
        const double hat = hatLevel * hiss * std::exp(-sinceStep / 0.025);

        // Bass: an eighth-note pulse on the root, an octave jump on the
        // last eighth of each beat, through a gentle one-pole low-pass.
        const int bassNote = kBassRoots[bar] + (inBar % 4 == 2 ? 12 : 0);
        bassPhase += noteHz(bassNote) / rate;
        const double sinceEighth = t - std::floor(t / (2.0 * kStepSeconds)) * 2.0 * kStepSeconds;
        bassLow += 0.08 * (saw(bassPhase) - bassLow);
        const double bass = bassLow * (0.35 + 0.65 * std::exp(-sinceEighth / 0.12));

        // Chords: three slightly detuned saws per side, swelling in each bar.
        const double sinceBar = t - std::floor(t / (4.0 * kBeatSeconds)) * 4.0 * kBeatSeconds;
        const double swell = std::min(1.0, sinceBar / 0.3) * std::exp(-sinceBar / 3.0);
        double chordLeft = 0.0, chordRight = 0.0;
        for (int voice = 0; voice < 3; ++voice) {
            const double hz = noteHz(kChords[bar][voice]);
            chordPhase[voice][0] += hz * 0.998 / rate;
            chordPhase[voice][1] += hz * 1.002 / rate;
            chordLeft += saw(chordPhase[voice][0]);
            chordRight += saw(chordPhase[voice][1]);
        }

        const double centre = 0.9 * kick + 0.5 * bass;
        left[i] = centre + 0.55 * snare + 0.6 * hat + 0.06 * swell * chordLeft;
        right[i] = centre + 0.45 * snare + 1.0 * hat + 0.06 * swell * chordRight;
    }

    double peak = 0.0;
    for (size_t i = 0; i < frames; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    const double gain = peak > 0.0 ? kPeak / peak : 0.0;
    std::vector<float> interleaved(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = static_cast<float>(left[i] * gain);
        interleaved[2 * i + 1] = static_cast<float>(right[i] * gain);
    }
    return interleaved;
}

}  // namespace demo
