// grumwell-render end to end: files made here, the real plug-in library, and
// small stand-in plug-ins for what the real one never does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "Preset.h"
#include "SoundFiles.h"
#include "TempDir.h"
#include "ToolRun.h"

namespace {

// runProgram starts this with posix_spawn, which does not search PATH, so it has to be a path and
// not a bare command name.
const std::string kTool = GRUMWELL_RENDER;
const std::string kProbe = PROBE_PLUGIN;
const std::string kRefusing = REFUSING_PLUGIN;
const std::string kMute = MUTE_PLUGIN;
const std::string kNoEntry = NO_ENTRY_LIBRARY;

// GoogleTest builds a new fixture object for each test, so each one starts with two empty folders
// and cannot see another's files.
class RenderTool : public ::testing::Test {
protected:
    // The captured stdout and stderr files go to `logs`, which keeps them out of the folder whose
    // contents the failure tests compare.
    ToolRun run(const std::vector<std::string>& arguments) { return runProgram(kTool, arguments, logs); }
    std::string path(const std::string& name) const { return folder.path(name); }

    // Half a second of a stereo float pair of sines, loud enough to drive
    // every stage of the effect.
    std::string floatInput(const std::string& name = "in.wav")
    {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so only
        // compiles in a void function. On failure the path is still returned, and the tool run
        // that follows fails too.
        EXPECT_TRUE(writeFloats(path(name), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2,
                                sineFloats(22050, 2, 0.5, 220.0, 44100)));
        return path(name);
    }

