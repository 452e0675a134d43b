/*
 * Reads and writes sample files through libsndfile and translates between its format codes and the
 * container and encoding pair used here. The name and path helpers turn text into that pair, and
 * outputFormat() merges it with the input's format and refuses pairs the library cannot write. A
 * reader checks the file in its constructor, then read() hands out interleaved floats. A writer
 * sends samples to a temporary file's descriptor through write() and needs a final commit().
 * Integer formats pass through left-aligned 32-bit integers in both directions, so their scaling
 * is done here.
 */
#include "AudioFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace render {

namespace {

const char* const kSupported = "WAV, AIFF or FLAC with 8, 16, 24 or 32-bit integer or float samples";

// Int32 and Float32 both give 32, so the width alone does not identify an encoding; isInteger()
// tells them apart.
int bits(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Int8: return 8;
    case Encoding::Int16: return 16;
    case Encoding::Int24: return 24;
    case Encoding::Int32: return 32;
    case Encoding::Float32: return 32;
    case Encoding::Float64: return 64;
    }
    return 0;
}

bool isInteger(Encoding encoding) { return encoding != Encoding::Float32 && encoding != Encoding::Float64; }

// Gives nothing for a container or sample type without a case here, and the reader then refuses
// the file.
std::optional<AudioFormat> fromSndfile(int format)
{
    AudioFormat result;
    // The two masks pick out container and sample type and drop the byte-order bits, so files that
    // differ only in endianness map to the same format.
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX: result.container = Container::Wav; break;
    case SF_FORMAT_AIFF: result.container = Container::Aiff; break;
    case SF_FORMAT_FLAC: result.container = Container::Flac; break;
    default: return std::nullopt;
    }
    switch (format & SF_FORMAT_SUBMASK) {
    // Signedness is dropped here; toSndfile() chooses it again from the container.
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: result.encoding = Encoding::Int8; break;
    case SF_FORMAT_PCM_16: result.encoding = Encoding::Int16; break;
    case SF_FORMAT_PCM_24: result.encoding = Encoding::Int24; break;
    case SF_FORMAT_PCM_32: result.encoding = Encoding::Int32; break;
    case SF_FORMAT_FLOAT: result.encoding = Encoding::Float32; break;
    case SF_FORMAT_DOUBLE: result.encoding = Encoding::Float64; break;
    default: return std::nullopt;
    }
    return result;
}

// Does not check that the pair is valid; FLAC with Float32 still yields a code, which
// outputFormat() rejects.
int toSndfile(AudioFormat format)
{
    int major = SF_FORMAT_WAV;
    if (format.container == Container::Aiff) major = SF_FORMAT_AIFF;
    if (format.container == Container::Flac) major = SF_FORMAT_FLAC;
    int minor = SF_FORMAT_PCM_16;
    switch (format.encoding) {
    // 8-bit WAV is unsigned by definition; the other containers store it signed.
    case Encoding::Int8: minor = format.container == Container::Wav ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8; break;
    case Encoding::Int16: minor = SF_FORMAT_PCM_16; break;
    case Encoding::Int24: minor = SF_FORMAT_PCM_24; break;
    case Encoding::Int32: minor = SF_FORMAT_PCM_32; break;
    case Encoding::Float32: minor = SF_FORMAT_FLOAT; break;
    case Encoding::Float64: minor = SF_FORMAT_DOUBLE; break;
    }
    return major | minor;
}

std::string formatName(int format)
{
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) return "unknown";
    return info.name;
}

