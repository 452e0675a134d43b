// The parameter list as a host reads it, the values the plug-in reports
// after a host's changes, and its texts both ways, checked against the
// VST 2.4 library's in the C locale and under a decimal comma.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "BlockHandOff.h"

#include "ClapFixture.h"
#include "ThreadLocale.h"

namespace {

using namespace claptest;
using host::kCommaLocale;
using host::ThreadLocale;

// What a host should read for one parameter. The numbers are plain values in the parameter's unit,
// and a switch runs from 0 to 1.
struct Row {
    const char* name;
    double min, max, def;
    bool isSwitch;
    const char* module;
};

// A row's index is the parameter's id, so the rows must keep the order of the ids. Too many rows
// would not compile, but a missing one would leave a last row with null texts and zeros.
const Row kTable[kParameterCount] = {
    {"Volume", -24.0, 12.0, 0.0, false, "Output"},         {"Tube", 0.0, 100.0, 0.0, false, "Saturation"},
    {"Mech", 0.0, 100.0, 0.0, false, "Saturation"},        {"Dist On", 0.0, 1.0, 1.0, true, "Saturation"},
    {"Cutoff", 20.0, 18000.0, 18000.0, false, "Filter"},   {"Res", 0.0, 100.0, 0.0, false, "Filter"},
    {"Filter On", 0.0, 1.0, 0.0, true, "Filter"},          {"Amount", 0.0, 100.0, 0.0, false, "Compressor"},
    {"Phat Mode", 0.0, 1.0, 0.0, true, "Compressor"},      {"Comp On", 0.0, 1.0, 1.0, true, "Compressor"},
    {"Mix", 0.0, 100.0, 100.0, false, "Output"},           {"Master On", 0.0, 1.0, 1.0, true, "Output"},
};

// Turns a refusal into a text that no parameter shows, so callers can compare results with one
// string check. The buffer starts without a NUL, so the terminator has to come from the plug-in.
std::string valueText(const Instance& fx, uint32_t id, double plain)
{
    char text[256];
    std::memset(text, '#', sizeof text);
    if (!fx.params->valueToText(fx.plugin, id, plain, text, sizeof text)) return "<refused>";
    return text;
}

std::optional<double> enteredValue(const Instance& fx, uint32_t id, const std::string& text)
{
    // Lies outside the range of each parameter and of the meter, so a call that returns true
    // without writing a value shows up in the comparison.
    double value = -12345.0;
    if (!fx.params->textToValue(fx.plugin, id, text.c_str(), &value)) return std::nullopt;
    return value;
}

// Plain values across each parameter's range, between steps too.
std::vector<double> grid(uint32_t id)
{
    const Row& row = kTable[id];
    std::vector<double> out;
    // Nine even steps with both ends, then one value off the steps. Volume gives -24, -19.5 and so
    // on up to 12, then -24 + 36 * 0.4321 = -8.4444. A switch gets values between off and on as
    // well.
    for (int k = 0; k <= 8; ++k) out.push_back(row.min + (row.max - row.min) * k / 8.0);
    out.push_back(row.min + (row.max - row.min) * 0.4321);
    return out;
}

// A missing locale is a broken set-up, not a reason to pass.
#define REQUIRE_LOCALE(scope) \
    ASSERT_TRUE((scope).available()) << kCommaLocale << " is not installed; scripts/setup.sh generates it"

TEST(ClapParameters, TableAsTheHostReadsIt)
{
    Instance fx(module());
    // One more than the table has rows, for the meter.
    ASSERT_EQ(fx.params->count(fx.plugin), kParameterCount + 1);
    for (uint32_t i = 0; i < kParameterCount; ++i) {
        SCOPED_TRACE(kTable[i].name);
        ParamInfo info;
        std::memset(&info, 0xAB, sizeof info);
        ASSERT_TRUE(fx.params->getInfo(fx.plugin, i, &info));
        EXPECT_EQ(info.id, i);
        EXPECT_STREQ(info.name, kTable[i].name);
        EXPECT_STREQ(info.module, kTable[i].module);
        // The plug-in hands out no cookie, so it cannot expect one of its own back in an event.
        EXPECT_EQ(info.cookie, nullptr);
        EXPECT_EQ(info.minValue, kTable[i].min);
        EXPECT_EQ(info.maxValue, kTable[i].max);
        EXPECT_EQ(info.defaultValue, kTable[i].def);
        // The flags are compared whole, so an extra flag fails as much as a missing one.
        EXPECT_EQ(info.flags, kTable[i].isSwitch ? kParamIsAutomatable | kParamIsStepped | kParamIsEnum
                                                 : kParamIsAutomatable);
        // A fresh instance stands at its defaults, as stored.
        EXPECT_EQ(fx.value(i), storedPlain(i, kTable[i].def));
    }
    // The meter follows, read-only, so that hosts show it as an output.
    ParamInfo meter;
    std::memset(&meter, 0xAB, sizeof meter);
    // getInfo takes an index, not an id. The meter's id can stand in for it because ids and
    // indexes agree throughout this list.
    ASSERT_TRUE(fx.params->getInfo(fx.plugin, kMeterId, &meter));
    EXPECT_EQ(meter.id, kMeterId);
    EXPECT_STREQ(meter.name, "Gain Reduction");
    EXPECT_STREQ(meter.module, "");
    EXPECT_EQ(meter.flags, kParamIsReadOnly);
    EXPECT_EQ(meter.minValue, 0.0);
    EXPECT_EQ(meter.maxValue, 60.0);
    EXPECT_EQ(meter.defaultValue, 0.0);
    EXPECT_EQ(fx.value(kMeterId), 0.0);
}

TEST(ClapParameters, UnknownIdsAreRefused)
{
    Instance fx(module());
    // The first id past the meter, one well beyond it, and the value CLAP reserves for no id.
    for (uint32_t id : {kMeterId + 1, 99u, kInvalidId}) {
        SCOPED_TRACE(id);
        ParamInfo info{};
        EXPECT_FALSE(fx.params->getInfo(fx.plugin, id, &info));
        double value = 7.0;
        EXPECT_FALSE(fx.params->getValue(fx.plugin, id, &value));
        EXPECT_EQ(valueText(fx, id, 0.5), "<refused>");
        EXPECT_FALSE(enteredValue(fx, id, "0.5"));
    }
}

// Changes reach the plug-in however a host delivers them: flushed before
// activation, flushed between blocks, or inside a block at their frame. The
// targeting fields and the cookie carry whatever a host puts there.
TEST(ClapParameters, ValuesFollowEventsAndFlush)
{
    struct Case {
        uint32_t id;
        uint32_t time;
        double plain;
    };
    // Times never fall, as CLAP asks of an event list, and 63 is the last frame of the 64-frame
    // block. 250 lies above Mix's maximum of 100 and -5 below Res's minimum of 0, while 0.3 and
    // 0.7 fall between the states of a switch. The expected result is therefore storedPlain of the
    // value, not the value sent.
    const Case cases[] = {
        {kVolume, 0, -7.5},    {kCutoff, 3, 1234.5}, {kMix, 17, 250.0},   {kRes, 17, -5.0},
        {kDistOn, 40, 0.3},    {kPhat, 40, 0.7},     {kTube, 63, 12.25},  {kFilterOn, 63, 1.0},
    };
    // The order must match routeNames, which is indexed by the enumerator's number.
    enum class Route { FlushInactive, FlushActive, Process };
    const char* const routeNames[] = {"flushed while inactive", "flushed while active", "in a block"};
    for (Route route : {Route::FlushInactive, Route::FlushActive, Route::Process}) {
        SCOPED_TRACE(routeNames[static_cast<int>(route)]);
        Instance fx(module());
        if (route != Route::FlushInactive) fx.start(48000.0, 64);
        EventList events;
        for (const Case& c : cases) {
            ParamValueEvent& e = events.add(c.id, c.time, c.plain);
            // A pointer the plug-in never gave out, so using it as its own would go wrong. In CLAP
            // -1 is the wildcard for note and port, which makes the zeros below name a particular
            // note and port.
            e.cookie = &events;
            e.noteId = 0;
            e.portIndex = 0;
        }
        if (route == Route::Process) {
            float left[64] = {}, right[64] = {};
            float* channels[2] = {left, right};
            // Input and output are the same buffers, so this route also covers processing in
            // place.
            EXPECT_EQ(fx.process(channels, channels, 64, &events), kProcessContinue);
        } else {
            fx.flush(events);
        }
        for (const Case& c : cases) EXPECT_EQ(fx.value(c.id), storedPlain(c.id, c.plain)) << kTable[c.id].name;
    }
}

// Events of another space, gestures and unknown ids change nothing.
TEST(ClapParameters, OtherEventsChangeNothing)
{
    Instance fx(module());
    fx.start(48000.0, 64);
    EventList events;
    // CLAP's own events have space id 0. Under space 1 the same type number may mean something
    // else, so Mix must stay at 100 and not go to 10.
    events.add(kMix, 0, 10.0).header.spaceId = 1;
    events.addGesture(kMix, 0);
    // The first id after the settable parameters is where the meter begins. Its value of 1.0 would
    // show in the meter check below if it were stored.
    events.add(kParameterCount, 0, 1.0);
    events.add(kInvalidId, 0, 1.0);
    float left[64] = {}, right[64] = {};
    float* channels[2] = {left, right};
    EXPECT_EQ(fx.process(channels, channels, 64, &events), kProcessContinue);
    // The same list goes through both ways of delivery, and the values are checked once after the
    // two.
    fx.flush(events);
    for (uint32_t id = 0; id < kParameterCount; ++id)
        EXPECT_EQ(fx.value(id), storedPlain(id, kTable[id].def)) << kTable[id].name;
    // The block was silent, so the compressor had nothing to reduce and the reading has to be 0.
    EXPECT_EQ(fx.value(kMeterId), 0.0);
}

// Each block sends the meter's reading once, at its start, the value the
// plug-in then reports: the effect's own reading of the same blocks.
TEST(ClapParameters, MeterSendsTheGainReductionOfEachBlock)
{
    constexpr uint32_t kFrames = 256;
    for (bool compressorOn : {true, false}) {
        SCOPED_TRACE(compressorOn ? "compressor on" : "compressor off");
        Instance fx(module());
        ASSERT_TRUE(fx.loadPreset(key(5).c_str()));
        // A second copy of the effect runs beside the plug-in on equal input. It gets the same
        // program, rate and block size before activation, so the two start from the same state.
        std::unique_ptr<kez::Plugin> effect(kez::createPlugin());
        effect->setProgram(5);
        effect->setSampleRate(48000.0);
        effect->setMaxBlockSize(kFrames);
        effect->activate();
        fx.start(48000.0, kFrames);
        EventList events;
        if (!compressorOn) {
            // The plug-in gets the switch as an event at frame 0 of its first block, and the
            // effect gets it directly before its first block, so both run without compression from
            // the first sample.
            events.add(kCompOn, 0, 0.0);
            effect->setPlain(kCompOn, 0.0f);
        }
        double largest = 0.0;
        for (uint32_t b = 0; b < 12; ++b) {
            float left[kFrames], right[kFrames], expectedLeft[kFrames], expectedRight[kFrames];
            // The phase counts on over the blocks through b * kFrames + i, so the tone has no jump
            // at a block's edge. 0.0288 radians a sample at 48000 Hz is about 220 Hz, and twelve
            // blocks of 256 frames last 64 ms.
            for (uint32_t i = 0; i < kFrames; ++i)
                left[i] = right[i] = expectedLeft[i] = expectedRight[i] =
                    0.9f * std::sin(0.0288f * static_cast<float>(b * kFrames + i));
            float* channels[2] = {left, right};
            float* expectedChannels[2] = {expectedLeft, expectedRight};
            const int before = fx.sink.valuesPushed;
            // The event list goes with the first block only. Later blocks pass none, and the
            // compressor has to stay as it was set.
            ASSERT_EQ(fx.process(channels, channels, kFrames, b == 0 ? &events : nullptr), kProcessContinue);
            kez::ProcessBlock block;
            block.inputs = block.outputs = expectedChannels;
            block.numSamples = kFrames;
            kez::runBlock(*effect, block);
            // Must follow runBlock and come before meterValue is read below, so that the reading
            // compared belongs to this block.
            effect->publishMeters();

            // Counting from the value before the call shows that this block sent exactly one. It
            // also makes sure that lastValue is not left over from an earlier block.
            ASSERT_EQ(fx.sink.valuesPushed, before + 1) << "block " << b;
            const ParamValueEvent& sent = fx.sink.lastValue;
            EXPECT_EQ(sent.paramId, kMeterId);
            EXPECT_EQ(sent.header.time, 0u);
            // Exact equality is fair: both sides run the same blocks, and widening a float to
            // double loses nothing.
            EXPECT_EQ(sent.value, static_cast<double>(effect->meterValue(0))) << "block " << b;
            EXPECT_EQ(fx.value(kMeterId), sent.value);
            largest = std::max(largest, sent.value);
        }
        if (compressorOn) {
            // Without this, two readings stuck at 0 would agree in each block and the test would
            // pass without any compression.
            EXPECT_GT(largest, 3.0);
        } else {
            EXPECT_EQ(largest, 0.0);
        }
    }
}

TEST(ClapParameters, TextsAreTheVst2TextsWithTheirUnit)
{
    Instance fx(module());
    Vst2Reference vst2;
    for (const char* locale : {"C", kCommaLocale}) {
        SCOPED_TRACE(locale);
        // Declared inside the loop body, so each round works under a locale object of its own.
        ThreadLocale scope(locale);
        REQUIRE_LOCALE(scope);
        for (uint32_t id = 0; id < kParameterCount; ++id)
            for (double plain : grid(id))
                EXPECT_EQ(valueText(fx, id, plain), vst2.text(id, plain)) << kTable[id].name << " at " << plain;
    }
    // Fixed texts beside the comparison, which alone would not notice both libraries being wrong
    // in the same way.
    EXPECT_EQ(valueText(fx, kVolume, -6.0), "-6.0 dB");
    EXPECT_EQ(valueText(fx, kCutoff, 1000.0), "1000 Hz");
    EXPECT_EQ(valueText(fx, kFilterOn, 1.0), "On");
    ThreadLocale comma(kCommaLocale);
    REQUIRE_LOCALE(comma);
    EXPECT_EQ(valueText(fx, kVolume, -6.5), "-6,5 dB");
    EXPECT_EQ(valueText(fx, kMeterId, 12.34), "12,3 dB");
    // Rounded to one decimal, -0.01 could come out as a negative zero. The text must not carry a
    // minus sign.
    EXPECT_EQ(valueText(fx, kMeterId, -0.01), "0,0 dB");
    EXPECT_EQ(valueText(fx, kMeterId, 99.0), "60,0 dB");
    // A meter's text reads back as in every format; being read-only, the
    // value still sets nothing.
    EXPECT_EQ(enteredValue(fx, kMeterId, "3"), 3.0);
    // A number above the meter's maximum of 60 comes back as 60, just as 99.0 is shown as 60,0
    // above.
    EXPECT_EQ(enteredValue(fx, kMeterId, "75 dB"), 60.0);
}

// Text a user types is read as the VST 2.4 library reads it, in either
// locale; a point is taken as the decimal point under a comma locale too.
TEST(ClapParameters, TextEntryStoresWhatVst2Stores)
{
    Instance fx(module());
    Vst2Reference vst2;
    struct Case {
        uint32_t id;
        const char* text;
    };
    // Only the inputs are listed, as the expected results come from the VST 2.4 library. Among
    // them are numbers out of range (-30 for Volume, 99999 for Cutoff), units with and without a
    // space, a decimal comma, and texts that hold no number at all.
    const Case cases[] = {
        {kVolume, "-6"},      {kVolume, "-30"},   {kVolume, "4.5 dB"}, {kVolume, "-6,5 dB"}, {kVolume, " 2.5dB"},
        {kCutoff, "1000"},    {kCutoff, "1000 Hz"}, {kCutoff, "99999"}, {kMix, "37"},        {kAmount, "12.5 %"},
        {kDistOn, "0"},       {kDistOn, "1"},     {kRes, "abc"},       {kTube, ""},          {kMech, "."},
    };
    for (const char* locale : {"C", kCommaLocale}) {
        ThreadLocale scope(locale);
        REQUIRE_LOCALE(scope);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + kTable[c.id].name + " \"" + c.text + "\"");
            const std::optional<double> expected = vst2.enter(c.id, c.text);
            const std::optional<double> entered = enteredValue(fx, c.id, c.text);
            // Has to stop the test on a mismatch: the comparison below reads *expected whenever
            // the plug-in accepted the text.
            ASSERT_EQ(entered.has_value(), expected.has_value());
            if (entered) {
                // textToValue only converts and stores nothing, so storedPlain first takes the
                // entered value through the parameter's mapping. Without that step the two sides
                // could differ by its rounding.
                EXPECT_EQ(storedPlain(c.id, *entered), *expected);
            }
        }
    }
}

