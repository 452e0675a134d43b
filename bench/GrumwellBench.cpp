// Cost of the audio path as a host sees it: processReplacing per stereo frame,
// and the parameter callbacks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Grumwell.h"
#include "PluginFactory.h"
#include "TestNoise.h"
#include "vst2/Vst2Adapter.h"

using namespace kez::vst;

namespace {

// Stands in for a program number. The programs used below are 0 to 5, so -1 cannot clash with one;
// configure() then sends no program change and clears the stage switches on whatever program a
// fresh instance starts with.
constexpr int kAllStagesOff = -1;

// Owns one open effect from construction to effClose. Pass it by reference, as the helpers do: a
// copy would send effClose for the same effect a second time.
struct Instance {
    AEffect* effect = openInstance(nullptr, kez::createPlugin);
    ~Instance() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, nullptr, opt);
    }
    void set(int32_t index, float normalized) { effect->setParameter(effect, index, normalized); }
};

// Rate, block size and program all go in before effMainsChanged with value 1 starts processing.
// The rate travels in the float argument, the block size and program in the integer value.
void configure(Instance& instance, int program, int32_t blockSize)
{
    instance.dispatch(effSetSampleRate, 0, 0, 48000.0f);
    instance.dispatch(effSetBlockSize, 0, blockSize);
    if (program == kAllStagesOff) {
        instance.set(Grumwell::kDistOn, 0.0f);
        instance.set(Grumwell::kFilterOn, 0.0f);
        instance.set(Grumwell::kCompOn, 0.0f);
    } else {
        instance.dispatch(effSetProgram, 0, program);
    }
    instance.dispatch(effMainsChanged, 0, 1);
}

// "Dark Ritual" with only some of its stages left on, to see what each
// stage costs and how the stages overlap when they run together.
enum class Only { Everything, Saturation, Filter, Compressor, CompressorPhat };

// Runs after configure(), so it overrides the switches the program has just set and leaves its
// other settings alone.
void keepOnly(Instance& instance, Only stages)
{
    if (stages == Only::Everything) return;
    instance.set(Grumwell::kDistOn, stages == Only::Saturation ? 1.0f : 0.0f);
    instance.set(Grumwell::kFilterOn, stages == Only::Filter ? 1.0f : 0.0f);
    // Phat works on the compressor's output, and Grumwell::process reaches it only while the
    // compressor is active, so CompressorPhat needs both switches on.
    const bool compressor = stages == Only::Compressor || stages == Only::CompressorPhat;
    instance.set(Grumwell::kCompOn, compressor ? 1.0f : 0.0f);
    instance.set(Grumwell::kPhat, stages == Only::CompressorPhat ? 1.0f : 0.0f);
}

