// grumwell-render: renders an audio file through a VST 2.4 effect plug-in.
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "Listing.h"
#include "Options.h"
#include "PluginHost.h"
#include "PluginSetup.h"
#include "Progress.h"
#include "Render.h"

using namespace render;

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
// Must stay at two, because renderAudio hands the writer two samples per frame.
constexpr int32_t kOutputChannels = 2;

std::string executableFolder()
{
    char path[PATH_MAX];
    // readlink adds no NUL, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    std::string folder(path, static_cast<size_t>(length));
    return folder.substr(0, folder.rfind('/'));
}

// Beside the program in a build tree, or in lib/vst of the prefix it was
// installed to.
std::string defaultPlugin()
{
    const std::string folder = executableFolder();
    // A program in /usr/local/bin looks there first, then in /usr/local/bin/../lib/vst.
    const std::string candidates[] = {folder + "/Grumwell.so", folder + "/../lib/vst/Grumwell.so"};
    for (const std::string& candidate : candidates)
        if (access(candidate.c_str(), F_OK) == 0) return candidate;
    // With neither file present the path beside the program is returned all the same, and loading
    // it is left to report the failure.
    return candidates[0];
}

std::string decibels(double db)
{
    // Silence has no finite level in decibels, so it gets a fixed text.
    if (std::isinf(db)) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", db);
    return text;
}

std::string summary(const RenderReport& report)
{
    // 96000 frames at 48000 Hz are 2 s of audio; rendered in 0.5 s, that is 4.0x real time. A time
    // too short to measure gives an infinite speed instead of a division by zero.
    const double seconds = double(report.outputFrames) / report.sampleRate;
    const double speed = report.elapsedSeconds > 0.0 ? seconds / report.elapsedSeconds : INFINITY;
    char head[160];
    std::snprintf(head, sizeof head, "%lld frames, %.3f s of audio at %d Hz in %.3f s (%.1fx real time)",
                  static_cast<long long>(report.outputFrames), seconds, report.sampleRate, report.elapsedSeconds,
                  speed);
    std::string line = std::string(head) + "; in: peak " + decibels(report.input.peakDb()) + " dBFS, RMS " +
                       decibels(report.input.rmsDb()) + " dBFS; out: peak " + decibels(report.output.peakDb()) +
                       " dBFS, RMS " + decibels(report.output.rmsDb()) + " dBFS";
    if (report.clippedSamples > 0) line += "; " + std::to_string(report.clippedSamples) + " samples clipped";
    return line;
}

// Carries out one parsed command line and reports failures by throwing. Listing and preset saving
// work without an input file; rendering follows only when there is one.
int run(const Options& options)
{
    const std::string pluginPath = options.pluginPath.empty() ? defaultPlugin() : options.pluginPath;

    // The input is checked before the plug-in is loaded: a typo in a file
    // name should not wait for a plug-in to start.
    std::unique_ptr<AudioReader> reader;
    AudioFormat format;
    if (!options.inputPath.empty()) {
        reader = std::make_unique<AudioReader>(options.inputPath);
        // Comparing the files themselves also catches links and different spellings of one path.
        // An output that does not exist yet passes.
        if (sameFile(options.inputPath, options.outputPath))
            throw FileError(options.outputPath + " is the input file; it is never overwritten");
        format = outputFormat(reader->info().format, options.container, options.encoding);
    }

    PluginHost plugin(pluginPath);
    if (plugin.numOutputs() < 1) throw HostError(plugin.effectName() + " has no audio outputs");
    const std::vector<ParameterName> names = readParameterNames(plugin);
    // The order matters: single settings come last so that they act on top of the preset or
    // program, and the listings and the saved preset below show the result of all three.
    if (!options.loadPreset.empty()) loadPreset(plugin, options.loadPreset);
    if (options.program) selectProgram(plugin, *options.program);
    for (const ParameterSetting& setting : options.settings) applySetting(plugin, names, setting);

    if (options.list) std::fputs(describePlugin(plugin, pluginPath, names).c_str(), stdout);
    if (options.listPrograms) std::fputs(listPrograms(plugin).c_str(), stdout);
    if (!options.savePreset.empty()) savePreset(plugin, options.savePreset);
    if (!reader) return 0;

    const AudioInfo& info = reader->info();
    // An explicit tail wins over the plug-in's own, even if it is zero. 1.5 s at 44100 Hz makes
    // 66150 frames.
    const int64_t tailFrames = options.tailSeconds ? std::llround(*options.tailSeconds * info.sampleRate)
                                                   : plugin.tailSamples();
    // Opened before the plug-in starts, so an output that cannot be created fails early. Until
    // commit() below, an exception leaves the destination as it was.
    AudioWriter writer(options.outputPath, format, info.sampleRate, kOutputChannels);
    plugin.start(info.sampleRate, options.blockSize);
    RenderReport report;
    {
        // The inner scope ends the progress bar before the summary is printed; its destructor
        // clears the line, also when the render throws.
        Progress progress(!options.quiet);
        report = renderAudio(plugin, *reader, writer, options.blockSize, tailFrames,
                             [&](int64_t done, int64_t total) { progress.update(done, total); });
    }
    plugin.stop();
    writer.commit();
    if (!options.quiet) std::printf("grumwell-render: %s\n", summary(report).c_str());
    return 0;
}

}  // namespace

// Mistakes on the command line exit with 2 and a hint at --help, failures while running with 1, so
// scripts can tell them apart.
int main(int argc, char** argv)
{
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "grumwell-render: %s\nTry 'grumwell-render --help'.\n", error.what());
        return kBadUsage;
    }
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    try {
        // By the time the error is printed, run() has been unwound, so the bar is gone and an
        // unfinished output has been removed.
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "grumwell-render: error: %s\n", error.what());
        return kFailed;
    }
}
