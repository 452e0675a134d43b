/*
 * Computes the test signals from xorshift noise and from a phase accumulator read through
 * sineOfTurns(). generate() allocates two zeroed channels and passes them to the fill function of
 * the chosen signal, which writes samples by index; hashSamples() condenses a channel into one
 * number. The order of noise draws and arithmetic steps is part of a signal: changing it can
 * change sample bits, and with them the hashes.
 */
#include "Signals.h"

#include <cstring>
#include <limits>

namespace corpus {

uint32_t Noise::nextBits()
{
    // Each of the three steps can be undone, so a nonzero state never becomes 0. A state of 0
    // would stay there, which is why the constructor replaces that seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Drops the low 8 bits and scales the rest by 2^-23: 0 gives -1, 8388608 gives 0, and the largest
// value, 16777215, gives 1 - 2^-23, so 1 is not reached.
float Noise::next()
{
    // 24 bits fit a float's mantissa exactly, so the conversion is exact.
    return static_cast<float>(nextBits() >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float sineOfTurns(float turns)
{
    // Fold into a quarter period around zero, where a short Taylor series is
    // accurate to a few parts in 1e8.
    float r = turns > 0.5f ? turns - 1.0f : turns;
    // Mirrors around the peak, as sin(π - x) = sin(x): 0.4 turns becomes 0.1. On the other side
    // 0.7 first becomes -0.3 and then -0.2.
    if (r > 0.25f) r = 0.5f - r;
    if (r < -0.25f) r = -0.5f - r;
    const float x = r * 6.2831855f;
    const float x2 = x * x;
    // The odd terms up to x^11/11!, nested from the inside out. At the largest x, π/2, the first
    // omitted term, x^13/13!, is about 6e-8. Regrouping the sum can change its rounding.
    return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f +
                                                                        x2 * (1.0f / 362880.0f -
                                                                              x2 / 39916800.0f)))));
}

double smallExp(double x)
{
    // Each term comes from the previous one, up to x^11/11!. A sweep of 24000 frames uses x of
    // about 2.9e-4, where terms beyond the fourth power no longer affect a double.
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 12; ++n) {
        term = term * x / n;
        sum = sum + term;
    }
    return sum;
}

