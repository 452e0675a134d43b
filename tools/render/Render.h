// Streams an audio file through a started plug-in into an output file.
#pragma once

#include <cstdint>
#include <functional>

#include "AudioFile.h"
#include "Levels.h"
#include "PluginHost.h"

namespace render {

struct RenderReport {
    int64_t inputFrames = 0;
    int64_t outputFrames = 0;
    int32_t sampleRate = 0;
    double elapsedSeconds = 0.0;
    Levels input;
    Levels output;
    int64_t clippedSamples = 0;
};

// Called with frames done and frames in total, now and then.
using ProgressFn = std::function<void(int64_t done, int64_t total)>;

// The plug-in must be started with the reader's rate and a maximum block of
// at least `blockSize`. A mono input feeds the plug-in's first input; every
// other input gets silence. The writer takes two channels: the plug-in's
// first two outputs, or its only output twice.
RenderReport renderAudio(PluginHost& plugin, AudioReader& reader, AudioWriter& writer, int32_t blockSize,
                         int64_t tailFrames, const ProgressFn& progress);

}  // namespace render
