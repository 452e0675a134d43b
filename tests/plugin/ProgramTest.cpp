// Factory programs and the saved state, as a host selects, stores and restores them.
#include <cmath>
#include <cstring>

#include "TestHost.h"

namespace {

using namespace host;

struct FactoryProgram {
    const char* name;
    float plain[12];  // volume tube mech dist cutoff res filter amount phat comp mix master
};

const FactoryProgram kPrograms[6] = {
    {"Clean", {0, 0, 0, 1, 18000, 0, 0, 0, 0, 1, 100, 1}},
    {"Warmth", {0, 24, 0, 1, 12000, 0, 0, 15, 0, 1, 100, 1}},
    {"Drum Crush", {-3, 55, 42, 1, 7800, 20, 1, 48, 0, 1, 72, 1}},
    {"Phat Bus", {-3, 28, 8, 1, 11500, 8, 1, 62, 1, 1, 75, 1}},
    {"Mech Bite", {-5, 8, 70, 1, 6400, 18, 1, 25, 0, 1, 85, 1}},
    {"Dark Ritual", {-4, 62, 47, 1, 1800, 45, 1, 66, 1, 1, 78, 1}},
};

// The normalized value a plain value maps to, from the parameter's range.
double normalizedOf(int32_t index, double plain)
{
    switch (index) {
    case kVolume:
        return (plain + 24.0) / 36.0;
    case kCutoff:
        return std::log(plain / 20.0) / std::log(900.0);
    case kDistOn:
    case kFilterOn:
    case kPhat:
    case kCompOn:
    case kMasterOn:
        return plain;
    default:
        return plain / 100.0;
    }
}

TEST(Programs, NamesAreListedInOrder)
{
    Instance fx;
    for (int32_t p = 0; p < 6; ++p) {
        char name[32] = {};
        EXPECT_EQ(fx.dispatch(effGetProgramNameIndexed, p, 0, name), 1);
        EXPECT_STREQ(name, kPrograms[p].name);
    }
    char untouched[32] = "x";
    EXPECT_EQ(fx.dispatch(effGetProgramNameIndexed, 6, 0, untouched), 0);
    EXPECT_STREQ(untouched, "x");
    EXPECT_EQ(fx.dispatch(effGetProgram), 0);
    EXPECT_EQ(fx.text(effGetProgramName), "Clean");
}

TEST(Programs, SelectingAProgramSetsAllTwelveValues)
{
    Instance fx;
    for (int32_t p : {2, 5, 1, 3, 4, 0}) {
        SCOPED_TRACE(kPrograms[p].name);
        fx.dispatch(effSetProgram, 0, p);
        EXPECT_EQ(fx.dispatch(effGetProgram), p);
        EXPECT_EQ(fx.text(effGetProgramName), kPrograms[p].name);
        for (int32_t i = 0; i < 12; ++i)
            EXPECT_NEAR(fx.normalized(i), normalizedOf(i, kPrograms[p].plain[i]), 1e-6) << "parameter " << i;
    }
    fx.dispatch(effSetProgram, 0, 2);
    EXPECT_FLOAT_EQ(fx.normalized(kVolume), 21.0f / 36.0f);
    EXPECT_EQ(fx.text(effGetParamDisplay, kVolume), "-3.0");
    EXPECT_EQ(fx.text(effGetParamDisplay, kCutoff), "7800");
    EXPECT_EQ(fx.text(effGetParamDisplay, kFilterOn), "On");

    fx.dispatch(effSetProgram, 0, 6);  // no such program
    EXPECT_EQ(fx.dispatch(effGetProgram), 2);
}

// An instance with a history: every filter, the compressor and the smoothers
// hold running state that differs from a fresh start.
void giveHistory(Instance& fx)
{
    fx.set(kTube, "30");
    fx.set(kMech, "20");
    fx.set(kFilterOn, "1");
    fx.set(kCutoff, "2000");
    fx.set(kRes, "50");
    fx.set(kAmount, "80");
    fx.set(kPhat, "1");
    fx.set(kMix, "60");
    fx.set(kVolume, "6");
    fx.resume();
    fx.process(noise(3000, 0.9f, 1));
    fx.set(kVolume, "-20");  // leaves the volume smoother in mid-ramp
    fx.set(kTube, "90");
    fx.process(noise(100, 0.9f, 2));
}

std::vector<uint8_t> chunkOfProgram(int32_t program)
{
    Instance source;
    source.dispatch(effSetProgram, 0, program);
    void* data = nullptr;
    const intptr_t size = source.dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// A new sample rate reaches every coefficient at the next resume, also the
// ones the effect keeps from block to block while their settings hold still.
TEST(Programs, ResumingAtANewRateSoundsLikeAFreshInstanceAtThatRate)
{
    const Stereo block = noise(700, 0.9f, 4);
    for (float rate : {48000.0f, 22050.0f}) {
        SCOPED_TRACE(rate);
        Instance fresh;
        fresh.setSampleRate(rate);
        fresh.dispatch(effSetProgram, 0, 5);
        fresh.resume();
        const Stereo expected = fresh.process(block);

        Instance moved;
        moved.dispatch(effSetProgram, 0, 5);
        moved.resume();
        moved.process(noise(3000, 0.9f, 5));  // coefficients and constants settle at 44.1 kHz
        moved.setSampleRate(rate);
        moved.resume();
        const Stereo afterMove = moved.process(block);
        EXPECT_EQ(afterMove.left, expected.left);
        EXPECT_EQ(afterMove.right, expected.right);
    }
}

// Values entered while the host has processing switched off are the ones the
// first block after the resume runs with, as on a fresh instance given them.
TEST(Programs, ValuesEnteredBeforeAResumeAreTheOnesTheNextBlockRunsWith)
{
    const Stereo block = noise(700, 0.9f, 6);
    const auto enter = [](Instance& fx) {
        fx.set(kTube, "40");
        fx.set(kFilterOn, "1");
        fx.set(kCutoff, "900");
        fx.set(kAmount, "70");
    };
    Instance fresh;
    enter(fresh);
    fresh.resume();
    const Stereo expected = fresh.process(block);

    Instance resumed;
    resumed.resume();
    resumed.process(noise(3000, 0.9f, 7));
    resumed.dispatch(effMainsChanged, 0, 0);
    enter(resumed);
    resumed.resume();
    const Stereo afterResume = resumed.process(block);
    EXPECT_EQ(afterResume.left, expected.left);
    EXPECT_EQ(afterResume.right, expected.right);
}

// A loaded program or chunk starts from a cleared state at the next block:
// the first block sounds exactly as on a fresh instance, with no fade.
TEST(Programs, LoadingResetsTheSignalStateAtTheNextBlock)
{
    const Stereo block = noise(512, 0.9f, 3);
    for (int32_t p : {5, 2}) {
        SCOPED_TRACE(kPrograms[p].name);
        Instance fresh;
        fresh.dispatch(effSetProgram, 0, p);
        fresh.resume();
        const Stereo expected = fresh.process(block);

        Instance selected;
        giveHistory(selected);
        selected.dispatch(effSetProgram, 0, p);
        const Stereo afterProgram = selected.process(block);
        EXPECT_EQ(afterProgram.left, expected.left);
        EXPECT_EQ(afterProgram.right, expected.right);

        Instance restored;
        giveHistory(restored);
        std::vector<uint8_t> chunk = chunkOfProgram(p);
        ASSERT_EQ(restored.dispatch(effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
        const Stereo afterChunk = restored.process(block);
        EXPECT_EQ(afterChunk.left, expected.left);
        EXPECT_EQ(afterChunk.right, expected.right);

        // The same values written one by one are automation: no reset, so
        // the running state shows in the first samples.
        Instance automated;
        giveHistory(automated);
        for (int32_t i = 0; i < 12; ++i)
            automated.setNormalized(i, static_cast<float>(normalizedOf(i, kPrograms[p].plain[i])));
        const Stereo afterAutomation = automated.process(block);
        EXPECT_NE(afterAutomation.left[0], expected.left[0]);
    }
}

uint32_t readU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

float readF32(const uint8_t* p)
{
    const uint32_t bits = readU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(StateChunk, HoldsEveryParameterByIdAndRestoresIt)
{
    Instance saved;
    saved.set(kVolume, "-7.5");
    saved.set(kTube, "33");
    saved.set(kCutoff, "440");
    saved.set(kFilterOn, "1");
    saved.set(kAmount, "12");
    saved.set(kMix, "64");
    saved.set(kMasterOn, "0");
    float values[12];
    for (int32_t i = 0; i < 12; ++i) values[i] = saved.normalized(i);

    void* data = nullptr;
    const intptr_t size = saved.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const std::vector<uint8_t> chunk(bytes, bytes + size);

    // "KEZP", version 2, 12 records of id, plain and normalized, no extra bytes.
    const char* ids[12] = {"volume", "tube", "mech", "dist_on", "cutoff", "res",
                           "filter_on", "amount", "phat", "comp_on", "mix", "master_on"};
    ASSERT_EQ(std::memcmp(chunk.data(), "KEZP", 4), 0);
    EXPECT_EQ(readU32(&chunk[4]), 2u);
    EXPECT_EQ(readU32(&chunk[8]), 12u);
    size_t p = 12;
    for (int32_t i = 0; i < 12; ++i) {
        const size_t length = chunk.at(p);
        ASSERT_LE(p + 1 + length + 8, chunk.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&chunk[p + 1]), length), ids[i]);
        EXPECT_EQ(readF32(&chunk[p + 1 + length + 4]), values[i]) << ids[i];
        p += 1 + length + 8;
    }
    EXPECT_NEAR(readF32(&chunk[1 + 6 + 12]), -7.5f, 1e-5f);  // volume's plain value
    ASSERT_EQ(p + 4, chunk.size());
    EXPECT_EQ(readU32(&chunk[p]), 0u);

    Instance loaded;
    std::vector<uint8_t> copy = chunk;
    ASSERT_EQ(loaded.dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data()), 1);
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(loaded.normalized(i), values[i]) << ids[i];
        EXPECT_EQ(loaded.text(effGetParamDisplay, i), saved.text(effGetParamDisplay, i)) << ids[i];
    }
    EXPECT_EQ(loaded.dispatch(effGetProgram), 0);  // a chunk carries no program number

    std::vector<uint8_t> damaged = chunk;
    damaged[0] = 'X';
    EXPECT_EQ(loaded.dispatch(effSetChunk, 0, static_cast<intptr_t>(damaged.size()), damaged.data()), 0);
}

}  // namespace
