/*
 * Feeds argument lists to parseOptions and checks the resulting Options or the UsageError. Nothing
 * is opened, so the file names need not exist. Accepted lines cover both ways of giving a value,
 * the output format and runs without audio files; refused ones are checked for a message that
 * names the mistake.
 */
#include "Options.h"

#include <gtest/gtest.h>

namespace render {
namespace {

TEST(Options, RenderWithEverySetting)
{
    // Mixes "--option value" with "--option=value". In "--set=volume=-6" the first equals sign
    // ends the option and the second splits the setting.
    const Options options = parseOptions({"--plugin", "x.so", "--program=Dark Ritual", "--set", "cutoff=2400",
                                          "--set=volume=-6", "--block", "64", "--tail", "1.5", "--bits", "24",
                                          "--load-preset", "a.fxp", "--save-preset", "b.fxp", "in.wav", "out.flac"});
    EXPECT_EQ(options.pluginPath, "x.so");
    EXPECT_EQ(options.program, "Dark Ritual");
    ASSERT_EQ(options.settings.size(), 2u);
    EXPECT_EQ(options.settings[0].parameter, "cutoff");
    // Values stay text at this stage.
    EXPECT_EQ(options.settings[0].value, "2400");
    EXPECT_EQ(options.settings[1].parameter, "volume");
    EXPECT_EQ(options.settings[1].value, "-6");
    EXPECT_EQ(options.blockSize, 64);
    EXPECT_EQ(options.tailSeconds, 1.5);
    EXPECT_EQ(options.encoding, Encoding::Int24);
    EXPECT_EQ(options.loadPreset, "a.fxp");
    EXPECT_EQ(options.savePreset, "b.fxp");
    EXPECT_EQ(options.inputPath, "in.wav");
    EXPECT_EQ(options.outputPath, "out.flac");
    EXPECT_EQ(options.container, Container::Flac);  // from the extension
}

TEST(Options, ExplicitFormatWinsOverTheExtension)
{
    EXPECT_EQ(parseOptions({"--format", "aiff", "in.wav", "out.wav"}).container, Container::Aiff);
    // An unknown extension is no error here; the container is just left open, and outputFormat
    // then keeps the input's.
    EXPECT_FALSE(parseOptions({"in.wav", "out.raw"}).container);
}

TEST(Options, ListingAndSavingNeedNoFiles)
{
    EXPECT_TRUE(parseOptions({"--list"}).list);
    EXPECT_TRUE(parseOptions({"--list-programs"}).listPrograms);
    EXPECT_EQ(parseOptions({"--program", "2", "--save-preset", "p.fxp"}).savePreset, "p.fxp");
    // After "--" a leading dash no longer marks an option.
    EXPECT_EQ(parseOptions({"--", "-in.wav", "-out.wav"}).inputPath, "-in.wav");
}

TEST(Options, MistakesAreRefusedWithTheReason)
{
    struct Case {
        std::vector<std::string> arguments;
        // A fragment that the error text must contain, so the full wording can change freely.
        const char* message;
    };
    // Numbers must be used up completely, so "12x" fails, and 99999999999 does not fit 32 bits.
    // "nan" needs its own case because it is not less than zero and would slip past a plain sign
    // check.
    const Case cases[] = {
        {{}, "nothing to do"},
        {{"in.wav"}, "an output file is needed"},
        {{"a.wav", "b.wav", "c.wav"}, "too many"},
        {{"a.wav", "a.wav"}, "overwrite the input"},
        {{"--set", "cutoff", "a.wav", "b.wav"}, "ID=VALUE"},
        {{"--set", "=3", "a.wav", "b.wav"}, "ID=VALUE"},
        {{"--set", "cutoff=", "a.wav", "b.wav"}, "ID=VALUE"},
        {{"--block", "0", "a.wav", "b.wav"}, "--block"},
        {{"--block", "12x", "a.wav", "b.wav"}, "--block"},
        {{"--block", "99999999999", "a.wav", "b.wav"}, "--block"},
        {{"--tail", "-1", "a.wav", "b.wav"}, "--tail"},
        {{"--tail", "nan", "a.wav", "b.wav"}, "--tail"},
        {{"--bits", "12", "a.wav", "b.wav"}, "--bits"},
        {{"--format", "mp3", "a.wav", "b.wav"}, "--format"},
        {{"--wobble", "a.wav", "b.wav"}, "unknown option --wobble"},
        {{"--list=yes"}, "takes no value"},
        {{"a.wav", "b.wav", "--program"}, "--program needs a value"},
    };
    for (const Case& c : cases) {
        try {
            parseOptions(c.arguments);
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace render
