// Test signals written and read with libsndfile directly, so the checks do
// not lean on the code under test.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// readSound fills just one of the two vectors, chosen by the file's sample format. Samples are
// interleaved by channel.
struct Sound {
    SF_INFO info{};
    std::vector<int32_t> ints;   // left-aligned in 32 bits
    std::vector<float> floats;
};

// One of the two pointers must be non-null, and `ints` wins if both are. Samples that do not fill
// a whole frame are dropped by the division.
inline bool writeSound(const std::string& path, int format, int rate, int channels, const std::vector<int32_t>* ints,
                       const std::vector<float>* floats)
{
    SF_INFO info{};
    info.format = format;
    info.samplerate = rate;
    info.channels = channels;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    const sf_count_t frames = static_cast<sf_count_t>((ints ? ints->size() : floats->size()) / size_t(channels));
    const sf_count_t written = ints ? sf_writef_int(file, ints->data(), frames)
                                    : sf_writef_float(file, floats->data(), frames);
    // The close comes first in the condition, so the file is closed even after a short write.
    return sf_close(file) == 0 && written == frames;
}

inline bool writeInts(const std::string& path, int format, int rate, int channels, const std::vector<int32_t>& s)
{
    return writeSound(path, format, rate, channels, &s, nullptr);
}

inline bool writeFloats(const std::string& path, int format, int rate, int channels, const std::vector<float>& s)
{
    return writeSound(path, format, rate, channels, nullptr, &s);
}

inline Sound readSound(const std::string& path)
{
    Sound sound;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    // The result then has zero frames and empty vectors, which a caller's check of the frame count
    // will catch.
    if (file == nullptr) return sound;
    const size_t samples = static_cast<size_t>(sound.info.frames * sound.info.channels);
    if ((sound.info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT ||
        (sound.info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE) {
        sound.floats.resize(samples);
        sf_readf_float(file, sound.floats.data(), sound.info.frames);
    } else {
        sound.ints.resize(samples);
        // libsndfile scales narrower samples up to 32 bits, so a 16-bit value of 1 arrives as
        // 65536.
        sf_readf_int(file, sound.ints.data(), sound.info.frames);
    }
    sf_close(file);
    return sound;
}

// Sines on the grid of a `bits`-bit integer file, channel c at hz × (c + 1).
inline std::vector<int32_t> sineInts(int64_t frames, int channels, int bits, double amplitude, double hz, int rate)
{
    std::vector<int32_t> samples;
    // Full scale of the grid. With 16 bits it is 32768, so x = 0.5 gives level 16384, stored as
    // 16384 * 65536 = 1073741824. The amplitude must stay below 1: a positive peak at full scale
    // would become 2^31, which an int32_t cannot hold.
    const double scale = std::ldexp(1.0, bits - 1);
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double x = amplitude * std::sin(2.0 * M_PI * hz * (c + 1) * double(i) / rate);
            const auto level = static_cast<int64_t>(std::lround(x * scale));
            // Multiplied and not shifted, since left-shifting a negative value is undefined before
            // C++20.
            samples.push_back(static_cast<int32_t>(level * (int64_t{1} << (32 - bits))));
        }
    return samples;
}

// Same signal as sineInts but without a grid, so amplitudes above 1 are allowed and are not
// clipped.
inline std::vector<float> sineFloats(int64_t frames, int channels, double amplitude, double hz, int rate)
{
    std::vector<float> samples;
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * (c + 1) * double(i) / rate)));
    return samples;
}
