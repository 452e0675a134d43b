// Factory programs and the state chunk, as a host selects, saves and
// restores them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "RecordingHost.h"

namespace kez::test {
namespace {

using namespace vst;

// Builds chunk bytes the way the format lays them out: little-endian, no padding.
class ChunkBytes {
public:
    // The appending methods return the builder by lvalue reference, so a chunk is written as one
    // chain, and a closing .bytes copies the vector out before the temporary is destroyed.
    ChunkBytes& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    ChunkBytes& u32(uint32_t v)
    {
        // Shifting takes the lowest byte first whatever the byte order of the machine, so 2
        // becomes 02 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
        return *this;
    }
    ChunkBytes& f32(float f)
    {
        uint32_t bits;
        // Takes over the bit pattern instead of converting the number: 1.0f is 0x3f800000 and goes
        // in as 00 00 80 3f. A NaN is written the same way.
        std::memcpy(&bits, &f, sizeof bits);
        return u32(bits);
    }
    // Appends the characters alone, with neither length nor terminator; record() puts the length
    // byte in front.
    ChunkBytes& text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The header takes 12 bytes: the magic, the version and the record count. The count is written
    // as given and not compared with the records that follow, so a test can announce more than it
    // adds.
    ChunkBytes& header(uint32_t version, uint32_t count) { return text("KEZP").u32(version).u32(count); }
    // A record; without a normalized value it has the version 0 and 1 form.
    ChunkBytes& record(const std::string& id, float plain, std::optional<float> normalized = std::nullopt)
    {
        // The length has a single byte, so an id must be cut to 255 characters before it comes
        // here; otherwise the cast would wrap the length while text() still wrote every character.
        // A record for "gain" is 1 + 4 + 4 = 9 bytes, or 13 with a normalized value.
        u8(static_cast<uint8_t>(id.size())).text(id).f32(plain);
        if (normalized) f32(*normalized);
        return *this;
    }
    ChunkBytes& cut(size_t drop)
    {
        // The subtraction is unsigned, so drop may be at most the current size.
        bytes.resize(bytes.size() - drop);
        return *this;
    }

