/*
 * Writes small files through AudioWriter and checks what comes back, either through AudioReader or
 * through libsndfile directly. The round trip covers pairs of container and encoding with samples
 * that each encoding can hold exactly, so results are compared without a tolerance. The other
 * tests pin rounding and clipping, the removal of an uncommitted file and the choice of output
 * format. Each test that writes does so in its own TempDir.
 */
#include "AudioFile.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "TempDir.h"

namespace render {
namespace {

// Every step of a `bits`-bit integer grid from -full scale to just below it,
// thinned out so the test stays quick, plus both extremes.
std::vector<float> gridSamples(int bits)
{
    // For 16 bits a step is 1/32768. Every level of a grid up to 24 bits fits a float exactly.
    const double step = std::ldexp(1.0, -(bits - 1));
    const int64_t levels = int64_t{1} << bits;
    // 8 bits have 256 levels and give a stride of 1, so all are tested; 16 bits give 16 and 24
    // bits give 4096.
    const int64_t stride = std::max<int64_t>(1, levels / 4096);
    std::vector<float> samples;
    for (int64_t level = -levels / 2; level < levels / 2; level += stride)
        samples.push_back(static_cast<float>(double(level) * step));
    // A stride above 1 steps over the highest level, so it is added by hand.
    samples.push_back(static_cast<float>(double(levels / 2 - 1) * step));
    // The samples are written as stereo frames, so their number must be even.
    if (samples.size() % 2 != 0) samples.push_back(0.0f);
    return samples;
}

TEST(AudioFile, IntegerAndFloatSamplesSurviveWritingAndReading)
{
    struct Case {
        Container container;
        Encoding encoding;
        // The floating-point encodings use 24, the finest grid here, as they have no integer grid
        // of their own.
        int bits;  // resolution whose grid comes back exactly
    };
    const Case cases[] = {
        {Container::Wav, Encoding::Int8, 8},    {Container::Wav, Encoding::Int16, 16},
        {Container::Wav, Encoding::Int24, 24},  {Container::Aiff, Encoding::Int8, 8},
        {Container::Aiff, Encoding::Int16, 16}, {Container::Aiff, Encoding::Int24, 24},
        {Container::Flac, Encoding::Int16, 16}, {Container::Flac, Encoding::Int24, 24},
        {Container::Wav, Encoding::Float32, 24}, {Container::Aiff, Encoding::Float64, 24},
    };
    TempDir folder;
    for (const Case& c : cases) {
        const std::string path = folder.path("grid." + describe({c.container, c.encoding}));
        const std::vector<float> samples = gridSamples(c.bits);
        AudioWriter writer(path, {c.container, c.encoding}, 48000, 2);
        writer.write(samples.data(), static_cast<int64_t>(samples.size() / 2));
        writer.commit();
        EXPECT_EQ(writer.clippedSamples(), 0);

        AudioReader reader(path);
        EXPECT_EQ(reader.info().format.container, c.container);
        EXPECT_EQ(reader.info().format.encoding, c.encoding);
        EXPECT_EQ(reader.info().sampleRate, 48000);
        EXPECT_EQ(reader.info().channels, 2);
        // Room for four more frames than were written: the short count returned by the read shows
        // that the file ends where it should.
        std::vector<float> back(samples.size() + 8);
        ASSERT_EQ(reader.read(back.data(), static_cast<int64_t>(back.size() / 2)),
                  static_cast<int64_t>(samples.size() / 2));
        back.resize(samples.size());
        EXPECT_EQ(back, samples) << describe({c.container, c.encoding});
    }
}

TEST(AudioFile, IntegerOutputRoundsToItsGridAndCountsClipping)
{
    TempDir folder;
    const std::string path = folder.path("clip.wav");
    // 0.5 + a third of a 16-bit step rounds down to 16384; the last three
    // lie outside the range and hold at full scale.
    const float third = 1.0f / (3.0f * 32768.0f);
    const std::vector<float> samples{0.5f + third, -0.5f - 2.0f * third, 1.0f, -1.5f, std::nanf(""), 0.0f};
    AudioWriter writer(path, {Container::Wav, Encoding::Int16}, 44100, 2);
    writer.write(samples.data(), 3);
    writer.commit();
    // The three are 1.0, which would need 32768, -1.5 and the NaN, which is stored as 0. The
    // second sample scales to about -16384.67 and rounds to -16385 without counting.
    EXPECT_EQ(writer.clippedSamples(), 3);

    SF_INFO info{};
    // Read as raw 16-bit values, so that AudioReader's conversion cannot hide an error in the
    // stored ones.
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    short raw[6] = {};
    EXPECT_EQ(sf_readf_short(file, raw, 3), 3);
    sf_close(file);
    const short expected[6] = {16384, -16385, 32767, -32768, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(raw[i], expected[i]) << i;
}

TEST(AudioFile, AnUncommittedFileLeavesNothingBehind)
{
    TempDir folder;
    {
        // Leaving the inner scope destroys the writer without a commit.
        AudioWriter writer(folder.path("gone.wav"), {Container::Wav, Encoding::Int16}, 44100, 2);
        const float silence[4] = {};
        writer.write(silence, 2);
        EXPECT_EQ(folder.names().size(), 1u);  // the temporary file
    }
    EXPECT_TRUE(folder.names().empty());
}

TEST(AudioFile, OutputFormatFollowsTheInputUnlessTold)
{
    const AudioFormat input{Container::Wav, Encoding::Float32};
    const AudioFormat kept = outputFormat(input, std::nullopt, std::nullopt);
    EXPECT_EQ(kept.container, Container::Wav);
    EXPECT_EQ(kept.encoding, Encoding::Float32);
    const AudioFormat flac = outputFormat(input, Container::Flac, Encoding::Int24);
    EXPECT_EQ(flac.container, Container::Flac);
    EXPECT_EQ(flac.encoding, Encoding::Int24);
    // Without an explicit encoding the input's Float32 is kept, and that is what gets refused.
    EXPECT_THROW(outputFormat(input, Container::Flac, std::nullopt), AudioError);  // FLAC holds no floats
    EXPECT_THROW(outputFormat(input, Container::Flac, Encoding::Int32), AudioError);
}

}  // namespace
}  // namespace render
