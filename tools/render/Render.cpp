/*
 * Pulls audio from the reader block by block, spreads it over the plug-in's channels, runs the
 * plug-in and hands its output to the writer as stereo. Files hold interleaved samples while the
 * plug-in takes one buffer per channel, so each pass converts in both directions. Once the reader
 * runs short, the loop goes on with silence until the tail is used up. Starting and stopping the
 * plug-in and committing the writer are left to the caller.
 */
#include "Render.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace render {

namespace {

constexpr int32_t kOutputChannels = 2;

// One buffer per plug-in channel and the table of pointers the plug-in takes.
struct ChannelBuffers {
    // At least one channel is allocated, so pointers[0] exists even when the plug-in reports no
    // channels.
    ChannelBuffers(int32_t channels, int32_t frames)
        : storage(static_cast<size_t>(std::max(channels, 1)), std::vector<float>(static_cast<size_t>(frames)))
    {
        for (auto& channel : storage) pointers.push_back(channel.data());
    }
    // Must not be resized once built, since the pointers lead into these vectors.
    std::vector<std::vector<float>> storage;
    std::vector<float*> pointers;
};

}  // namespace

RenderReport renderAudio(PluginHost& plugin, AudioReader& reader, AudioWriter& writer, int32_t blockSize,
                         int64_t tailFrames, const ProgressFn& progress)
{
    const auto started = std::chrono::steady_clock::now();
    const AudioInfo& info = reader.info();
    const int32_t fileChannels = info.channels;
    const int32_t fedChannels = std::min(fileChannels, plugin.numInputs());
    ChannelBuffers inputs(plugin.numInputs(), blockSize);
    ChannelBuffers outputs(plugin.numOutputs(), blockSize);
    std::vector<float> fromFile(static_cast<size_t>(blockSize * fileChannels));
    std::vector<float> toFile(static_cast<size_t>(blockSize * kOutputChannels));

    RenderReport report;
    report.sampleRate = info.sampleRate;
    const int64_t total = info.frames + tailFrames;
    int64_t tailLeft = tailFrames;
    bool inputEnded = false;

    for (;;) {
        int64_t frames = 0;
        if (!inputEnded) {
            frames = reader.read(fromFile.data(), blockSize);
            report.input.add(fromFile.data(), frames * fileChannels);
            report.inputFrames += frames;
            // A file that ends exactly on a block boundary is noticed one pass later, when the
            // read gives 0 frames.
            inputEnded = frames < blockSize;
        }
        for (int32_t channel = 0; channel < plugin.numInputs(); ++channel) {
            float* in = inputs.pointers[static_cast<size_t>(channel)];
            for (int64_t i = 0; i < frames; ++i)
                in[i] = channel < fedChannels ? fromFile[static_cast<size_t>(i * fileChannels + channel)] : 0.0f;
            std::fill(in + frames, in + blockSize, 0.0f);
        }
        // The silent tail continues a short last block, so the plug-in sees
        // full blocks to the end.
        if (inputEnded && frames < blockSize) {
            // With 1000 frames, blocks of 512 and a tail of 100, the second read gives 488 and
            // takes 24 from the tail; the third block is the remaining 76. The input buffers
            // already hold zeros there.
            const int64_t extra = std::min<int64_t>(blockSize - frames, tailLeft);
            frames += extra;
            tailLeft -= extra;
        }
        if (frames == 0) break;

        plugin.process(inputs.pointers.data(), outputs.pointers.data(), static_cast<int32_t>(frames));

        const float* left = outputs.pointers[0];
        const float* right = plugin.numOutputs() > 1 ? outputs.pointers[1] : left;
        for (int64_t i = 0; i < frames; ++i) {
            toFile[static_cast<size_t>(2 * i)] = left[i];
            toFile[static_cast<size_t>(2 * i + 1)] = right[i];
        }
        writer.write(toFile.data(), frames);
        report.output.add(toFile.data(), frames * kOutputChannels);
        report.outputFrames += frames;
        // The total grows with the output if the file yields more frames than its info announced,
        // so done never exceeds it.
        if (progress) progress(report.outputFrames, std::max(total, report.outputFrames));
    }
    report.clippedSamples = writer.clippedSamples();
    report.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

}  // namespace render