void processBlocks(benchmark::State& state, int program, Only stages = Only::Everything)
{
    const auto blockSize = static_cast<int32_t>(state.range(0));
    Instance instance;
    configure(instance, program, blockSize);
    keepOnly(instance, stages);
    // Different seeds give the channels different noise. A seed must not be 0: xorshift never
    // leaves 0, and every sample would be -0.25.
    std::vector<float> left = benchNoise(static_cast<size_t>(blockSize), 1), right = benchNoise(static_cast<size_t>(blockSize), 2);
    std::vector<float> outLeft(left.size()), outRight(right.size());
    float* inputs[2] = {left.data(), right.data()};
    // Separate output buffers keep the input intact, so each iteration plays the same noise
    // instead of its own last result.
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (auto _ : state) {
        instance.effect->processReplacing(instance.effect, inputs, outputs, blockSize);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    // The rate divides by elapsed time and the inversion turns that over, giving nanoseconds per
    // frame. A million iterations of 256 frames count as 0.256; over 1.28 s that is 0.2, inverted
    // 5 ns.
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AllStagesOff(benchmark::State& state) { processBlocks(state, kAllStagesOff); }
// The number alone picks the program, the function name is just a label: if the programs are
// reordered, these must follow.
void BM_Clean(benchmark::State& state) { processBlocks(state, 0); }
void BM_Warmth(benchmark::State& state) { processBlocks(state, 1); }
void BM_DrumCrush(benchmark::State& state) { processBlocks(state, 2); }
void BM_PhatBus(benchmark::State& state) { processBlocks(state, 3); }
void BM_MechBite(benchmark::State& state) { processBlocks(state, 4); }
void BM_DarkRitual(benchmark::State& state) { processBlocks(state, 5); }

void BM_DarkRitualSaturationOnly(benchmark::State& state) { processBlocks(state, 5, Only::Saturation); }
void BM_DarkRitualFilterOnly(benchmark::State& state) { processBlocks(state, 5, Only::Filter); }
void BM_DarkRitualCompressorOnly(benchmark::State& state) { processBlocks(state, 5, Only::Compressor); }
void BM_DarkRitualCompressorPhatOnly(benchmark::State& state) { processBlocks(state, 5, Only::CompressorPhat); }

// One frame per call is what some hosts do: there the cost of a block is all.
#define BLOCK_SIZES ->Arg(1)->Arg(32)->Arg(256)->Arg(2048)
// The sizes reach different paths in Grumwell::process: 1 is under kShortBlock and goes frame by
// frame, 32 and 256 fit in one run of kRunLength, and 2048 takes eight runs.
BENCHMARK(BM_AllStagesOff) BLOCK_SIZES;
BENCHMARK(BM_Clean) BLOCK_SIZES;
BENCHMARK(BM_Warmth) BLOCK_SIZES;
BENCHMARK(BM_DrumCrush) BLOCK_SIZES;
BENCHMARK(BM_PhatBus) BLOCK_SIZES;
BENCHMARK(BM_MechBite) BLOCK_SIZES;
BENCHMARK(BM_DarkRitual) BLOCK_SIZES;
BENCHMARK(BM_DarkRitualSaturationOnly) BLOCK_SIZES;
BENCHMARK(BM_DarkRitualFilterOnly) BLOCK_SIZES;
BENCHMARK(BM_DarkRitualCompressorOnly) BLOCK_SIZES;
BENCHMARK(BM_DarkRitualCompressorPhatOnly) BLOCK_SIZES;

// No configure() and no processing here: the loop times the callback alone.
void BM_SetParameter(benchmark::State& state)
{
    Instance instance;
    float value = 0.0f;
    int32_t index = 0;
    for (auto _ : state) {
        instance.set(index, value);
        index = index == Grumwell::kNumParameters - 1 ? 0 : index + 1;
        // Consecutive calls carry different values, climbing by 0.01 and restarting at 0 once past
        // 0.99.
        value = value > 0.99f ? 0.0f : value + 0.01f;
    }
}
BENCHMARK(BM_SetParameter);

void BM_GetParameter(benchmark::State& state)
{
    Instance instance;
    int32_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(instance.effect->getParameter(instance.effect, index));
        index = index == Grumwell::kNumParameters - 1 ? 0 : index + 1;
    }
}
BENCHMARK(BM_GetParameter);

// An impulse decaying through every stage for `seconds` before measuring:
// with flush-to-zero the cost stays flat when the filter states reach the
// subnormal range; arg 1 = 0 runs the effect without the driver's switch.
void BM_DecayIntoSubnormals(benchmark::State& state)
{
    const auto seconds = static_cast<int>(state.range(0));
    const bool flushToZero = state.range(1) != 0;
    constexpr int32_t kBlock = 256;
    Instance instance;
    configure(instance, 5, kBlock);
    // Reaches the plug-in behind the effect, so that run() can call process() without going
    // through the adapter.
    auto* plugin = kez::vst::pluginOf(instance.effect);
    std::vector<float> left(kBlock, 0.0f), right(kBlock, 0.0f), outLeft(kBlock), outRight(kBlock);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    auto run = [&] {
        if (flushToZero) {
            instance.effect->processReplacing(instance.effect, inputs, outputs, kBlock);
        } else {
            kez::ProcessBlock block;
            block.inputs = inputs;
            block.outputs = outputs;
            block.numInputs = block.numOutputs = 2;
            block.numSamples = kBlock;
            plugin->process(block);
        }
    };
    left[0] = right[0] = 1.0f;
    run();
    // The buffers are replayed by every run(), so the impulse must be cleared or it would return
    // every 256 frames.
    left[0] = right[0] = 0.0f;
    // 48000 must match the rate set in configure(). Two seconds make 375 blocks; 0 makes none, and
    // timing starts right after the impulse.
    for (int i = 0; i < seconds * 48000 / kBlock; ++i) run();
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Every decay time is paired with both switch settings, eight runs in all.
BENCHMARK(BM_DecayIntoSubnormals)->ArgsProduct({{0, 2, 10, 60}, {1, 0}});

}  // namespace

BENCHMARK_MAIN();
