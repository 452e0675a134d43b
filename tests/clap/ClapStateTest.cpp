// The state a host saves: the VST 2.4 chunk, written and read through
// streams that move any number of bytes a call, taken whole or not at all,
// and heard from the next block on when loaded into a running instance.
#include <cstring>
#include <stdexcept>

#include "ClapFixture.h"

namespace {

using namespace claptest;

struct Setting {
    uint32_t id;
    double plain;
};
const Setting kSettings[] = {{kVolume, -9.5}, {kCutoff, 2500.0}, {kPhat, 1.0}, {kMix, 33.0}, {kDistOn, 0.0}, {kRes, 12.0}};
constexpr int32_t kProgram = 4;  // "Mech Bite"

// The program, then the settings as a host restoring a project sends them
// before activation: through flush.
void configure(Instance& fx)
{
    ASSERT_TRUE(fx.loadPreset(key(kProgram).c_str()));
    EventList events;
    for (const Setting& s : kSettings) events.add(s.id, 0, s.plain);
    fx.flush(events);
}

std::vector<double> values(const Instance& fx)
{
    std::vector<double> out;
    for (uint32_t id = 0; id < kParameterCount; ++id) out.push_back(fx.value(id));
    return out;
}

std::vector<uint8_t> configuredState()
{
    Instance donor(module());
    configure(donor);
    return donor.save();
}

TEST(ClapState, IsTheVst2Chunk)
{
    Instance fx(module());
    configure(fx);
    Vst2Reference vst2;
    vst2.setProgram(kProgram);
    for (const Setting& s : kSettings) vst2.setPlain(s.id, s.plain);

    const std::vector<uint8_t> clap = fx.save();
    ASSERT_GE(clap.size(), 4u);
    EXPECT_EQ(std::string(clap.begin(), clap.begin() + 4), "KEZP");
    EXPECT_EQ(clap, vst2.chunk());
}

// Hosts move state in pieces of their own choosing; one byte and three
// bytes a call cut every field somewhere.
TEST(ClapState, RoundTripsThroughStreamsOfAnyStep)
{
    Instance original(module());
    configure(original);
    const std::vector<uint8_t> whole = original.save();
    ASSERT_FALSE(whole.empty());
    for (size_t step : {size_t{1}, size_t{3}, size_t{4096}}) {
        SCOPED_TRACE(std::to_string(step) + " bytes per call");
        MemoryOutputStream out(step);
        ASSERT_TRUE(original.state->save(original.plugin, out.stream()));
        EXPECT_EQ(out.bytes, whole);
        EXPECT_GE(static_cast<size_t>(out.calls), (whole.size() + step - 1) / step);

        Instance copy(module());
        MemoryInputStream in(out.bytes, step);
        ASSERT_TRUE(copy.state->load(copy.plugin, in.stream()));
        EXPECT_EQ(in.position, whole.size());
        EXPECT_EQ(values(copy), values(original));
        EXPECT_EQ(copy.save(step), whole);
        EXPECT_EQ(copy.host.calls.rescans, 1);
        EXPECT_EQ(copy.host.calls.rescanFlags, kRescanValues);
    }
}

std::vector<uint8_t> withU32(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
    if (bytes.size() < at + 4) throw std::logic_error("no field there");
    for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

// A damaged blob, a foreign one or a failing stream leaves the instance as
// it was: the same values and the same state saved.
TEST(ClapState, RefusedLoadsChangeNothing)
{
    const std::vector<uint8_t> good = configuredState();
    ASSERT_GT(good.size(), 24u);
    std::vector<uint8_t> flippedMagic = good;
    flippedMagic[0] ^= 0x20;
    const std::string xml = "<?xml version=\"1.0\"?><preset name=\"Warmth\"/>";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t failFrom = SIZE_MAX;
    };
    const Case cases[] = {
        {"empty", {}},
        {"header cut short", {good.begin(), good.begin() + 11}},
        {"header only", {good.begin(), good.begin() + 12}},
        {"first record cut", {good.begin(), good.begin() + 20}},
        {"last record cut", {good.begin(), good.end() - 6}},
        {"flipped magic", flippedMagic},
        {"one record more than it holds", withU32(good, 8, kParameterCount + 1)},
        {"record count beyond any size", withU32(good, 8, 0xFFFFFFFFu)},
        {"foreign", {xml.begin(), xml.end()}},
        {"read fails at once", good, 0},
        {"read fails midway", good, good.size() / 2},
        {"read fails where the end should be", good, good.size()},
    };
    Instance fx(module());
    ASSERT_TRUE(fx.loadPreset("1"));
    const std::vector<uint8_t> before = fx.save();
    const std::vector<double> valuesBefore = values(fx);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryInputStream in(c.bytes, 5);
        in.failFrom = c.failFrom;
        EXPECT_FALSE(fx.state->load(fx.plugin, in.stream()));
        EXPECT_EQ(values(fx), valuesBefore);
        EXPECT_EQ(fx.save(), before);
    }
}

TEST(ClapState, AFailingWriteFailsTheSave)
{
    Instance fx(module());
    for (size_t failFrom : {size_t{0}, size_t{13}}) {
        MemoryOutputStream out(4);
        out.failFrom = failFrom;
        EXPECT_FALSE(fx.state->save(fx.plugin, out.stream())) << "failing from byte " << failFrom;
    }
}

// A host restoring a project into a running instance: the state is heard
// from the next block on, reset and all, as after a VST 2.4 setChunk between
// the same blocks.
TEST(ClapState, LoadWhileActiveReachesTheNextBlock)
{
    const std::vector<uint8_t> state = configuredState();
    constexpr int kLoadBefore = 9;

    Vst2Reference vst2;
    vst2.start(kSampleRate, static_cast<int32_t>(kMaxBlock), 1);
    const Stereo expected = inBlocks([&](int index, float** inputs, float** outputs, int32_t frames) {
        if (index == kLoadBefore) {
            EXPECT_TRUE(vst2.setChunk(state));
        }
        vst2.process(inputs, outputs, frames);
    });

    Stereo renders[2];
    for (bool load : {false, true}) {
        Instance fx(module());
        ASSERT_TRUE(fx.activate(kSampleRate, kMaxBlock));
        ASSERT_TRUE(fx.loadPreset("1"));
        ASSERT_TRUE(fx.startProcessing());
        renders[load ? 1 : 0] = inBlocks([&](int index, float** inputs, float** outputs, int32_t frames) {
            if (load && index == kLoadBefore) {
                EXPECT_TRUE(fx.load(state));
            }
            fx.process(inputs, outputs, static_cast<uint32_t>(frames));
        });
    }
    const Difference left = compare(expected.left, renders[1].left), right = compare(expected.right, renders[1].right);
    EXPECT_EQ(left.count, 0u) << "left differs from frame " << left.first;
    EXPECT_EQ(right.count, 0u) << "right differs from frame " << right.first;
    EXPECT_FALSE(bitEqual(renders[0], renders[1])) << "the loaded state sounds like the one before";
}

}  // namespace