// What the plug-in shows it reads back, with or without the unit: a host
// may let a user edit the shown text.
TEST(ClapParameters, ShownTextsReadBack)
{
    Instance fx(module());
    for (const char* locale : {"C", kCommaLocale}) {
        SCOPED_TRACE(locale);
        ThreadLocale scope(locale);
        REQUIRE_LOCALE(scope);
        for (uint32_t id = 0; id < kParameterCount; ++id) {
            const std::string unit = parameterModel(id).unit;
            for (double plain : grid(id)) {
                const std::string shown = valueText(fx, id, plain);
                std::string bare = shown;
                // Cuts the unit and the space before it: "-6.0 dB" with the unit "dB" loses three
                // characters and leaves "-6.0". The size check keeps the subtraction from going
                // below zero and the text from ending up empty. Without a unit both texts are the
                // same.
                if (!unit.empty() && bare.size() > unit.size() + 1) bare.resize(bare.size() - unit.size() - 1);
                for (const std::string& text : {shown, bare}) {
                    const std::optional<double> entered = enteredValue(fx, id, text);
                    ASSERT_TRUE(entered) << kTable[id].name << " \"" << text << "\"";
                    // Texts are compared, not values, because showing a value rounds it. Volume at
                    // -8.4444 shows one decimal and reads back as -8.4, which differs from the
                    // start but has to show the same text again.
                    EXPECT_EQ(valueText(fx, id, *entered), shown) << kTable[id].name << " \"" << text << "\"";
                }
            }
        }
    }
}

// The host's buffer bounds the text: nothing is written past it.
TEST(ClapParameters, TextsStayInsideTheHostsBuffer)
{
    Instance fx(module());
    // No room at all, room for the terminator only, and two sizes too short for the number with
    // its unit.
    for (uint32_t capacity : {0u, 1u, 4u, 7u}) {
        SCOPED_TRACE(capacity);
        char text[16];
        std::memset(text, '#', sizeof text);
        // The plug-in may refuse or shorten the text, so the result is not checked by itself. It
        // only decides whether a terminator is required.
        const bool written = fx.params->valueToText(fx.plugin, kCutoff, 18000.0, text, capacity);
        for (size_t i = capacity; i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << "byte " << i;
        if (written) {
            // strnlen returns the capacity when it finds no NUL. With a capacity of 0 the check
            // reads 0 < 0, so claiming success without a buffer fails too.
            EXPECT_LT(strnlen(text, capacity), capacity) << "no terminating NUL inside the buffer";
        }
    }
}

}  // namespace
