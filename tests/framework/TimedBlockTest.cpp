// Where the timed hand-off makes each change heard: the pieces it cuts a
// host block into, the value the effect hears in each, and the meters read
// once for the whole block.
#include "TimedBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "TestEffect.h"

namespace {

using kez::ChangeKind;
using kez::TimedChange;
using kez::test::EffectOptions;
using kez::test::TestEffect;

// A host's changes from a list, in its order.
struct ListedChanges {
    // Hand-out order is list order, not frame order, so a case can give a later frame before an
    // earlier one, as EarlierThanAPieceJoinsIt does with 30 and then 10.
    std::vector<TimedChange> list;
    size_t given = 0;
    // Copies the next change out and advances; once the list is used up it returns false and
    // leaves the argument untouched. Nothing rewinds the count, so a list serves one run.
    bool next(TimedChange& change)
    {
        if (given == list.size()) return false;
        change = list[given++];
        return true;
    }
};

// The value is read by its kind. The gain cases expect normalized 0.25 and plain 0.25 to store the
// same 0.25, so the table can write one number for both.
TimedChange gainAt(uint32_t frame, float gain, ChangeKind kind = ChangeKind::Normalized)
{
    return {frame, kez::test::kGain, gain, kind};
}

// The program number travels in the field that holds the parameter index for a value change; the
// value itself is left at 0.
TimedChange programAt(uint32_t frame, int32_t program) { return {frame, program, 0.0f, ChangeKind::Program}; }

// A piece the effect ran, and the gain it ran with.
struct Piece {
    int32_t offset;
    int32_t frames;
    float gain;
    // Gains are compared exactly. The table keeps to fractions such as 0.25 or 15/64, which a
    // float holds without rounding, so no tolerance is needed.
    bool operator==(const Piece&) const = default;
};

// GoogleTest finds this by argument lookup and prints a failed comparison as offset, frames and
// gain instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Piece& p)
{
    return out << "{" << p.offset << ", " << p.frames << ", " << p.gain << "}";
}

struct Case {
    const char* name;
    int32_t frames;
    std::vector<TimedChange> changes;
    // A piece opens at a change and takes in the changes of the 16 frames from there, playing with
    // the last of them. In JoinedWithinASpan 20 opens a piece, 25 and 35 join it, so frames 20 to
    // 35 hear 0.75, and 36 opens the next. Frames past the block count as its last one, so 5000
    // and 64 both land on 63.
    std::vector<Piece> pieces;
    // The gain stored after the block, and the values stored on the way.
    float finalGain;
    // Each accepted value is listed even when a later one in the same piece replaces it before a
    // frame is heard. A refused one, such as NaN or an unknown program, leaves no entry, though
    // the block is still cut at its frame.
    std::vector<float> stores;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// One change per frame, with the value f/64. The piece over frames 0 to 15 therefore hears 15/64,
// the last value it took in.
std::vector<TimedChange> everyFrame(uint32_t frames)
{
    std::vector<TimedChange> out;
    for (uint32_t f = 0; f < frames; ++f) out.push_back(gainAt(f, static_cast<float>(f) / 64.0f));
    return out;
}

// Must use the same formula as everyFrame, since the two are compared value by value.
std::vector<float> everyFrameStores(uint32_t frames)
{
    std::vector<float> out;
    for (uint32_t f = 0; f < frames; ++f) out.push_back(static_cast<float>(f) / 64.0f);
    return out;
}

// The gain starts at 1; "Init" sets it to 0.5.
const Case kCases[] = {
    {"NoChanges", 64, {}, {{0, 64, 1.0f}}, 1.0f, {}},
    {"AtTheFirstFrame", 64, {gainAt(0, 0.25f)}, {{0, 64, 0.25f}}, 0.25f, {0.25f}},
    {"InsideTheBlock", 64, {gainAt(10, 0.25f)}, {{0, 10, 1.0f}, {10, 54, 0.25f}}, 0.25f, {0.25f}},
    {"SeveralAtOneFrameInOrder", 64, {gainAt(10, 0.25f), gainAt(10, 0.75f)},
     {{0, 10, 1.0f}, {10, 54, 0.75f}}, 0.75f, {0.25f, 0.75f}},
    {"AtTheLastFrame", 64, {gainAt(63, 0.25f)}, {{0, 63, 1.0f}, {63, 1, 0.25f}}, 0.25f, {0.25f}},
    {"PastTheBlockAtItsLastFrame", 64, {gainAt(5000, 0.25f), gainAt(64, 0.5f)},
     {{0, 63, 1.0f}, {63, 1, 0.5f}}, 0.5f, {0.25f, 0.5f}},
    {"SpansApart", 64, {gainAt(10, 0.25f), gainAt(26, 0.5f)},
     {{0, 10, 1.0f}, {10, 16, 0.25f}, {26, 38, 0.5f}}, 0.5f, {0.25f, 0.5f}},
    {"JoinedWithinASpan", 64, {gainAt(20, 0.25f), gainAt(25, 0.5f), gainAt(35, 0.75f), gainAt(36, 0.125f)},
     {{0, 20, 1.0f}, {20, 16, 0.75f}, {36, 28, 0.125f}}, 0.125f, {0.25f, 0.5f, 0.75f, 0.125f}},
    {"SpanPastTheBlockEnd", 64, {gainAt(60, 0.25f), gainAt(62, 0.5f), gainAt(900, 0.75f)},
     {{0, 60, 1.0f}, {60, 4, 0.75f}}, 0.75f, {0.25f, 0.5f, 0.75f}},
    {"EveryFramePieceEverySixteen", 64, everyFrame(64),
     {{0, 16, 15.0f / 64}, {16, 16, 31.0f / 64}, {32, 16, 47.0f / 64}, {48, 16, 63.0f / 64}}, 63.0f / 64,
     everyFrameStores(64)},
    {"EarlierThanAPieceJoinsIt", 64, {gainAt(30, 0.25f), gainAt(10, 0.5f)},
     {{0, 30, 1.0f}, {30, 34, 0.5f}}, 0.5f, {0.25f, 0.5f}},
    {"NoFramesOnlyDelivers", 0, {gainAt(0, 0.25f), gainAt(7, 0.5f)}, {}, 0.5f, {0.25f, 0.5f}},
    {"PlainValue", 64, {gainAt(8, 0.25f, ChangeKind::Plain)}, {{0, 8, 1.0f}, {8, 56, 0.25f}}, 0.25f, {0.25f}},
    {"NaNRefused", 64, {gainAt(8, std::nanf(""))}, {{0, 8, 1.0f}, {8, 56, 1.0f}}, 1.0f, {}},
    {"ProgramThenValueBesideIt", 64, {programAt(8, kez::test::kInit), gainAt(8, 0.25f)},
     {{0, 8, 1.0f}, {8, 56, 0.25f}}, 0.25f, {0.5f, 0.25f}},
    {"Program", 64, {programAt(8, kez::test::kInit)}, {{0, 8, 1.0f}, {8, 56, 0.5f}}, 0.5f, {0.5f}},
    {"UnknownProgramRefused", 64, {programAt(8, 99), programAt(9, -1)}, {{0, 8, 1.0f}, {8, 56, 1.0f}}, 1.0f, {}},
};

class TimedBlock : public testing::TestWithParam<Case> {};

TEST_P(TimedBlock, CutsTheBlockWhereEachChangeIsHeard)
{
    const Case& c = GetParam();
    EffectOptions options;
    options.numInputs = options.numOutputs = 1;
    options.withMeter = true;
    TestEffect effect(options);
    effect.setPlain(kez::test::kGain, 1.0f);
    effect.activate();
    // Setting the gain to 1 above may be recorded as well; clearing here leaves just the stores
    // made by the run.
    effect.changes.clear();

    // Each frame's input is 1, so each output frame is the gain it heard.
    std::vector<float> input(static_cast<size_t>(c.frames), 1.0f), output(static_cast<size_t>(c.frames), -1.0f);
    float* inputs[1] = {input.data()};
    float* outputs[1] = {output.data()};
    kez::ProcessBlock whole;
    whole.inputs = inputs;
    whole.outputs = outputs;
    whole.numSamples = c.frames;
    // A start other than 0 shows that each piece's position is the host's plus its offset. A piece
    // at position 1010 gives offset 10 below.
    whole.samplePosition = 1000.0;
    ListedChanges changes{c.changes};
    const bool measured = kez::runTimedBlock(effect, whole, changes);

    std::vector<Piece> pieces;
    for (const kez::test::RecordedBlock& r : effect.blocks) {
        const auto offset = static_cast<int32_t>(r.block.samplePosition - 1000.0);
        // The recorded input must be as long as the piece and all ones, otherwise the output could
        // not be read as the gain.
        ASSERT_EQ(r.inputsAtStart[0], std::vector<float>(static_cast<size_t>(r.block.numSamples), 1.0f));
        // The piece's first output frame stands for its gain, and the loop below holds the
        // remaining frames to it. A frame nobody wrote would still show -1.
        pieces.push_back({offset, r.block.numSamples, output[static_cast<size_t>(offset)]});
        for (int32_t i = 0; i < r.block.numSamples; ++i)
            EXPECT_EQ(output[static_cast<size_t>(offset + i)], pieces.back().gain) << "frame " << offset + i;
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(effect.plainValue(kez::test::kGain), c.finalGain);
    std::vector<float> stores;
    // A program stores values for other parameters too, so the gain's are picked out.
    for (const kez::test::ParameterChange& change : effect.changes)
        if (change.index == kez::test::kGain) stores.push_back(change.plain);
    EXPECT_EQ(stores, c.stores);
    // The return value tells whether the meters were read, which a block of no frames does not do.
    EXPECT_EQ(measured, c.frames > 0);
    EXPECT_EQ(effect.meterReads, c.frames > 0 ? 1 : 0) << "one reading per host block, however it was cut";
}

// The case names become part of the test names, so each must be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Rule, TimedBlock, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& case_) { return std::string(case_.param.name); });

// The plug-in's channels, however many, each at the piece's offset; one the
// host did not bring stays null in every piece.
TEST(TimedBlockChannels, EveryChannelAtThePiecesOffset)
{
    EffectOptions options;
    options.numInputs = 2;
    options.numOutputs = 3;
    TestEffect effect(options);
    effect.activate();
    const float gainBefore = effect.plainValue(kez::test::kGain);
    std::vector<float> in0(32, 1.0f), in1(32, 2.0f), out0(32), out1(32);
    float* hostInputs[2] = {in0.data(), in1.data()};
    float* hostOutputs[2] = {out0.data(), out1.data()};
    kez::HostChannels inputs, outputs;
    // The last argument is the plug-in's channel count, the middle one the host's. With 2 host
    // outputs for 3 wanted, the third entry is filled with null.
    ASSERT_TRUE(inputs.gather(hostInputs, 2, effect.numInputs()));
    ASSERT_TRUE(outputs.gather(hostOutputs, 2, effect.numOutputs()));
    EXPECT_EQ(outputs.channels[2], nullptr);
    kez::ProcessBlock whole;
    whole.inputs = inputs.channels;
    whole.outputs = outputs.channels;
    whole.numSamples = 32;
    ListedChanges changes{{gainAt(20, 0.5f)}};
    kez::runTimedBlock(effect, whole, changes);
    // The change at frame 20 of 32 cuts the block into 20 and 12 frames.
    ASSERT_EQ(effect.blocks.size(), 2u);
    const kez::test::RecordedBlock& second = effect.blocks[1];
    EXPECT_EQ(second.block.numSamples, 12);
    ASSERT_EQ(second.inputsAtStart.size(), 2u);
    EXPECT_EQ(second.inputsAtStart[1], std::vector<float>(12, 2.0f));
    ASSERT_EQ(second.outputsAtStart.size(), 3u);
    EXPECT_TRUE(second.outputsAtStart[2].empty()) << "the output the host did not bring";
    // Frame 19 is the last of the first piece and still has the old gain; frame 20 has 2 * 0.5 =
    // 1. Together they show that the second channel moved on by the same offset as the first.
    EXPECT_EQ(out1[19], 2.0f * gainBefore);
    EXPECT_EQ(out1[20], 1.0f);
}

TEST(TimedBlockChannels, MoreThanTheBlockPathCarriesAreRefused)
{
    kez::HostChannels channels;
    float* host[1] = {nullptr};
    EXPECT_FALSE(channels.gather(host, 1, kez::kMaxHostChannels + 1));
    EXPECT_FALSE(channels.gather(host, 1, -1));
    // A null host array is accepted when its count is 0, and the full limit is still allowed;
    // every entry then reads null.
    EXPECT_TRUE(channels.gather(nullptr, 0, kez::kMaxHostChannels));
    for (float* channel : channels.channels) EXPECT_EQ(channel, nullptr);
}

// A format without timed changes reads the meters once per block too.
TEST(TimedBlockMeters, HostBlockWithoutChangesReadsThemOnce)
{
    EffectOptions options;
    options.withMeter = true;
    TestEffect effect(options);
    effect.activate();
    effect.meterReading = 12.0f;
    std::vector<float> left(16), right(16);
    float* channels[2] = {left.data(), right.data()};
    kez::ProcessBlock block;
    // Both directions share the same buffers, so the effect runs in place.
    block.inputs = block.outputs = channels;
    block.numSamples = 16;
    kez::runHostBlock(effect, block);
    EXPECT_EQ(effect.meterReads, 1);
    EXPECT_EQ(effect.meterValue(0), 12.0f);
}

}  // namespace
