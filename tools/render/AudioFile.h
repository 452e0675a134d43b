// Audio files in and out through libsndfile: WAV, AIFF and FLAC with 8, 16,
// 24 or 32-bit integer or floating-point samples, as interleaved floats.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFile.h"

struct sf_private_tag;

namespace render {

struct AudioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Container { Wav, Aiff, Flac };
enum class Encoding { Int8, Int16, Int24, Int32, Float32, Float64 };

struct AudioFormat {
    Container container = Container::Wav;
    Encoding encoding = Encoding::Int16;
};

struct AudioInfo {
    int64_t frames = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    AudioFormat format;
};

std::string describe(AudioFormat format);  // "FLAC, 24-bit integer"
std::optional<Container> containerFromName(const std::string& name);  // "wav", "aiff", "flac"
std::optional<Container> containerFromPath(const std::string& path);  // by extension
std::optional<Encoding> encodingFromName(const std::string& name);    // "16", "24", "32", "float", ...

// The input's format, with the user's container and encoding in place of the
// input's where given; throws AudioError when the container cannot hold it.
AudioFormat outputFormat(AudioFormat input, std::optional<Container> container, std::optional<Encoding> encoding);

class AudioReader {
public:
    explicit AudioReader(const std::string& path);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    const AudioInfo& info() const { return details; }
    // Up to `frames` frames into `interleaved`; fewer only at the end.
    int64_t read(float* interleaved, int64_t frames);

private:
    std::string path;
    sf_private_tag* file = nullptr;
    AudioInfo details;
    std::vector<int32_t> integers;
};

class AudioWriter {
public:
    // Writes to a temporary file beside `path`; commit() puts it in place.
    AudioWriter(const std::string& path, AudioFormat format, int32_t sampleRate, int32_t channels);
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* interleaved, int64_t frames);
    void commit();
    // Samples beyond the integer range that were held at full scale.
    int64_t clippedSamples() const { return clipped; }

private:
    std::string path;
    TempFile temporary;
    sf_private_tag* file = nullptr;
    AudioFormat format;
    int32_t channels;
    std::vector<int32_t> integers;
    int64_t clipped = 0;
};

}  // namespace render