std::string lowerCase(std::string text)
{
    // tolower is undefined for negative values other than EOF, and a plain char holding a
    // non-ASCII byte can be negative, hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string describe(AudioFormat format)
{
    const char* container = format.container == Container::Wav    ? "WAV"
                            : format.container == Container::Aiff ? "AIFF"
                                                                  : "FLAC";
    const std::string kind = isInteger(format.encoding) ? "-bit integer" : "-bit float";
    return std::string(container) + ", " + std::to_string(bits(format.encoding)) + kind;
}

std::optional<Container> containerFromName(const std::string& name)
{
    const std::string key = lowerCase(name);
    if (key == "wav" || key == "wave") return Container::Wav;
    if (key == "aif" || key == "aiff" || key == "aifc") return Container::Aiff;
    if (key == "flac") return Container::Flac;
    return std::nullopt;
}

std::optional<Container> containerFromPath(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory, so "out.wav/take" has no extension. A
    // trailing dot gives an empty name, which matches no container.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    return containerFromName(path.substr(dot + 1));
}

std::optional<Encoding> encodingFromName(const std::string& name)
{
    const std::string key = lowerCase(name);
    if (key == "8") return Encoding::Int8;
    if (key == "16") return Encoding::Int16;
    if (key == "24") return Encoding::Int24;
    if (key == "32") return Encoding::Int32;
    if (key == "float" || key == "32f" || key == "float32") return Encoding::Float32;
    if (key == "double" || key == "64f" || key == "float64") return Encoding::Float64;
    return std::nullopt;
}

AudioFormat outputFormat(AudioFormat input, std::optional<Container> container, std::optional<Encoding> encoding)
{
    AudioFormat format{container.value_or(input.container), encoding.value_or(input.encoding)};
    // libsndfile checks a whole SF_INFO, so a plain stereo, 44100 Hz setup is filled in and the
    // outcome depends on the container and encoding. A Float32 input sent to FLAC without an
    // encoding of its own throws here and is not converted silently.
    SF_INFO probe{};
    probe.channels = 2;
    probe.samplerate = 44100;
    probe.format = toSndfile(format);
    if (!sf_format_check(&probe))
        throw AudioError("cannot write " + describe(format) + ": that container cannot hold these samples (choose " +
                         (format.container == Container::Flac ? "--bits 8, 16 or 24" : "another --bits") + ")");
    return format;
}

AudioReader::AudioReader(const std::string& filePath) : path(filePath)
{
    // Opening it ourselves first tells a missing or unreadable file apart
    // from one whose contents libsndfile does not understand.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw AudioError("cannot open input " + path + ": " + std::strerror(errno));
    SF_INFO info{};
    // SF_TRUE hands the descriptor to libsndfile, so no path here closes fd itself.
    file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
        throw AudioError("unsupported input format in " + path + " (" + sf_strerror(nullptr) + "); expected " +
                         kSupported);
    const auto format = fromSndfile(info.format);
    if (!format) {
        // The destructor does not run when a constructor throws, so the handle has to be closed by
        // hand before this throw and the next one.
        sf_close(file);
        throw AudioError("unsupported input format in " + path + ": " + formatName(info.format) + "; expected " +
                         kSupported);
    }
    if (info.channels < 1 || info.channels > 2) {
        sf_close(file);
        throw AudioError(path + " has " + std::to_string(info.channels) +
                         " channels; only mono and stereo files are rendered");
    }
    details = {info.frames, info.channels, info.samplerate, *format};
}

AudioReader::~AudioReader() { sf_close(file); }

// Returns the frames delivered, 0 at the end of the file. The buffer must have room for frames
// times channels floats.
int64_t AudioReader::read(float* interleaved, int64_t frames)
{
    sf_count_t got = 0;
    if (isInteger(details.format.encoding)) {
        // libsndfile's own int-to-float scaling does not undo its
        // float-to-int scaling; reading integers left-aligned in 32 bits and
        // scaling by a power of two keeps every 8 to 24-bit sample exact.
        integers.resize(static_cast<size_t>(frames * details.channels));
        // Samples arrive in the top bits: a 16-bit 16384 is read as 1073741824, and times 2^-31
        // that gives 0.5. Full 32-bit samples are rounded to float's 24-bit precision.
        got = sf_readf_int(file, integers.data(), frames);
        const size_t samples = static_cast<size_t>(got * details.channels);
        for (size_t i = 0; i < samples; ++i) interleaved[i] = static_cast<float>(integers[i]) * 0x1p-31f;
    } else {
        got = sf_readf_float(file, interleaved, frames);
    }
    // A short count is normal at the end of the file, so it is a failure only when the library
    // also reports an error.
    if (got < frames && sf_error(file) != SF_ERR_NO_ERROR)
        throw AudioError("cannot read " + path + ": " + sf_strerror(file));
    return got;
}

AudioWriter::AudioWriter(const std::string& filePath, AudioFormat outputFormat, int32_t sampleRate,
                         int32_t channelCount)
    : path(filePath), temporary(filePath), format(outputFormat), channels(channelCount)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = toSndfile(format);
    file = sf_open_fd(temporary.descriptor(), SFM_WRITE, &info, SF_TRUE);
    // libsndfile now owns the descriptor: it closes it on failure too.
    temporary.release();
    if (file == nullptr)
        throw AudioError("cannot write " + describe(format) + " to " + path + ": " + sf_strerror(nullptr));
}

AudioWriter::~AudioWriter()
{
    // The handle is null after commit(), so this closes only a writer that was given up before
    // that. The temporary is not committed on this path.
    if (file != nullptr) sf_close(file);
}

void AudioWriter::write(const float* interleaved, int64_t frames)
{
    sf_count_t written = 0;
    if (isInteger(format.encoding)) {
        // Round to the file's own resolution here: libsndfile would
        // truncate the low bits of a 32-bit integer.
        const int width = bits(format.encoding);
        // For Int16 the scale is 32768 and the shift 65536: 0.5 becomes 16384, then 1073741824,
        // which is 16384 in the top 16 bits.
        const double scale = std::ldexp(1.0, width - 1);
        const int64_t shift = int64_t{1} << (32 - width);
        const size_t samples = static_cast<size_t>(frames * channels);
        integers.resize(samples);
        for (size_t i = 0; i < samples; ++i) {
            double level = std::nearbyint(static_cast<double>(interleaved[i]) * scale);
            // Written as a negation so that NaN enters the branch as well; it is counted and
            // becomes silence. The range is lopsided: at 16 bits -1.0 fits as -32768, but 1.0
            // gives 32768, is counted and is held at 32767.
            if (!(level >= -scale && level <= scale - 1.0)) {
                ++clipped;
                level = std::isnan(level) ? 0.0 : std::clamp(level, -scale, scale - 1.0);
            }
            // The product is formed in 64 bits and still fits the 32-bit result at the extremes:
            // -32768 * 65536 is exactly the lowest int32_t.
            integers[i] = static_cast<int32_t>(static_cast<int64_t>(level) * shift);
        }
        written = sf_writef_int(file, integers.data(), frames);
    } else {
        written = sf_writef_float(file, interleaved, frames);
    }
    if (written != frames) throw AudioError("cannot write " + path + ": " + sf_strerror(file));
}

void AudioWriter::commit()
{
    // Closing writes out what libsndfile still holds and completes the header, so it must come
    // before the temporary is committed.
    const int status = sf_close(file);
    // Cleared before the status check, so the destructor does not close the handle a second time
    // if the next line throws. No write() may follow.
    file = nullptr;
    // The handle is gone by now, so the message is looked up from the status code.
    if (status != 0) throw AudioError("cannot finish " + path + ": " + sf_error_number(status));
    temporary.commit();
}

}  // namespace render
