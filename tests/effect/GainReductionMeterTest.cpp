// The gain-reduction meter against a plain reading of the compressor's gain,
// frame by frame, over the same host blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BlockHandOff.h"
#include "Grumwell.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kLargestBlock = 256;
constexpr int32_t kFrames = 24 * kLargestBlock;

// Runs `frames` frames of a 220 Hz tone of amplitude `level`, from `offset`,
// through the effect as one host block.
void runTone(Grumwell& effect, float level, int32_t offset, int32_t frames)
{
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        const float phase = 2.0f * 3.1415927f * 220.0f * static_cast<float>(offset + i) / static_cast<float>(kRate);
        left[static_cast<size_t>(i)] = level * std::sin(phase);
        right[static_cast<size_t>(i)] = -0.5f * left[static_cast<size_t>(i)];
    }
    float* channels[2] = {left.data(), right.data()};
    kez::ProcessBlock block;
    block.inputs = channels;
    block.outputs = channels;
    block.numSamples = frames;
    kez::runBlock(effect, block);
}

void start(Grumwell& effect, int32_t program)
{
    effect.setSampleRate(kRate);
    effect.setMaxBlockSize(kLargestBlock);
    effect.setProgram(program);
    effect.activate();
}

// Decibels below the make-up gain, 0 for none.
double reductionDb(const Grumwell& effect)
{
    const Compressor& comp = effect.stages.compressor;
    return std::max(0.0, -20.0 * std::log10(double(comp.state.gain) / double(comp.makeup)));
}

struct Case {
    int32_t program;
    float level;
    bool compressorOn;
    // Blocks of 256 begin where the compressor takes a new target; blocks
    // of 37 begin anywhere in its ramps.
    int32_t block;
};

TEST(GainReductionMeter, IsTheLargestReductionOfTheCompressorInEachHostBlock)
{
    std::vector<Case> cases;
    for (int32_t program = 0; program < grumwell::kNumPrograms; ++program)
        for (float level : {0.01f, 0.1f, 0.5f, 0.95f})
            for (int32_t block : {kLargestBlock, 37}) cases.push_back({program, level, true, block});
    for (float level : {0.1f, 0.95f}) cases.push_back({5, level, false, kLargestBlock});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << grumwell::kPrograms[c.program].name << ", level " << c.level
                                        << ", blocks of " << c.block << (c.compressorOn ? "" : ", compressor off"));
        // The metered effect runs whole host blocks; its twin runs the same
        // frames one at a time, where the compressor's gain can be read after
        // each of them.
        Grumwell metered, twin;
        start(metered, c.program);
        start(twin, c.program);
        if (!c.compressorOn) {
            metered.setPlain(Grumwell::kCompOn, 0.0f);
            twin.setPlain(Grumwell::kCompOn, 0.0f);
        }
        double largest = 0.0;
        const int32_t blocks = kFrames / c.block;
        for (int32_t b = 0; b < blocks; ++b) {
            // Silence after two thirds lets the reduction fall back.
            const float level = b < 2 * blocks / 3 ? c.level : 0.0f;
            runTone(metered, level, b * c.block, c.block);
            metered.publishMeters();

            double expected = 0.0;
            for (int32_t i = 0; i < c.block; ++i) {
                runTone(twin, level, b * c.block + i, 1);
                if (c.compressorOn) expected = std::max(expected, reductionDb(twin));
            }
            twin.publishMeters();
            largest = std::max(largest, expected);

            const float reading = metered.meterValue(Grumwell::kGainReductionMeter);
            ASSERT_NEAR(reading, expected, 0.01) << "block " << b;
            EXPECT_FALSE(std::signbit(reading)) << "block " << b;
        }
        // Once the compressor has let go, nothing is left over from the
        // rounding of its ramps.
        for (int32_t b = 0; b < 48000 / c.block; ++b) runTone(metered, 0.0f, 0, c.block);
        metered.publishMeters();
        runTone(metered, 0.0f, 0, c.block);
        metered.publishMeters();
        EXPECT_EQ(metered.meterValue(Grumwell::kGainReductionMeter), 0.0f);

        // "Clean" leaves the amount at 0, where the compressor is skipped.
        if (!c.compressorOn || c.program == 0) {
            EXPECT_EQ(largest, 0.0);
        } else if (c.level >= 0.5f) {
            EXPECT_GT(largest, 1.0);
        }
    }
}

TEST(GainReductionMeter, DescribesItselfAndReadsZeroBeforeAnyBlock)
{
    Grumwell effect;
    ASSERT_EQ(effect.numMeters(), 1);
    const kez::Meter& meter = effect.meter(Grumwell::kGainReductionMeter);
    EXPECT_EQ(meter.id, "gain_reduction");
    EXPECT_EQ(meter.unit, "dB");
    EXPECT_EQ(meter.minValue, 0.0f);
    EXPECT_EQ(meter.maxValue, 60.0f);
    EXPECT_EQ(effect.meterValue(Grumwell::kGainReductionMeter), 0.0f);
}

}  // namespace