    // Holds inputs and outputs only. Anything else put here would count as a leftover in the tests
    // that list its names.
    TempDir folder;
    TempDir logs;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of a listing from "Parameters" up to "Programs".
std::string parameterSection(const std::string& listing)
{
    // Gives an empty string when either heading is missing. "Parameters" must come before
    // "Programs", since the length is the unsigned difference of the two positions.
    const size_t begin = listing.find("Parameters");
    const size_t end = listing.find("Programs");
    return begin == std::string::npos || end == std::string::npos ? "" : listing.substr(begin, end - begin);
}

TEST_F(RenderTool, CleanPassesEveryFormatUnchangedAndMonoComesOutStereo)
{
    // Clean's volume of 0 dB comes out of the parameter mapping a few
    // float roundings away from exactly 1, so every sample may move by a
    // couple of float steps: nothing on a 16-bit grid, at most one step on
    // a 24-bit grid, a few hundred units of a 32-bit integer.
    struct Case {
        const char* name;
        int format;
        int bits;  // 0 for float
        int channels;
        int rate;
        // One step of a 24-bit grid is 1 << (32 - 24) = 256 units. For 32-bit files 1024 units are
        // eight times the spacing of 128 that floats have just below 2^31.
        int64_t tolerance;  // in left-aligned 32-bit units
    };
    const Case cases[] = {
        {"wav16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, 2, 44100, 0},
        {"wav24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24, 1, 48000, 256},
        {"aiff24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24, 2, 96000, 256},
        {"flac16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, 1, 22050, 0},
        {"flac24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 24, 2, 88200, 256},
        {"wav32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32, 2, 44100, 1024},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0, 2, 32000, 0},
    };
    // Equals 2^-22, about 2.4e-7 of the expected value.
    constexpr float kFloatSteps = 4.0f * 0x1p-24f;  // relative
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = path(c.name);
        const std::string output = path(std::string("out-") + c.name);
        const int64_t frames = 3000;
        // Zero bits selects float samples, which may go beyond 1. The integer signals stay at 0.99
        // of full scale so that their peaks still fit the grid.
        if (c.bits > 0) {
            ASSERT_TRUE(writeInts(input, c.format, c.rate, c.channels,
                                  sineInts(frames, c.channels, c.bits, 0.99, 440.0, c.rate)));
        } else {
            // Clean is transparent up to the output limit of 2.
            ASSERT_TRUE(writeFloats(input, c.format, c.rate, c.channels, sineFloats(frames, c.channels, 1.99, 440.0, c.rate)));
        }
        const ToolRun result = run({"--program", "Clean", input, output});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(result.out, "3000 frames")) << result.out;

        const Sound in = readSound(input);
        const Sound out = readSound(output);
        EXPECT_EQ(out.info.format, in.info.format);
        EXPECT_EQ(out.info.samplerate, c.rate);
        // Channels and frames are asserted fatally because the loop below computes its indexes
        // from them, and a shorter output would be read out of bounds.
        ASSERT_EQ(out.info.channels, 2);
        ASSERT_EQ(out.info.frames, frames);
        // A mono file feeds only the first input: the right output is the
        // effect's answer to silence, which for Clean is silence.
        for (int64_t i = 0; i < frames; ++i)
            for (int channel = 0; channel < 2; ++channel) {
                // For mono input, channel 1 is not fed. Frame 5 then has from = 5 and to = 11, and
                // `from` is not used because the expected value is 0.
                const bool fed = channel < c.channels;
                const size_t from = static_cast<size_t>(i * c.channels + (fed ? channel : 0));
                const size_t to = static_cast<size_t>(i * 2 + channel);
                if (c.bits > 0) {
                    // The 64-bit type makes the subtraction below run in 64 bits, so samples of
                    // opposite sign cannot overflow it.
                    const int64_t expected = fed ? in.ints[from] : 0;
                    ASSERT_LE(std::abs(out.ints[to] - expected), c.tolerance) << "frame " << i << " channel " << channel;
                } else {
                    // The tolerance scales with the expected value, so zero samples and the unfed
                    // right channel must match exactly.
                    const float expected = fed ? in.floats[from] : 0.0f;
                    ASSERT_NEAR(out.floats[to], expected, kFloatSteps * std::abs(expected))
                        << "frame " << i << " channel " << channel;
                }
            }
    }
}

TEST_F(RenderTool, ProgramsAndValuesReachThePlugin)
{
    const std::string input = floatInput();
    const Sound in = readSound(input);

    // Volume in its own unit: -6 dB on an otherwise transparent program.
    ASSERT_EQ(run({"--program", "Clean", "--set", "volume=-6", input, path("quiet.wav")}).status, 0);
    const Sound quiet = readSound(path("quiet.wav"));
    // Decibels to a linear factor: 10^(-6 / 20) = 10^-0.3, about 0.501.
    const float gain = std::pow(10.0f, -0.3f);
    ASSERT_EQ(quiet.floats.size(), in.floats.size());
    for (size_t i = 0; i < in.floats.size(); ++i) ASSERT_NEAR(quiet.floats[i], in.floats[i] * gain, 1e-6f) << i;

    // The heaviest program changes the sound; by number or by name alike.
    ASSERT_EQ(run({"--program", "5", input, path("dark5.wav")}).status, 0);
    // The lower-case name with an underscore has to select the same program as "Dark Ritual"
    // further down, and its samples must equal those of program 5 exactly.
    ASSERT_EQ(run({"--program", "dark_ritual", input, path("dark.wav")}).status, 0);
    const Sound dark = readSound(path("dark.wav"));
    EXPECT_EQ(readSound(path("dark5.wav")).floats, dark.floats);
    // Largest difference of any single sample. The input peaks at 0.5, so the limit of 0.1 asks
    // for a change of a fifth of that peak.
    double change = 0.0;
    for (size_t i = 0; i < in.floats.size(); ++i) change = std::max(change, double(std::abs(dark.floats[i] - in.floats[i])));
    EXPECT_GT(change, 0.1);

    // --set comes after the program: mix 0 leaves only the dry signal.
    ASSERT_EQ(run({"--program", "Dark Ritual", "--set", "mix=0", input, path("dry.wav")}).status, 0);
    // Compared without tolerance: the dry path must hand the samples through bit for bit. If the
    // program were applied after --set, its own mix would replace the 0 and this would fail.
    EXPECT_EQ(readSound(path("dry.wav")).floats, in.floats);

    // Listing needs no audio files. "Cutoff" and "dist on" must reach the rows named cutoff and
    // dist_on, so case and spaces do not matter in a name. Volume and mix are not set here, so
    // their rows show what the chosen program holds.
    const ToolRun listing = run({"--program", "Drum Crush", "--set", "Cutoff=2400", "--set", "dist on=0", "--list"});
    ASSERT_EQ(listing.status, 0) << listing.err;
    const std::string parameters = parameterSection(listing.out);
    for (const char* row : {"volume     Volume     dB    -24.0 .. 12.0  -3.0\n",
                            "cutoff     Cutoff     Hz    20 .. 18000    2400\n",
                            "dist_on    Dist On          Off .. On      Off\n",
                            "mix        Mix        %     0 .. 100       72\n"})
        EXPECT_TRUE(contains(parameters, row)) << row << "\n" << listing.out;
    EXPECT_TRUE(contains(listing.out, "  * 2  Drum Crush\n")) << listing.out;
    EXPECT_TRUE(contains(listing.out, "Gw7r (0x47773772), version 1001")) << listing.out;
}

TEST_F(RenderTool, BlockSizeDoesNotChangeTheResultAndTheTailIsAppended)
{
    const std::string input = floatInput();
    ASSERT_EQ(run({"--program", "Phat Bus", input, path("default.wav")}).status, 0);
    // 37 does not divide the 22050 frames: 595 full blocks leave a last one of 35, so a short
    // final block is exercised as well.
    ASSERT_EQ(run({"--program", "Phat Bus", "--block", "37", input, path("small.wav")}).status, 0);
    ASSERT_EQ(run({"--program", "Phat Bus", "--block", "8192", "--tail", "0.25", input, path("tail.wav")}).status, 0);
    const Sound reference = readSound(path("default.wav"));
    EXPECT_EQ(readSound(path("small.wav")).floats, reference.floats);

    const Sound tail = readSound(path("tail.wav"));
    // A tail of 0.25 s at 44100 Hz adds 11025 frames.
    ASSERT_EQ(tail.info.frames, 22050 + 11025);
    // This form of std::equal takes no end for the second range, so it relies on the fatal length
    // check above. The tail may only add frames and must leave the earlier ones untouched.
    EXPECT_TRUE(std::equal(reference.floats.begin(), reference.floats.end(), tail.floats.begin()));
    // The compressor's make-up gain rings on in the low shelf: not silence.
    float ringing = 0.0f;
    // Samples are interleaved, so the reference's sample count is the index of the first tail
    // sample.
    for (size_t i = reference.floats.size(); i < tail.floats.size(); ++i)
        ringing = std::max(ringing, std::abs(tail.floats[i]));
    EXPECT_GT(ringing, 0.0f);
}

TEST_F(RenderTool, PresetSavedAndLoadedRestoresEveryParameter)
{
    const std::string input = floatInput();
    // Shared by the run that saves the preset and the run that renders directly, so both start
    // from the same settings.
    const std::vector<std::string> settings{"--program", "Phat Bus", "--set", "res=33", "--set", "volume=-7.5",
                                            "--set", "phat=0"};
    std::vector<std::string> save = settings;
    save.insert(save.end(), {"--save-preset", path("mine.fxp"), "--list"});
    const ToolRun saved = run(save);
    ASSERT_EQ(saved.status, 0) << saved.err;

    const std::string bytes = fileText(path("mine.fxp"));
    // Must be fatal: substr throws when its start lies past the end, and the last one below starts
    // at 60.
    ASSERT_GT(bytes.size(), 60u);
    EXPECT_EQ(bytes.substr(0, 4), "CcnK");
    EXPECT_EQ(bytes.substr(8, 4), "FPCh");
    EXPECT_EQ(bytes.substr(16, 4), "Gw7r");
    // The explicit length of 9 keeps the terminating zero in the comparison; without it the string
    // would end after 8 characters.
    EXPECT_EQ(bytes.substr(28, 9), std::string("Phat Bus\0", 9));
    // The chunk starts at 60, after the 56-byte header and its 4-byte size.
    EXPECT_EQ(bytes.substr(60, 4), "KEZP");
    const render::ProgramFile program =
        render::decodeProgramFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(program.pluginVersion, 1001);
    EXPECT_EQ(program.numParams, 12);

    const ToolRun fresh = run({"--list"});
    const ToolRun loaded = run({"--load-preset", path("mine.fxp"), "--list"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(parameterSection(loaded.out), parameterSection(saved.out));
    // Guards the check above, which would also pass if the settings had no effect or if both
    // sections were empty.
    EXPECT_NE(parameterSection(fresh.out), parameterSection(saved.out));

    std::vector<std::string> direct = settings;
    direct.insert(direct.end(), {input, path("direct.wav")});
    ASSERT_EQ(run(direct).status, 0);
    ASSERT_EQ(run({"--load-preset", path("mine.fxp"), input, path("preset.wav")}).status, 0);
    // The listing shows rounded numbers, so a small loss in a restored value could go unseen
    // there. Identical samples rule out any loss that reaches the sound.
    EXPECT_EQ(readSound(path("preset.wav")).floats, readSound(path("direct.wav")).floats);
}

TEST_F(RenderTool, HostCallsComeInTheOrderOfARealHost)
{
    ASSERT_TRUE(writeFloats(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1,
                            std::vector<float>(1000, 0.25f)));
    // runProgram passes this process's environment on to the child, which is how the probe learns
    // where to log. The variable is removed right after the run so that later tests in the same
    // process do not inherit it.
    setenv("GRUMWELL_PROBE_LOG", logs.path("probe.log").c_str(), 1);
    const ToolRun result = run({"--plugin", kProbe, "--block", "256", path("in.wav"), path("out.wav")});
    unsetenv("GRUMWELL_PROBE_LOG");
    ASSERT_EQ(result.status, 0) << result.err;
    // The whole log is compared, so an extra, missing or reordered call fails. The 1000 frames
    // split into three blocks of 256 and one of 232.
    EXPECT_EQ(fileText(logs.path("probe.log")),
              "version 2400\nopen 0\nrate 48000\nblock 256\nmains 1\nstart 0\n"
              "process 256\nprocess 256\nprocess 256\nprocess 232\n"
              "stop 0\nmains 0\nclose 0\n");

    // The probe writes the host's time info into its outputs.
    const Sound out = readSound(path("out.wav"));
    ASSERT_EQ(out.info.frames, 1000);
    // The left output holds the position at which the frame's block starts, and the right one the
    // sample rate. Integer division rounds down to the block: frame 300 expects 256 and frame 999
    // expects 768. Floats hold these whole numbers exactly, so no tolerance is needed.
    for (int64_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(out.floats[static_cast<size_t>(2 * i)], float(i / 256 * 256)) << i;
        ASSERT_EQ(out.floats[static_cast<size_t>(2 * i + 1)], 48000.0f) << i;
    }
}

TEST_F(RenderTool, FailuresSayWhyAndLeaveNoOutput)
{
    ASSERT_TRUE(writeInts(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                          sineInts(4410, 2, 16, 0.5, 440.0, 44100)));
    ASSERT_TRUE(writeInts(path("in.au"), SF_FORMAT_AU | SF_FORMAT_PCM_16, 44100, 2,
                          sineInts(441, 2, 16, 0.5, 440.0, 44100)));
    ASSERT_TRUE(writeInts(path("three.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3,
                          sineInts(441, 3, 16, 0.5, 440.0, 44100)));
    { std::ofstream(path("notes.txt")) << "not audio at all\n"; }
    { std::ofstream(path("garbage.so")) << "not a library\n"; }
    render::ProgramFile other;
    other.pluginId = 0x4f746872;  // "Othr"
    other.chunk = {1, 2, 3};
    // The encoding is 56 + 4 + 3 = 67 bytes long. Writing 67 gives a valid preset for another
    // plug-in, while 50 ends inside the header.
    const std::vector<uint8_t> otherBytes = render::encodeProgramFile(other);
    { std::ofstream(path("other.fxp"), std::ios::binary).write(reinterpret_cast<const char*>(otherBytes.data()), 67); }
    { std::ofstream(path("cut.fxp"), std::ios::binary).write(reinterpret_cast<const char*>(otherBytes.data()), 50); }
    // Taken after the last input is made, so any name that appears later was left by the tool.
    const std::vector<std::string> present = folder.names();
    const std::string input = path("in.wav");
    const std::string output = path("out.wav");

    struct Case {
        std::vector<std::string> arguments;
        int status;
        // Each of these must occur somewhere in stderr.
        std::vector<std::string> messages;
    };
    // Status 1 stands for a run that failed, 2 for a command line without an output file.
    // "./in.wav" names the input in a different spelling, so comparing the two path strings would
    // not notice that they are the same file.
    const Case cases[] = {
        {{path("missing.wav"), output}, 1, {"cannot open input", "No such file or directory"}},
        {{path("notes.txt"), output}, 1, {"unsupported input format", "notes.txt"}},
        {{path("in.au"), output}, 1, {"unsupported input format", "AU"}},
        {{path("three.wav"), output}, 1, {"3 channels"}},
        {{"--plugin", path("nothing.so"), input, output}, 1, {"cannot load plug-in library", "No such file"}},
        {{"--plugin", path("garbage.so"), input, output}, 1, {"cannot load plug-in library", "garbage.so:"}},
        {{"--plugin", kNoEntry, input, output}, 1, {"neither VSTPluginMain nor main"}},
        {{"--plugin", kRefusing, input, output}, 1, {"refused to start"}},
        {{"--plugin", kMute, input, output}, 1, {"no audio processing call"}},
        {{"--program", "Nope", input, output}, 1, {"unknown program 'Nope'", "5 'Dark Ritual'"}},
        {{"--set", "wobble=1", input, output}, 1, {"unknown parameter 'wobble'", "dist_on"}},
        {{"--set", "cutoff=abc", input, output}, 1, {"rejected the value 'abc' for cutoff"}},
        {{"--load-preset", path("other.fxp"), input, output}, 1, {"plug-in with id 'Othr'", "Grumwell (id 'Gw7r')"}},
        {{"--load-preset", path("cut.fxp"), input, output}, 1, {"truncated"}},
        {{"--bits", "float", input, path("out.flac")}, 1, {"cannot write FLAC, 32-bit float"}},
        {{input, path("no/such/folder/out.wav")}, 1, {"cannot create a file in the folder"}},
        {{input, path("./in.wav")}, 1, {"is the input file"}},
        {{input}, 2, {"an output file is needed"}},
    };
    // Kept to show at the end that no case wrote over the input, above all the one that names it
    // as its output.
    const std::string original = fileText(input);
    for (const Case& c : cases) {
        const ToolRun result = run(c.arguments);
        // Labels the case in messages: the option's value when there are more than two arguments,
        // such as "wobble=1", otherwise the first path.
        const std::string what = c.arguments[c.arguments.size() > 2 ? 1 : 0];
        EXPECT_EQ(result.status, c.status) << what << ": " << result.err;
        for (const std::string& message : c.messages)
            EXPECT_TRUE(contains(result.err, message)) << what << ": expected \"" << message << "\" in " << result.err;
        // Checked after each run so that the message points at the guilty case.
        EXPECT_EQ(folder.names().size(), present.size()) << what << " left a file behind";
    }
    const std::vector<std::string> after = folder.names();
    // Directory order is unspecified, so the names are compared as sets. This also catches a file
    // swapped for another, which leaves the count unchanged.
    EXPECT_EQ(std::set<std::string>(present.begin(), present.end()), std::set<std::string>(after.begin(), after.end()));
    EXPECT_EQ(fileText(input), original);
}

TEST_F(RenderTool, AFailedRenderKeepsThePreviousOutput)
{
    const std::string input = floatInput();
    { std::ofstream(path("out.wav")) << "previous result"; }
    // This plug-in makes the run fail, so the old text has to survive under the output name.
    const ToolRun result = run({"--plugin", kMute, input, path("out.wav")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(fileText(path("out.wav")), "previous result");
    // Only in.wav and out.wav may remain, with no temporary file beside them.
    EXPECT_EQ(folder.names().size(), 2u);
}

}  // namespace
