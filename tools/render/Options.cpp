/*
 * Turns the argument list into an Options record in one pass, then checks that the file names and
 * actions make sense together. Within the loop two small lambdas fetch an option's value or set a
 * flag, and the parse helpers check the text of numbers and settings. Anything unacceptable leaves
 * by UsageError, so a returned record has passed the checks, except that a help request skips
 * those on file names. Repeating an option replaces its earlier value, while each --set is
 * appended and keeps its place in the order.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace render {

namespace {

constexpr int32_t kMaxBlockSize = 65536;
constexpr double kMaxTailSeconds = 3600.0;

int32_t parseBlockSize(const std::string& text)
{
    char* end = nullptr;
    // strtol reports overflow only through errno and does not reset it on success, so an old error
    // would look like a new one.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "512x" leaves end at the x and is refused. The range is tested while the value is still a
    // long, which makes the later cast to 32 bits lossless.
    if (text.empty() || *end != '\0' || errno != 0 || value < 1 || value > kMaxBlockSize)
        throw UsageError("--block needs a whole number of frames from 1 to " + std::to_string(kMaxBlockSize) +
                         ", not '" + text + "'");
    return static_cast<int32_t>(value);
}

double parseTail(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan". A NaN would pass both range comparisons, as each is false
    // for it, so finiteness is tested separately.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > kMaxTailSeconds)
        throw UsageError("--tail needs seconds from 0 to 3600, not '" + text + "'");
    return value;
}

ParameterSetting parseSetting(const std::string& text)
{
    // Splits at the first equals sign, so the value may contain more of them: "a=b=c" sets a to
    // "b=c". An empty side is refused.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw UsageError("--set needs ID=VALUE, for example --set cutoff=2400, not '" + text + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // A lone "-" and an empty argument count as file names. Option values don't reach this
        // test, because value() has already stepped past them, so a value may begin with a dash.
        if (onlyFiles || argument.size() < 2 || argument[0] != '-') {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyFiles = true;
            continue;
        }
        // Both "--name value" and "--name=value".
        std::optional<std::string> attached;
        // Only long options are split: "--set=cutoff=2400" gives the name "--set" and the value
        // "cutoff=2400", while "-q=1" stays whole and ends as an unknown option. The loop works on
        // a copy, so the caller's argument is not shortened.
        if (const size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            attached = argument.substr(equals + 1);
            argument.resize(equals);
        }
        // Advances the loop's own index when it takes the next argument, so it must be called just
        // once per option. An attached value is used even when it is empty.
        auto value = [&]() -> std::string {
            if (attached) return *attached;
            if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        auto flag = [&](bool& target) {
            if (attached) throw UsageError(argument + " takes no value");
            target = true;
        };

        if (argument == "--plugin") options.pluginPath = value();
        else if (argument == "--program") options.program = value();
        else if (argument == "--set") options.settings.push_back(parseSetting(value()));
        else if (argument == "--block") options.blockSize = parseBlockSize(value());
        else if (argument == "--tail") options.tailSeconds = parseTail(value());
        else if (argument == "--load-preset") options.loadPreset = value();
        else if (argument == "--save-preset") options.savePreset = value();
        else if (argument == "--format") {
            const std::string name = value();
            // An unknown name leaves the optional empty, which is what the next line tests. An
            // unset container after parsing therefore means that no --format was given.
            options.container = containerFromName(name);
            if (!options.container) throw UsageError("--format takes wav, aiff or flac, not '" + name + "'");
        } else if (argument == "--bits") {
            const std::string name = value();
            options.encoding = encodingFromName(name);
            if (!options.encoding) throw UsageError("--bits takes 8, 16, 24, 32, float or double, not '" + name + "'");
        } else if (argument == "--list") flag(options.list);
        else if (argument == "--list-programs") flag(options.listPrograms);
        else if (argument == "--quiet" || argument == "-q") flag(options.quiet);
        else if (argument == "--help" || argument == "-h") flag(options.help);
        else throw UsageError("unknown option " + argument);
    }
    // Help needs no file names, so it returns before they are checked. An invalid option anywhere
    // on the line has already thrown by then.
    if (options.help) return options;

    if (files.size() > 2) throw UsageError("too many file names: '" + files[2] + "'");
    // Holds even beside --list or --save-preset: those work with no files or with both, but not
    // with an input alone.
    if (files.size() == 1) throw UsageError("an output file is needed after the input " + files[0]);
    if (files.size() == 2) {
        options.inputPath = files[0];
        options.outputPath = files[1];
        if (options.inputPath == options.outputPath) throw UsageError("the output would overwrite the input");
    } else if (!options.list && !options.listPrograms && options.savePreset.empty()) {
        throw UsageError("nothing to do: give an input and an output file, --list or --save-preset");
    }
    // An explicit --format wins; the output's extension only fills the gap.
    if (!options.container && !options.outputPath.empty()) options.container = containerFromPath(options.outputPath);
    return options;
}

std::string usage()
{
    // This text repeats facts kept elsewhere: the option names and accepted values in
    // parseOptions, the limits of its helpers, and the default block size in Options. Change them
    // together.
    return R"(Usage: grumwell-render [options] INPUT OUTPUT
       grumwell-render [options] --list | --list-programs | --save-preset FILE

Renders an audio file through a VST 2.4 effect plug-in, by default the
Grumwell library next to this program.

  --plugin PATH          another Linux VST 2.4 effect library
  --program NAME|NUMBER  select a program (numbers count from 0)
  --set ID=VALUE         set a parameter by id or name, VALUE in its unit
                         (e.g. --set cutoff=2400 --set volume=-6); repeatable
  --load-preset FILE     restore a VST program file (.fxp) first
  --save-preset FILE     save the resulting settings as a .fxp
  --block N              frames per processing call (default 512)
  --tail SECONDS         silence fed after the input (default: the
                         plug-in's reported tail, else 0)
  --format wav|aiff|flac output container (default: from the output's
                         extension, else the input's)
  --bits 8|16|24|32|float|double
                         output samples (default: the input's)
  --list                 show the plug-in, its parameters and programs
  --list-programs        print "NUMBER<TAB>NAME" per program
  -q, --quiet            no progress bar and no summary
  -h, --help             this text

The preset is applied first, then the program, then each --set in order.
WAV, AIFF and FLAC with 8/16/24/32-bit integer or float samples are read;
a mono input feeds the plug-in's first input and the output is stereo.
)";
}

}  // namespace render