namespace {

// phase counts turns in [0, 1) and step is the turns per sample. Changing the frequency leaves
// phase alone, so the wave continues without a jump; only restart() sets it back to zero.
class Oscillator {
public:
    Oscillator(float frequencyHz, int32_t sampleRate)
        : step(frequencyHz / static_cast<float>(sampleRate)), rate(static_cast<float>(sampleRate))
    {
    }
    float next()
    {
        const float y = sineOfTurns(phase);
        phase = phase + step;
        // One subtraction is enough only while step is at most 1, that is, for frequencies up to
        // the sample rate.
        if (phase >= 1.0f) phase = phase - 1.0f;
        return y;
    }
    void setFrequency(float frequencyHz) { step = frequencyHz / rate; }
    void scaleFrequency(float ratio) { step = step * ratio; }
    void restart() { phase = 0.0f; }

private:
    float phase = 0.0f;
    float step;
    float rate;
};

void fillImpulse(StereoSignal& s, int32_t frames)
{
    // Relies on the zeros from generate() for all other samples. Position, sign and size differ
    // between the channels, so a mix-up of the two shows.
    s.left[0] = 1.0f;
    s.right[static_cast<size_t>(frames / 2)] = -0.5f;
}

void fillSine(StereoSignal& s, int32_t rate, int32_t frames)
{
    Oscillator high(997.0f, rate), low(61.0f, rate);
    for (int32_t i = 0; i < frames; ++i) {
        s.left[static_cast<size_t>(i)] = 0.7f * high.next();
        s.right[static_cast<size_t>(i)] = 0.9f * low.next();
    }
}

// 20 Hz to 20 kHz, a constant ratio per sample; the right channel runs the
// other way round so both ends of the range meet every stage state.
void fillLogSweep(StereoSignal& s, int32_t rate, int32_t frames)
{
    const double lnRange = 6.907755278982137;  // ln(20000 / 20)
    // The ratio is e^(ln(1000) / frames), about 1.000288 for 24000 frames, which puts the middle
    // of the sweep near 632 Hz. Rounding it to float shifts the final frequency slightly.
    const float up = static_cast<float>(smallExp(lnRange / frames));
    const float down = static_cast<float>(smallExp(-lnRange / frames));
    Oscillator rising(20.0f, rate), falling(20000.0f, rate);
    for (int32_t i = 0; i < frames; ++i) {
        s.left[static_cast<size_t>(i)] = 0.8f * rising.next();
        s.right[static_cast<size_t>(i)] = 0.8f * falling.next();
        rising.scaleFrequency(up);
        falling.scaleFrequency(down);
    }
}

void fillNoise(StereoSignal& s, int32_t frames)
{
    Noise left(12345u), right(987654321u);
    for (int32_t i = 0; i < frames; ++i) {
        s.left[static_cast<size_t>(i)] = 0.8f * left.next();
        s.right[static_cast<size_t>(i)] = 0.8f * right.next();
    }
}

// Eighth notes at 120 bpm: a kick whose pitch falls on every beat, a noise
// snare on the off-beats and a short hat on each eighth, summing above 1 at
// the hits so the compressor and the saturation work hard.
void fillDrums(StereoSignal& s, int32_t rate, int32_t frames)
{
    // Four eighths per second at 120 bpm: 12000 samples at 48 kHz. A rate below 4 would make this
    // 0 and the modulo below undefined.
    const int32_t eighth = rate / 4;
    Oscillator kick(150.0f, rate);
    Noise noise(0xC0FFEEu);
    float kickEnv = 0.0f, snareEnv = 0.0f, hatEnv = 0.0f;
    for (int32_t i = 0; i < frames; ++i) {
        if (i % eighth == 0) {
            const bool onBeat = (i / eighth) % 2 == 0;
            if (onBeat) {
                kick.restart();
                kick.setFrequency(150.0f);
                kickEnv = 1.1f;
            } else {
                snareEnv = 0.8f;
            }
            hatEnv = 0.35f;
        }
        // Two draws per frame, whether or not anything sounds. Snare and hat share the first; the
        // hat takes the difference of both, which weakens its low frequencies.
        const float n = noise.next();
        const float k = kickEnv * kick.next();
        kick.scaleFrequency(0.9997f);
        const float snare = snareEnv * n;
        const float hat = hatEnv * (n - noise.next());
        // Decay is per sample, so its duration depends on the rate. The kick halves in about 1730
        // samples, the snare in 462 and the hat in 99.
        kickEnv = kickEnv * 0.9996f;
        snareEnv = snareEnv * 0.9985f;
        hatEnv = hatEnv * 0.993f;
        s.left[static_cast<size_t>(i)] = k + 0.8f * snare + hat;
        s.right[static_cast<size_t>(i)] = k + snare + 0.6f * hat;
    }
}

// Far beyond full scale, then NaN and infinities late in the signal, which
// the chain reads as silence.
void fillHot(StereoSignal& s, int32_t rate, int32_t frames)
{
    Oscillator tone(110.0f, rate);
    Noise noise(0xBADC0DEu);
    for (int32_t i = 0; i < frames; ++i) {
        const float y = tone.next();
        s.left[static_cast<size_t>(i)] = 3.5f * y + 0.5f * noise.next();
        // The compiler may evaluate the two draws in either order. Multiplying by 4 is exact and
        // multiplication commutes, so the product has the same bits both ways.
        s.right[static_cast<size_t>(i)] = -2.5f * y + 4.0f * noise.next() * noise.next();
    }
    // Divides before multiplying: 24000 frames give 16800, 19200 and 21600. With 11 frames or
    // more, at(9) + 1 is still inside the buffer.
    const auto at = [frames](int32_t numerator) { return static_cast<size_t>(frames / 10 * numerator); };
    s.left[at(7)] = std::numeric_limits<float>::quiet_NaN();
    s.right[at(8)] = std::numeric_limits<float>::infinity();
    s.left[at(9)] = -std::numeric_limits<float>::infinity();
    s.right[at(9) + 1] = std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

const char* signalName(Signal signal)
{
    // No default case, so compilers that warn about unhandled enumerators point here when a signal
    // is added.
    switch (signal) {
    case Signal::Impulse: return "impulse";
    case Signal::Sine: return "sine";
    case Signal::LogSweep: return "logsweep";
    case Signal::Noise: return "noise";
    case Signal::Drums: return "drums";
    case Signal::Hot: return "hot";
    }
    return "?";
}

StereoSignal generate(Signal signal, int32_t sampleRate, int32_t frames)
{
    StereoSignal s;
    // The fill functions index into these buffers and never resize them. frames must be at least
    // 1, and at least 11 for Hot.
    s.left.assign(static_cast<size_t>(frames), 0.0f);
    s.right.assign(static_cast<size_t>(frames), 0.0f);
    switch (signal) {
    case Signal::Impulse: fillImpulse(s, frames); break;
    case Signal::Sine: fillSine(s, sampleRate, frames); break;
    case Signal::LogSweep: fillLogSweep(s, sampleRate, frames); break;
    case Signal::Noise: fillNoise(s, frames); break;
    case Signal::Drums: fillDrums(s, sampleRate, frames); break;
    case Signal::Hot: fillHot(s, sampleRate, frames); break;
    }
    return s;
}

uint64_t hashSamples(const std::vector<float>& samples, uint64_t hash)
{
    for (float x : samples) {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int b = 0; b < 4; ++b) {
            // Bytes are taken by shifting, lowest first, so the byte order in memory does not
            // matter. Passing one channel's result as hash for the next gives the hash of both in
            // sequence.
            hash ^= (bits >> (8 * b)) & 0xFFu;
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

}  // namespace corpus
