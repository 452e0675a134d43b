// Cost of changes stamped inside host blocks: a cutoff ramp with a point
// every 1, 16 or 64 frames (0: none) through the timed hand-off, the path
// VST 3 and CLAP blocks take, in 512-frame blocks at 48 kHz with every stage
// of "Dark Ritual" working.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Grumwell.h"
#include "PluginFactory.h"
#include "TestNoise.h"
#include "TimedBlock.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kDarkRitual = 5;

// The same block's points every time, read as a host's list.
struct RampPoints {
    std::vector<kez::TimedChange> points;
    size_t given = 0;
    bool next(kez::TimedChange& change)
    {
        if (given == points.size()) return false;
        change = points[given++];
        return true;
    }
};

// Up and down through most of the cutoff's range, so that every point
// moves the filter.
RampPoints cutoffRamp(int32_t step)
{
    RampPoints ramp;
    if (step < 1) return ramp;
    for (int32_t frame = 0, k = 0; frame < kBlock; frame += step, ++k) {
        const float phase = static_cast<float>(k % 64) / 64.0f;
        const float normalized = 0.2f + 0.6f * (phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase);
        ramp.points.push_back({static_cast<uint32_t>(frame), Grumwell::kCutoff, normalized, kez::ChangeKind::Normalized});
    }
    return ramp;
}

void BM_TimedChanges(benchmark::State& state)
{
    const auto step = static_cast<int32_t>(state.range(0));
    const std::unique_ptr<kez::Plugin> plugin(kez::createPlugin());
    plugin->setSampleRate(48000.0);
    plugin->setMaxBlockSize(kBlock);
    plugin->setProgram(kDarkRitual);
    plugin->activate();
    std::vector<float> left = benchNoise(kBlock, 1), right = benchNoise(kBlock, 2), outLeft(kBlock), outRight(kBlock);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    kez::ProcessBlock whole;
    whole.inputs = inputs;
    whole.outputs = outputs;
    whole.numSamples = kBlock;
    RampPoints ramp = cutoffRamp(step);
    for (auto _ : state) {
        ramp.given = 0;
        kez::runTimedBlock(*plugin, whole, ramp);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["points"] = static_cast<double>(ramp.points.size());
}
BENCHMARK(BM_TimedChanges)->Arg(0)->Arg(64)->Arg(16)->Arg(1);

}  // namespace