    std::vector<uint8_t> bytes;
};

// Asks a temporary instance for the parameter's own mapping, so the expectation doesn't repeat the
// range in the test.
float plainOf(int32_t index, float normalized)
{
    Instance instance;
    return instance.plugin().parameter(index).toPlain(normalized);
}

// Sets a distinct value in every parameter of an instance.
void scramble(const Instance& instance)
{
    // The array is sized by the parameter count. If parameters are added without values here, the
    // missing ones become 0.0f and are no longer distinct; with fewer parameters than values it
    // doesn't compile.
    const float values[kNumTestParameters] = {0.3f, 0.1f, 0.77f, 0.42f, 0.0f, 0.8f, 1.0f, 0.6f, 0.9f, 0.35f, 0.65f};
    for (int32_t i = 0; i < kNumTestParameters; ++i) instance.set(i, values[i]);
}

TEST(Chunk, LayoutIsLittleEndianRecordsKeyedById)
{
    Instance instance;
    scramble(instance);
    instance.plugin().extraToSave = {0xde, 0xad, 0xbe};
    const std::vector<uint8_t> chunk = instance.chunk();

    ChunkBytes expected;
    expected.header(2, kNumTestParameters);
    // The records are built from what the instance itself reports, so this test fixes order, field
    // widths and byte order and leaves the conversion between plain and normalized values to the
    // other tests.
    for (int32_t i = 0; i < kNumTestParameters; ++i) {
        const std::string& id = instance.plugin().parameter(i).id;
        // A longer id is written cut to 255 bytes.
        expected.record(id.substr(0, 255), instance.plugin().plainValue(i), instance.get(i));
    }
    // The extra block follows the last record directly: a 32-bit size, then that many bytes.
    expected.u32(3).u8(0xde).u8(0xad).u8(0xbe);
    EXPECT_EQ(chunk, expected.bytes);

    instance.plugin().extraToSave.clear();
    const std::vector<uint8_t> plain = instance.chunk();
    // Without extra bytes the size field is still written, as zero, so the chunk is shorter by
    // just the three bytes. Stopping here on a wrong size keeps plain.end() - 4 below within the
    // vector.
    ASSERT_EQ(plain.size(), expected.bytes.size() - 3);
    EXPECT_TRUE(std::equal(plain.end() - 4, plain.end(), std::vector<uint8_t>{0, 0, 0, 0}.begin()));
}

TEST(Chunk, RoundTripRestoresEveryCellExactly)
{
    Instance source;
    scramble(source);
    source.plugin().extraToSave = {1, 2, 3, 4, 5};
    const std::vector<uint8_t> chunk = source.chunk();

    // Into the same instance: nothing moves.
    const std::vector<float> before = source.values();
    // Exact equality is possible because a version 2 record also carries the normalized value,
    // which is taken over as it stands when it fits the plain one. Going through the plain value
    // alone could round.
    EXPECT_EQ(source.setChunk(chunk), 1);
    EXPECT_EQ(source.values(), before);

    // Into a fresh one: every cell follows, except the parameter whose id was
    // too long to be written whole, which matches nothing on reading.
    Instance target;
    const float longBefore = target.get(kLong);
    EXPECT_EQ(target.setChunk(chunk), 1);
    // The expectation is the source's values with one cell put back to what the fresh instance
    // had, since the cut id in the chunk finds no parameter.
    std::vector<float> expected = before;
    expected[kLong] = longBefore;
    EXPECT_EQ(target.values(), expected);
    EXPECT_EQ(target.plugin().extraLoaded, (std::vector<std::vector<uint8_t>>{{1, 2, 3, 4, 5}}));
    // One notification per applied record, so the unmatched long id is the one missing from the
    // count.
    EXPECT_EQ(target.plugin().changes.size(), static_cast<size_t>(kNumTestParameters - 1));
    for (const ParameterChange& change : target.plugin().changes)
        EXPECT_EQ(change.plain, target.plugin().plainValue(change.index));
    // The chunk carries no program.
    EXPECT_EQ(target.dispatch(effGetProgram), 0);
}

// One chunk that must be accepted and what it leaves behind. Cells not listed are expected to keep
// the value of a fresh instance, and an empty extra means that loadExtraState received nothing at
// all, not even an empty block.
struct AcceptedCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int32_t, float>> cells;  // expected normalized values afterwards
    size_t changes;                                 // parameterChanged calls
    std::vector<std::vector<uint8_t>> extra;        // what loadExtraState received
};

// The expected cells follow from the parameter ranges. "level" runs from -24 to 12, so -6 gives
// (-6 + 24) / 36 = 0.5, and its untouched value 24/36 stands for plain 0; "steps" runs from 0 to
// 10, so 7 gives 0.7. With -6.0005 beside a stored 0.5 the difference lies within the tolerance
// and 0.5 stays, while 12 beside 0.5 is far off and gives 1.0.
std::vector<AcceptedCase> acceptedCases()
{
    // NaN is not treated alike in the two fields. As the normalized value it only makes the reader
    // fall back to the plain one; as the plain value it drops the whole record, even with a usable
    // normalized value next to it.
    const float nan = std::nanf("");
    return {
        {"header only", ChunkBytes().header(2, 0).bytes, {}, 0, {}},
        {"header only, with an empty extra block", ChunkBytes().header(2, 0).u32(0).bytes, {}, 0, {}},
        {"version 1 records take the plain value",
         ChunkBytes().header(1, 2).record("level", -6.0f).record("steps", 7.0f).u32(0).bytes,
         {{kLevel, 0.5f}, {kSteps, 0.7f}},
         2,
         {}},
        {"version 0 is read like version 1", ChunkBytes().header(0, 1).record("gain", 0.25f).bytes,
         {{kGain, 0.25f}}, 1, {}},
        {"a later version is read like version 2",
         ChunkBytes().header(7, 1).record("gain", 0.25f, 0.25f).bytes, {{kGain, 0.25f}}, 1, {}},
        {"normalized that maps to the plain value wins",
         ChunkBytes().header(2, 1).record("level", -6.0005f, 0.5f).bytes, {{kLevel, 0.5f}}, 1, {}},
        {"plain value wins when the normalized one no longer maps to it",
         ChunkBytes().header(2, 1).record("level", 12.0f, 0.5f).bytes, {{kLevel, 1.0f}}, 1, {}},
        {"plain value outside the range is held at its end",
         ChunkBytes().header(2, 1).record("level", -100.0f, 0.9f).bytes, {{kLevel, 0.0f}}, 1, {}},
        {"normalized outside 0..1 is ignored",
         ChunkBytes().header(2, 1).record("gain", 0.5f, 1.5f).bytes, {{kGain, 0.5f}}, 1, {}},
        {"NaN normalized falls back to the plain value",
         ChunkBytes().header(2, 1).record("gain", 0.5f, nan).bytes, {{kGain, 0.5f}}, 1, {}},
        {"an unknown id is skipped, the next record applied",
         ChunkBytes().header(2, 2).record("nothing", 3.0f, 0.3f).record("gain", 0.5f, 0.5f).bytes,
         {{kGain, 0.5f}}, 1, {}},
        {"ids match exactly, case included",
         ChunkBytes().header(2, 2).record("Gain", 0.5f, 0.5f).record("gai", 0.5f, 0.5f).bytes,
         {{kGain, 1.0f}}, 0, {}},
        {"an id cut to 255 bytes matches nothing",
         ChunkBytes().header(2, 1).record(kLongId.substr(0, 255), 0.5f, 0.5f).bytes, {{kLong, 0.0f}}, 0, {}},
        {"an id that occurs twice is applied twice, the later last",
         ChunkBytes().header(2, 2).record("gain", 0.25f, 0.25f).record("gain", 0.75f, 0.75f).bytes,
         {{kGain, 0.75f}}, 2, {}},
        // A value no parameter can hold is skipped and the rest of the chunk applies.
        {"NaN plain value without a normalized one is skipped",
         ChunkBytes().header(1, 2).record("gain", nan).record("steps", 4.0f).bytes,
         {{kGain, 1.0f}, {kSteps, 0.4f}}, 1, {}},
        {"NaN plain value with a normalized one is skipped",
         ChunkBytes().header(2, 2).record("level", nan, 0.5f).record("mode", 2.0f, 1.0f).bytes,
         {{kLevel, 24.0f / 36.0f}, {kMode, 1.0f}}, 1, {}},
        {"NaN on a switch is skipped too",
         ChunkBytes().header(2, 2).record("active", nan, 0.0f).record("steps", 4.0f, 0.4f).u32(0).bytes,
         {{kActive, 1.0f}, {kSteps, 0.4f}}, 1, {}},
        {"extra bytes reach the effect",
         ChunkBytes().header(2, 1).record("gain", 0.5f, 0.5f).u32(2).u8(7).u8(9).bytes, {{kGain, 0.5f}}, 1,
         {{7, 9}}},
        {"extra bytes beyond the declared size are ignored",
         ChunkBytes().header(2, 0).u32(1).u8(7).u8(9).bytes, {}, 0, {{7}}},
        {"extra size larger than what is left is ignored",
         ChunkBytes().header(2, 1).record("gain", 0.5f, 0.5f).u32(3).u8(7).u8(9).bytes, {{kGain, 0.5f}}, 1,
         {}},
        {"extra size cut short is ignored",
         ChunkBytes().header(2, 1).record("gain", 0.5f, 0.5f).u8(1).u8(0).bytes, {{kGain, 0.5f}}, 1, {}},
    };
}

TEST(Chunk, AcceptedChunksApplyTheirRecords)
{
    for (const AcceptedCase& c : acceptedCases()) {
        SCOPED_TRACE(c.what);
        Instance instance;
        // Starting from the values of a fresh instance makes the loop below check the untouched
        // cells as well as the listed ones.
        std::vector<float> expected = instance.values();
        for (const auto& [index, value] : c.cells) expected[static_cast<size_t>(index)] = value;

        EXPECT_EQ(instance.setChunk(c.bytes), 1);
        const std::vector<float> actual = instance.values();
        // A small tolerance is needed here because cells derived from a plain value, such as 7 /
        // 10, come out of a division and may differ in the last bits from the literal.
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "cell " << i;
        EXPECT_EQ(instance.plugin().changes.size(), c.changes);
        EXPECT_EQ(instance.plugin().extraLoaded, c.extra);

        // Accepting a chunk resets the effect once, before its next block.
        AudioBuffers audio(2, 2, 4);
        instance.process(audio.inputs(), audio.outputs(), 4);
        // A second block shows that the reset isn't repeated; with one block alone, a reset before
        // each block would look the same.
        instance.process(audio.inputs(), audio.outputs(), 4);
        // The chunk itself adds neither a prepare nor an immediate reset to the list. This
        // instance was never resumed, so prepare comes ahead of the first block, and the pending
        // reset follows it.
        EXPECT_EQ(instance.plugin().calls,
                  (std::vector<std::string>{"prepare", "reset", "process", "process"}));
    }
}

TEST(Chunk, TheToleranceScalesWithThePlainValue)
{
    // At plain -6 a stored normalized value is kept while the plain value is
    // within (6 + 1) * 0.0001 of what it maps to.
    const struct {
        // The limit at -6 is 0.0007, so the cases lie just inside it at a distance of 0.0006 and
        // just outside at 0.0008, on both sides of -6.
        float plain;
        bool keepsNormalized;
    } cases[] = {{-6.0f, true}, {-6.0006f, true}, {-5.9994f, true}, {-6.0008f, false}, {-5.9992f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        Instance instance;
        const float normalized = 0.5f;
        // The cases only make sense if 0.5 maps to exactly -6, so a changed range of "level" stops
        // the test here instead of giving puzzling failures below.
        ASSERT_EQ(plainOf(kLevel, normalized), -6.0f);
        EXPECT_EQ(instance.setChunk(ChunkBytes().header(2, 1).record("level", c.plain, normalized).bytes), 1);
        const float fromPlain = instance.plugin().parameter(kLevel).toNormalized(c.plain);
        // Compared exactly, because the two candidates are very close: -6.0008 gives about
        // 0.499978, which a loose comparison could take for 0.5.
        EXPECT_EQ(instance.get(kLevel), c.keepsNormalized ? normalized : fromPlain);
    }
}

// A chunk that is refused leaves the instance exactly as it was: no cell, no
// notification, no extra bytes and no reset before the next block.
TEST(Chunk, RejectedChunksChangeNothing)
{
    // 44 bytes long: the header with 12, the "gain" record with 13, "steps" with 14, then a size
    // field and one extra byte. The last check of the test shows that this chunk is accepted, so
    // the refusals come from the damage and not from the contents.
    const std::vector<uint8_t> valid = ChunkBytes().header(2, 2).record("gain", 0.5f, 0.5f).record("steps", 7.0f, 0.7f).u32(1).u8(5).bytes;
    // Most cases put an intact "gain" record of 0.5 ahead of the damage. A fresh instance has gain
    // at 1.0, so a reader that applied records while still parsing would be caught by the changed
    // cell. The cut chunks have no extra block behind them, because records carry no end mark and
    // its bytes would be read as the missing field.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"11 bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 11)},
        {"other magic", ChunkBytes().text("KEZQ").u32(2).u32(0).bytes},
        {"lower-case magic", ChunkBytes().text("kezp").u32(2).u32(0).bytes},
        {"more records announced than present",
         ChunkBytes().header(2, 3).record("gain", 0.5f, 0.5f).record("steps", 7.0f, 0.7f).bytes},
        {"record count far beyond the data", ChunkBytes().header(2, 0xffffffffu).record("gain", 0.5f, 0.5f).bytes},
        {"record cut inside its id", ChunkBytes().header(2, 2).record("gain", 0.5f, 0.5f).u8(5).text("ste").bytes},
        {"record cut inside its plain value",
         ChunkBytes().header(2, 2).record("gain", 0.5f, 0.5f).record("steps", 7.0f).cut(1).bytes},
        {"version 2 record without its normalized value",
         ChunkBytes().header(2, 2).record("gain", 0.5f, 0.5f).record("steps", 7.0f).bytes},
        {"version 2 record with half its normalized value",
         ChunkBytes().header(2, 2).record("gain", 0.5f, 0.5f).record("steps", 7.0f, 0.7f).cut(2).bytes},
        {"an id length that runs past the end",
         ChunkBytes().header(2, 2).record("gain", 0.5f, 0.5f).u8(255).text("steps").f32(7.0f).f32(0.7f).bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Instance instance;
        const std::vector<float> before = instance.values();
        EXPECT_EQ(instance.setChunk(c.bytes), 0);
        EXPECT_EQ(instance.values(), before);
        EXPECT_TRUE(instance.plugin().changes.empty());
        EXPECT_TRUE(instance.plugin().extraLoaded.empty());
        AudioBuffers audio(2, 2, 4);
        instance.process(audio.inputs(), audio.outputs(), 4);
        // Checked only after a block has run, since a reset is carried out just before a block and
        // a pending one would otherwise go unnoticed.
        EXPECT_EQ(instance.plugin().resets, 0);
    }
    Instance instance;
    EXPECT_EQ(instance.setChunk(valid), 1);  // the chunk they were cut from is fine
}

TEST(Programs, SelectingAProgramAppliesItsValues)
{
    const std::vector<float> init = initProgramValues();
    Instance instance;
    // A new instance already stands on this program, so two cells are moved away first; selecting
    // the current program again must still write its values.
    instance.set(kGain, 0.9f);
    instance.set(kLong, 0.9f);
    // The opcode answers 0 on success as well as on refusal, so the query after it is what shows
    // the selection.
    EXPECT_EQ(instance.dispatch(effSetProgram, 0, kInit), 0);
    EXPECT_EQ(instance.dispatch(effGetProgram), kInit);
    TestEffect& plugin = instance.plugin();
    for (int32_t i = 0; i < kNumTestParameters; ++i) {
        SCOPED_TRACE(i);
        // A program lists plain values while the cells are normalized, so the way there and back
        // may round a little.
        EXPECT_NEAR(plugin.plainValue(i), init[static_cast<size_t>(i)], 1e-3f);
    }
    // Drops the notifications of the first selection, so that the count below belongs to the short
    // program alone.
    plugin.changes.clear();

    // A program shorter than the parameter list changes only the first ones.
    const std::vector<float> before = instance.values();
    instance.dispatch(effSetProgram, 0, kHalf);
    EXPECT_EQ(instance.dispatch(effGetProgram), kHalf);
    EXPECT_EQ(plugin.plainValue(kGain), 0.25f);
    EXPECT_FLOAT_EQ(plugin.plainValue(kLevel), 3.0f);
    // Relies on gain and level being the first two parameters and cutoff the third.
    for (int32_t i = kCutoff; i < kNumTestParameters; ++i) EXPECT_EQ(instance.get(i), before[static_cast<size_t>(i)]);
    // Only the two values the program holds are notified, in parameter order. The assertion also
    // guards the element accesses that follow.
    ASSERT_EQ(plugin.changes.size(), 2u);
    EXPECT_EQ(plugin.changes[0].index, kGain);
    EXPECT_EQ(plugin.changes[1].index, kLevel);

    // A longer one applies to every parameter and ignores the rest.
    instance.dispatch(effSetProgram, 0, kLongNamed);
    EXPECT_EQ(instance.get(kGain), 0.0f);
    EXPECT_EQ(instance.get(kLong), 0.0f);
}

TEST(Programs, ValuesNoParameterCanTakeAreSkipped)
{
    Instance instance;
    const std::vector<float> before = instance.values();
    instance.dispatch(effSetProgram, 0, kBroken);
    TestEffect& plugin = instance.plugin();
    EXPECT_EQ(instance.get(kGain), before[kGain]);      // NaN: kept
    EXPECT_EQ(instance.get(kLevel), 1.0f);              // above range: held at the top
    EXPECT_EQ(instance.get(kCutoff), before[kCutoff]);  // NaN: kept
    EXPECT_EQ(instance.get(kDrive), 0.0f);              // below range
    EXPECT_EQ(instance.get(kActive), before[kActive]);  // NaN: kept, not off
    EXPECT_FLOAT_EQ(instance.get(kSteps), 0.4f);
    EXPECT_EQ(instance.get(kMode), before[kMode]);      // NaN: kept
    for (int32_t i = kReversed; i < kNumTestParameters; ++i) EXPECT_EQ(instance.get(i), before[static_cast<size_t>(i)]);
    std::vector<int32_t> notified;
    for (const ParameterChange& change : plugin.changes) notified.push_back(change.index);
    // A skipped NaN gives no notification, and neither do the parameters beyond the end of the
    // program. Values held at an end of the range are notified like others.
    EXPECT_EQ(notified, (std::vector<int32_t>{kLevel, kDrive, kSteps}));
    // Skipped values don't cancel the selection: the program number changes even though some of
    // its values were unusable.
    EXPECT_EQ(instance.dispatch(effGetProgram), kBroken);
}

TEST(Programs, OutOfRangeProgramNumbersAreIgnored)
{
    for (intptr_t program : {intptr_t{kNumTestPrograms}, intptr_t{-1}, intptr_t{1000}}) {
        SCOPED_TRACE(program);
        Instance instance;
        // Starts from a program other than the first, so that falling back to program 0 would show
        // up in the checks.
        instance.dispatch(effSetProgram, 0, kHalf);
        AudioBuffers audio(2, 2, 4);
        // Uses up the reset this selection left pending; otherwise it would be counted against the
        // refused number further down.
        instance.process(audio.inputs(), audio.outputs(), 4);
        const std::vector<float> before = instance.values();
        const int resets = instance.plugin().resets;
        const size_t changes = instance.plugin().changes.size();

        EXPECT_EQ(instance.dispatch(effSetProgram, 0, program), 0);
        EXPECT_EQ(instance.dispatch(effGetProgram), kHalf);
        EXPECT_EQ(instance.values(), before);
        EXPECT_EQ(instance.plugin().changes.size(), changes);
        // Runs another block because a reset wrongly requested by the refused number would appear
        // only now.
        instance.process(audio.inputs(), audio.outputs(), 4);
        EXPECT_EQ(instance.plugin().resets, resets);
    }
    Instance bare(makeBare);
    // An effect without programs reports 0 as its current program, yet selecting 0 is out of range
    // for it and must not request a reset.
    bare.dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(bare.dispatch(effGetProgram), 0);
    EXPECT_FALSE(bare.plugin().resetPending());
}

TEST(Programs, SeveralSelectionsBetweenBlocksResetOnce)
{
    Instance instance;
    AudioBuffers audio(2, 2, 4);
    // Gets prepare and the first block out of the way. A fresh instance has no reset pending, so
    // the one in the list below comes from the selections.
    instance.process(audio.inputs(), audio.outputs(), 4);
    instance.dispatch(effSetProgram, 0, kInit);
    instance.dispatch(effSetProgram, 0, kHalf);
    instance.dispatch(effSetProgram, 0, kInit);
    EXPECT_EQ(instance.plugin().resets, 0);  // never on the thread that selects
    instance.process(audio.inputs(), audio.outputs(), 4);
    instance.process(audio.inputs(), audio.outputs(), 4);
    EXPECT_EQ(instance.plugin().calls,
              (std::vector<std::string>{"prepare", "process", "reset", "process", "process"}));
}

TEST(Programs, NamesByIndex)
{
    const struct {
        const char* what;
        PluginFactory factory;
        int32_t index;
        intptr_t result;
        std::optional<std::string> text;  // none: nothing written
    } cases[] = {
        {"first", makeEffect, kInit, 1, "Init"},
        {"30 characters cut to 24", makeEffect, kLongNamed, 1, std::string(kLongProgramName, 24)},
        {"last", makeEffect, kBroken, 1, "Broken"},
        {"one past the last", makeEffect, kNumTestPrograms, 0, std::nullopt},
        {"negative", makeEffect, -1, 0, std::nullopt},
        {"no programs: Default", makeBare, 0, 1, "Default"},
        {"no programs: nothing at 1", makeBare, 1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Instance instance(c.factory);
        const Instance::Text shown = instance.text(effGetProgramNameIndexed, c.index);
        EXPECT_EQ(shown.result, c.result);
        if (c.text) {
            EXPECT_EQ(shown.text(), *c.text);
            // The text takes its own length plus a terminator, and the byte after that must still
            // hold the marker. For the cut name that is index 25.
            EXPECT_EQ(shown.buffer[c.text->size() + 1], Instance::kUntouched);
        } else {
            // A refused index doesn't write even a terminator, so the host's buffer keeps what it
            // held.
            EXPECT_EQ(shown.buffer[0], Instance::kUntouched);
        }
        // Without a buffer the answer says whether the program exists.
        EXPECT_EQ(instance.dispatch(effGetProgramNameIndexed, c.index, 0, nullptr), c.result);
    }
}

TEST(Programs, CurrentNameFollowsSelection)
{
    Instance instance;
    instance.dispatch(effSetProgram, 0, kLongNamed);
    EXPECT_EQ(instance.text(effGetProgramName).text(), std::string(kLongProgramName, 24));
    // Names are fixed.
    instance.dispatch(effSetProgram, 0, kInit);
    // A writable array, since the opcode takes its text through a non-const pointer.
    char name[] = "Renamed";
    EXPECT_EQ(instance.dispatch(effSetProgramName, 0, 0, name), 0);
    EXPECT_EQ(instance.text(effGetProgramName).text(), "Init");
}

}  // namespace
}  // namespace kez::test
