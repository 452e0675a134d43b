// The host's opcodes: refusals, texts, capabilities, properties, text entry
// and audio settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

#include "RecordingHost.h"

namespace kez::test {
namespace {

using namespace vst;

// Whether a byte range still holds nothing but the marker.
bool untouched(const void* data, size_t size)
{
    // The marker must be the byte that the tests fill their structures with and that
    // Instance::text leaves in its buffer. An empty range counts as untouched.
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0x7e; });
}

// Used on the rest of a text field from its terminator on, which a string comparison doesn't look
// at.
bool allZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// Everything an opcode might change, as a host or the effect would notice it.
struct Snapshot {
    std::vector<float> values;
    intptr_t program;
    double sampleRate;
    int32_t blockSize;
    // The number of calls is enough here, because the effect's list only grows while a test
    // compares two snapshots.
    size_t effectCalls;
    size_t changes;
    // The defaulted comparison takes in each member, so a field added here is checked without
    // further work. Floating-point values are compared exactly.
    bool operator==(const Snapshot&) const = default;
};

// Taking a snapshot sends an opcode itself, so it relies on effGetProgram having no effect on the
// state being compared.
Snapshot snapshot(const Instance& instance)
{
    const TestEffect& plugin = instance.plugin();
    // The values are matched to the members by position and must stay in the order of the struct.
    return {instance.values(),    instance.dispatch(effGetProgram), plugin.sampleRate(), plugin.maxBlockSize(),
            plugin.calls.size(), plugin.changes.size()};
}

TEST(Dispatcher, OpcodesItDoesNotServeAnswerZeroAndDoNothing)
{
    // The opcodes that may do something. Once the effect answers a further one with more than a
    // plain 0, its number belongs in this set, or the test fails for it.
    const std::set<int32_t> served = {1,  2,  3,  5,  6,  7,  8,  10, 11, 12, 23, 24, 25, 26, 27,
                                      29, 33, 34, 35, 45, 47, 48, 49, 51, 52, 56, 58, 77, 78, 79};
    // Numbers on both sides of the range, with the extremes of the type, check that an opcode
    // outside it is refused as quietly as a gap within.
    std::vector<int32_t> others = {INT32_MIN, -1000, -1, 80, 81, 1000, INT32_MAX};
    for (int32_t opcode = 0; opcode <= 79; ++opcode)
        if (served.count(opcode) == 0) others.push_back(opcode);

    // One instance serves all the opcodes, since none of them may change it. The same first
    // snapshot therefore also catches changes that pile up over several calls.
    Instance instance;
    const Snapshot before = snapshot(instance);
    for (int32_t opcode : others) {
        SCOPED_TRACE(opcode);
        char buffer[256];
        std::memset(buffer, 0x7e, sizeof buffer);
        // Takes eight bytes with its terminator, which is why the check for the marker starts at
        // buffer + 8.
        std::strcpy(buffer, "Renamed");  // what effSetProgramName would read
        // Index, value, pointer and float are all filled with plausible arguments, so an opcode
        // that did act on them would leave a trace.
        EXPECT_EQ(instance.dispatch(opcode, 1, 1, buffer, 48000.0f), 0);
        EXPECT_STREQ(buffer, "Renamed");
        EXPECT_TRUE(untouched(buffer + 8, sizeof buffer - 8));
        EXPECT_EQ(snapshot(instance), before);
    }
    // Program names aren't part of the snapshot, so the rename is checked separately.
    EXPECT_EQ(instance.text(effGetProgramName).text(), "Init");
}

TEST(Dispatcher, NameTextsAreCutToTheirLimit)
{
    const struct {
        const char* what;
        PluginFactory factory;
        int32_t opcode;
        // The limits depend on the opcode: the same forty-character name is cut to 32 as effect
        // name but comes through whole as product string, where 64 are allowed.
        std::string text;
        // The effect's own texts answer 1, while the current program name answers 0 although it is
        // written too.
        intptr_t result;
    } cases[] = {
        {"effect name", makeEffect, effGetEffectName, "Test Effect", 1},
        {"long effect name cut to 32", makeBare, effGetEffectName, std::string(kFortyCharacterName, 32), 1},
        {"product string allows 64", makeBare, effGetProductString, kFortyCharacterName, 1},
        {"vendor", makeEffect, effGetVendorString, "Kez Test Vendor", 1},
        {"current program name", makeEffect, effGetProgramName, "Init", 0},
        {"no programs: Default", makeBare, effGetProgramName, "Default", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Instance instance(c.factory);
        const Instance::Text shown = instance.text(c.opcode);
        EXPECT_EQ(shown.result, c.result);
        EXPECT_EQ(shown.text(), c.text);
        // Cutting must still leave room for the terminator and nothing after it: for the name cut
        // to 32, index 32 ends the text and index 33 keeps the marker.
        EXPECT_EQ(shown.buffer[c.text.size() + 1], Instance::kUntouched);
        // A host that passes no buffer gets the same answer and nothing written.
        EXPECT_EQ(instance.dispatch(c.opcode), c.result);
    }
}

TEST(Dispatcher, MissingNamesGiveEmptyTexts)
{
    Instance instance(makeNameless);
    for (int32_t opcode : {effGetEffectName, effGetVendorString, effGetProductString}) {
        SCOPED_TRACE(opcode);
        const Instance::Text shown = instance.text(opcode);
        // A missing name still counts as answered: the host gets 1 and a terminator, so its buffer
        // never stays unterminated. Only that one byte is written.
        EXPECT_EQ(shown.result, 1);
        EXPECT_EQ(shown.buffer[0], '\0');
        EXPECT_EQ(shown.buffer[1], Instance::kUntouched);
    }
}

TEST(Dispatcher, NumericAnswers)
{
    const struct {
        const char* what;
        PluginFactory factory;
        int32_t opcode;
        // Passed as the value argument. It matters for the precision rows, where 0 selects 32-bit
        // processing and is the only one accepted.
        intptr_t value;
        // An effect without a tail answers 1 and not 0; otherwise the answer is the tail itself,
        // such as 4410. The MIDI channel counts are all or nothing, 16 or 0, depending on what the
        // effect declares.
        intptr_t result;
    } cases[] = {
        {"vendor version", makeEffect, effGetVendorVersion, 0, 1234},
        {"VST version", makeEffect, effGetVstVersion, 0, 2400},
        {"no tail", makeEffect, effGetTailSize, 0, 1},
        {"tail", makeBare, effGetTailSize, 0, 4410},
        {"effect category", makeEffect, effGetPlugCategory, 0, 1},
        {"instrument category", makeSynth, effGetPlugCategory, 0, 2},
        {"32-bit processing", makeEffect, effSetProcessPrecision, 0, 1},
        {"64-bit processing", makeEffect, effSetProcessPrecision, 1, 0},
        {"unknown precision", makeEffect, effSetProcessPrecision, 2, 0},
        {"effect MIDI inputs", makeEffect, effGetNumMidiInputChannels, 0, 0},
        {"instrument MIDI inputs", makeSynth, effGetNumMidiInputChannels, 0, 16},
        {"listener MIDI inputs", makeListener, effGetNumMidiInputChannels, 0, 16},
        {"sender MIDI outputs", makeEffect, effGetNumMidiOutputChannels, 0, 16},
        {"instrument MIDI outputs", makeSynth, effGetNumMidiOutputChannels, 0, 0},
        {"current program", makeEffect, effGetProgram, 0, 0},
        {"events without a list", makeEffect, effProcessEvents, 0, 1},
        {"close", makeEffect, effClose, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own instance, because the factories differ and closing ends the
        // effect's life.
        Instance instance(c.factory);
        EXPECT_EQ(instance.dispatch(c.opcode, 0, c.value), c.result);
        // After effClose the effect is gone, so the pointer is cleared at once and nothing uses it
        // again.
        if (c.opcode == effClose) instance.effect = nullptr;
    }
}

TEST(Dispatcher, CapabilitiesFollowTheMidiDeclarations)
{
    // Three answers are told apart: 1 for yes, -1 for a known capability the effect lacks, and 0
    // for a text it doesn't know. The texts must match whole and in case, so "Bypass" and
    // "receiveVst" give 0 where "bypass" gives -1.
    const struct {
        const char* text;
        intptr_t sender;      // makeEffect: sends MIDI
        intptr_t instrument;  // makeSynth
        intptr_t listener;    // makeListener: receives MIDI
    } cases[] = {
        {"receiveVstEvents", -1, 1, 1},
        {"receiveVstMidiEvent", -1, 1, 1},
        {"sendVstEvents", 1, -1, -1},
        {"sendVstMidiEvent", 1, -1, -1},
        {"receiveVstTimeInfo", 1, 1, 1},
        {"bypass", -1, -1, -1},
        {"offline", -1, -1, -1},
        {"Bypass", 0, 0, 0},
        {"receiveVstEventsX", 0, 0, 0},
        {"receiveVst", 0, 0, 0},
        {"midiProgramNames", 0, 0, 0},
        {"", 0, 0, 0},
    };
    // The rows share these three instances, since asking for a capability changes nothing.
    Instance sender(makeEffect);
    Instance instrument(makeSynth);
    Instance listener(makeListener);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        void* text = const_cast<char*>(c.text);
        EXPECT_EQ(sender.dispatch(effCanDo, 0, 0, text), c.sender);
        EXPECT_EQ(instrument.dispatch(effCanDo, 0, 0, text), c.instrument);
        EXPECT_EQ(listener.dispatch(effCanDo, 0, 0, text), c.listener);
    }
    // No text at all is treated like an unknown one.
    EXPECT_EQ(sender.dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST(Dispatcher, ParameterTexts)
{
    const struct {
        int32_t opcode;
        int32_t index;
        // Names and units are cut to 31 characters here. An effect parameter without a unit gives
        // an empty text, which is still written as a terminator.
        std::string text;
    } cases[] = {
        {effGetParamName, kGain, "Gain"},
        {effGetParamName, kMode, "Mode"},
        {effGetParamName, kLong, std::string(kLongName, 31)},
        {effGetParamLabel, kLevel, "dB"},
        {effGetParamLabel, kGain, ""},
        {effGetParamLabel, kLong, std::string(kLongUnit, 31)},
        {effGetParamDisplay, kMode, "Hard"},
    };
    Instance instance;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " index " << c.index);
        const Instance::Text shown = instance.text(c.opcode, c.index);
        // These opcodes answer 0 even when they write a text, so success shows only in the buffer.
        EXPECT_EQ(shown.result, 0);
        EXPECT_EQ(shown.text(), c.text);
        EXPECT_EQ(shown.buffer[c.text.size() + 1], Instance::kUntouched);
    }
}

TEST(Dispatcher, ParameterTextsRefuseInvalidIndexesAndNullBuffers)
{
    Instance instance;
    for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
        // The cast gives the elements of the braced list one common type, which the loop needs to
        // deduce it.
        for (int32_t index : {-1, static_cast<int32_t>(kNumTestParameters), INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << "opcode " << opcode << " index " << index);
            const Instance::Text shown = instance.text(opcode, index);
            EXPECT_EQ(shown.result, 0);
            // Since the result is 0 for a valid index as well, the unchanged buffer is the only
            // sign of a refusal.
            EXPECT_TRUE(untouched(shown.buffer.data(), shown.buffer.size()));
        }
        // The index is valid here, so it is the null buffer alone that must be coped with.
        EXPECT_EQ(instance.dispatch(opcode, kGain, 0, nullptr), 0);
    }
}

TEST(Dispatcher, CanBeAutomated)
{
    Instance instance;
    for (int32_t index = 0; index < kNumTestParameters; ++index) {
        SCOPED_TRACE(index);
        // Just one of the test parameters is declared as not automatable; the others all answer 1.
        EXPECT_EQ(instance.dispatch(effCanBeAutomated, index), index == kReversed ? 0 : 1);
    }
    EXPECT_EQ(instance.dispatch(effCanBeAutomated, -1), 0);
    EXPECT_EQ(instance.dispatch(effCanBeAutomated, kNumTestParameters), 0);
}

TEST(Dispatcher, ParameterProperties)
{
    const struct {
        int32_t index;
        // A switch carries 1 and no integer range. Parameters with steps carry 2 and 8 together
        // with their range and a step of 1, so "mode" with its three texts runs from 0 to 2.
        // Continuous ones have no flags.
        int32_t flags;
        int32_t minInteger, maxInteger, step;
        std::string label;
        // Holds at most seven characters, so "Reversed" becomes "Reverse". The long label has more
        // room than effGetParamName, which cuts the same name to 31.
        std::string shortLabel;
    } cases[] = {
        {kActive, 1, 0, 0, 0, "Active", "Active"},
        {kSteps, 2 | 8, 0, 10, 1, "Steps", "Steps"},
        {kMode, 2 | 8, 0, 2, 1, "Mode", "Mode"},
        {kGain, 0, 0, 0, 0, "Gain", "Gain"},
        {kReversed, 0, 0, 0, 0, "Reversed", "Reverse"},
        {kLong, 0, 0, 0, 0, kLongName, "A Param"},
    };
    Instance instance;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        VstParameterProperties p;
        // Filled with the marker first, so a field the effect forgets to write can't pass for a
        // zero.
        std::memset(&p, 0x7e, sizeof p);
        EXPECT_EQ(instance.dispatch(effGetParameterProperties, c.index, 0, &p), 1);
        EXPECT_EQ(p.flags, c.flags);
        EXPECT_EQ(p.minInteger, c.minInteger);
        EXPECT_EQ(p.maxInteger, c.maxInteger);
        EXPECT_EQ(p.stepInteger, c.step);
        EXPECT_EQ(p.largeStepInteger, c.step);
        EXPECT_EQ(std::string(p.label), c.label);
        EXPECT_EQ(std::string(p.shortLabel), c.shortLabel);
        // Everything else is zero, including the bytes after each text.
        EXPECT_EQ(p.stepFloat, 0.0f);
        EXPECT_EQ(p.smallStepFloat, 0.0f);
        EXPECT_EQ(p.largeStepFloat, 0.0f);
        EXPECT_EQ(p.displayIndex, 0);
        EXPECT_EQ(p.category, 0);
        EXPECT_EQ(p.numParametersInCategory, 0);
        EXPECT_EQ(p.reserved, 0);
        // The range begins at the terminator, so this also proves that the text is terminated.
        EXPECT_TRUE(allZero(p.label + c.label.size(), sizeof p.label - c.label.size()));
        EXPECT_TRUE(allZero(p.shortLabel + c.shortLabel.size(), sizeof p.shortLabel - c.shortLabel.size()));
        EXPECT_TRUE(allZero(p.categoryLabel, sizeof p.categoryLabel));
        EXPECT_TRUE(allZero(p.future, sizeof p.future));
    }
    for (int32_t index : {-1, static_cast<int32_t>(kNumTestParameters)}) {
        SCOPED_TRACE(index);
        VstParameterProperties p;
        std::memset(&p, 0x7e, sizeof p);
        EXPECT_EQ(instance.dispatch(effGetParameterProperties, index, 0, &p), 0);
        // The structure must not be cleared before the index has been checked: a refused index
        // leaves all of it as the host passed it.
        EXPECT_TRUE(untouched(&p, sizeof p));
    }
    EXPECT_EQ(instance.dispatch(effGetParameterProperties, kGain, 0, nullptr), 0);
}

TEST(Dispatcher, PinProperties)
{
    const struct {
        const char* what;
        PluginFactory factory;
        int32_t opcode;
        int32_t index;
        intptr_t result;
        // The labels are null in the refused rows, which the loop leaves before it uses them.
        const char* label;
        const char* shortLabel;
        // The first pin of a pair has 3, any other pin 1. With three outputs, index 0 starts a
        // pair, while index 2 has no partner and gets 1 although its index is even.
        int32_t flags;
    } cases[] = {
        {"first input of a pair", makeEffect, effGetInputProperties, 0, 1, "In 1", "In1", 3},
        {"second input of a pair", makeEffect, effGetInputProperties, 1, 1, "In 2", "In2", 1},
        {"first output of a pair", makeEffect, effGetOutputProperties, 0, 1, "Out 1", "Out1", 3},
        {"second output of a pair", makeEffect, effGetOutputProperties, 1, 1, "Out 2", "Out2", 1},
        {"input past the end", makeEffect, effGetInputProperties, 2, 0, nullptr, nullptr, 0},
        {"output past the end", makeEffect, effGetOutputProperties, 2, 0, nullptr, nullptr, 0},
        {"negative output", makeEffect, effGetOutputProperties, -1, 0, nullptr, nullptr, 0},
        {"single input", makeBare, effGetInputProperties, 0, 1, "In 1", "In1", 1},
        {"past a single input", makeBare, effGetInputProperties, 1, 0, nullptr, nullptr, 0},
        {"odd output count: first", makeBare, effGetOutputProperties, 0, 1, "Out 1", "Out1", 3},
        {"odd output count: last has no partner", makeBare, effGetOutputProperties, 2, 1, "Out 3", "Out3", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Instance instance(c.factory);
        VstPinProperties pin;
        std::memset(&pin, 0x7e, sizeof pin);
        EXPECT_EQ(instance.dispatch(c.opcode, c.index, 0, &pin), c.result);
        if (c.result == 0) {
            EXPECT_TRUE(untouched(&pin, sizeof pin));
            // Leaves before the labels are read, which are null for a refused pin.
            continue;
        }
        EXPECT_STREQ(pin.label, c.label);
        EXPECT_STREQ(pin.shortLabel, c.shortLabel);
        EXPECT_EQ(pin.flags, c.flags);
        EXPECT_EQ(pin.arrangementType, 0);
        // The labels count from one, so index 0 reads "In 1" and "In1". Their lengths give the
        // place from which the rest of each field must be zero.
        const size_t labelLength = std::strlen(c.label);
        const size_t shortLength = std::strlen(c.shortLabel);
        EXPECT_TRUE(allZero(pin.label + labelLength, sizeof pin.label - labelLength));
        EXPECT_TRUE(allZero(pin.shortLabel + shortLength, sizeof pin.shortLabel - shortLength));
        EXPECT_TRUE(allZero(pin.future, sizeof pin.future));
        // Without a structure the answer is 0 even for a pin that exists, unlike
        // effGetProgramNameIndexed, which then still tells whether the program is there.
        EXPECT_EQ(instance.dispatch(c.opcode, c.index, 0, nullptr), 0);
    }
}

TEST(Dispatcher, TextEntry)
{
    // The rows show three ways of reading. Numeric parameters skip leading blanks, ignore what
    // follows the number and hold the result in the range, so "12dB" gives 12 and "inf" the upper
    // end. The switch takes numbers and its own two texts, with 0.7 on and 0.2 off. "mode" takes
    // only its exact texts, so even "2" is refused.
    const struct {
        int32_t index;
        const char* text;
        std::optional<float> plain;  // none: refused and nothing changes
    } cases[] = {
        {kLevel, "-6.5", -6.5f},
        {kLevel, "12dB", 12.0f},
        {kLevel, "  -3", -3.0f},
        {kLevel, "+4e0", 4.0f},
        {kLevel, "0x1p2", 4.0f},
        {kLevel, "inf", 12.0f},
        {kLevel, "-infinity", -24.0f},
        {kLevel, "1e300", 12.0f},
        {kLevel, "abc", std::nullopt},
        {kLevel, "", std::nullopt},
        {kLevel, "dB", std::nullopt},
        // A number that is not a number changes nothing, so the host is told so.
        {kLevel, "nan", std::nullopt},
        {kLevel, "-NAN", std::nullopt},
        {kLevel, "nan(123)", std::nullopt},
        {kActive, "1", 1.0f},
        {kActive, "0.7", 1.0f},
        {kActive, "0.2", 0.0f},
        // A switch also takes the texts it shows, as in every other format.
        {kActive, "On", 1.0f},
        {kActive, "Off", 0.0f},
        {kActive, "on", std::nullopt},
        {kSteps, "3.4", 3.0f},
        {kSteps, "-5", 0.0f},
        {kMode, "Fold", 2.0f},
        {kMode, "Soft", 0.0f},
        {kMode, "fold", std::nullopt},
        {kMode, "Fol", std::nullopt},
        {kMode, "Folded", std::nullopt},
        {kMode, "2", std::nullopt},
        {kMode, "", std::nullopt},
        {kReversed, "2", 2.0f},
        {kCustom, "0.75", 0.75f},
        {-1, "1", std::nullopt},
        {kNumTestParameters, "1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " text '" << c.text << "'");
        Instance instance;
        const std::vector<float> before = instance.values();
        const intptr_t result = instance.dispatch(effString2Parameter, c.index, 0, const_cast<char*>(c.text));
        TestEffect& plugin = instance.plugin();
        if (!c.plain) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(instance.values(), before);
            // A refused text must not notify the effect either, not even with the old value.
            EXPECT_TRUE(plugin.changes.empty());
            continue;
        }
        EXPECT_EQ(result, 1);
        // The text sets a normalized cell and is read back as a plain value, so a small rounding
        // difference is allowed.
        EXPECT_NEAR(plugin.plainValue(c.index), *c.plain, 1e-4f);
        ASSERT_EQ(plugin.changes.size(), 1u);
        // The notification carries the value after limiting and rounding, not the typed one:
        // "1e300" on "level" reports 12 and "3.4" on "steps" reports 3.
        EXPECT_EQ(plugin.changes[0].plain, plugin.plainValue(c.index));
    }
    Instance instance;
    EXPECT_EQ(instance.dispatch(effString2Parameter, kLevel, 0, nullptr), 0);
}

// The reset waits for the next block, so values a host sets between resume
// and its first block take effect at once instead of gliding there.
TEST(Dispatcher, ResumePreparesOnceAfterASettingChangesAndResetsBeforeTheNextBlock)
{
    Instance instance;
    TestEffect& plugin = instance.plugin();
    AudioBuffers audio(2, 2, 8);
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_TRUE(plugin.calls.empty());  // settings are stored, nothing prepared yet
    instance.dispatch(effMainsChanged, 0, 1);
    // A second resume with unchanged settings must not prepare again, and the two together leave a
    // single reset pending.
    instance.dispatch(effMainsChanged, 0, 1);
    instance.dispatch(effMainsChanged, 0, 0);  // suspend does nothing
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"prepare"}));
    EXPECT_TRUE(plugin.resetPending());
    // Set while the reset is still pending, which is the situation a host creates between resuming
    // and its first block.
    instance.set(kGain, 0.25f);
    instance.process(audio.inputs(), audio.outputs(), 8);
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"prepare", "reset", "process"}));
    EXPECT_FALSE(plugin.resetPending());
    // No block size has been sent so far, so 128 is what the instance starts with.
    EXPECT_EQ(plugin.prepareCalls, (std::vector<std::pair<double, int32_t>>{{48000.0, 128}}));

    instance.dispatch(effSetBlockSize, 0, 512);
    instance.dispatch(effMainsChanged, 0, -1);  // any non-zero value resumes
    // A block between the resumes carries out the pending reset. Without it the next resume would
    // merge with this one and the final count would be lower.
    instance.process(audio.inputs(), audio.outputs(), 8);
    // Two settings change before one resume, which must lead to one prepare with both new values.
    // 22050.5 has an exact float form, so it can be compared as a double.
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, 22050.5f);
    instance.dispatch(effSetBlockSize, 0, 64);
    instance.dispatch(effMainsChanged, 0, 1);
    instance.process(audio.inputs(), audio.outputs(), 8);
    EXPECT_EQ(plugin.prepareCalls,
              (std::vector<std::pair<double, int32_t>>{{48000.0, 128}, {48000.0, 512}, {22050.5, 64}}));
    // One for each block that followed a resume; the pair of resumes at the start counts once.
    EXPECT_EQ(plugin.resets, 3);
}

// A rate no filter can be designed for is refused silently and the previous
// rate stays, also for the next prepare; the ends of the range are taken.
TEST(Dispatcher, SampleRatesOutsideTheUsableRangeAreRefused)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        // 999 and 1536001 lie one beyond each end, and both are exact as floats, so they don't
        // round onto the limit.
        float rate;
        bool taken;
    } cases[] = {
        {0.0f, false},   {-1.0f, false},       {std::nanf(""), false},  {inf, false},  {-inf, false},
        {1e12f, false},  {999.0f, false},      {1536001.0f, false},     {1000.0f, true}, {1536000.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Instance instance;
        TestEffect& plugin = instance.plugin();
        // A known rate is set and prepared first, so that a refusal can be seen to keep this rate
        // and not to return to a default.
        instance.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        instance.dispatch(effMainsChanged, 0, 1);
        // The answer is 0 whether the rate is taken or not, so the host can't learn of a refusal
        // from it.
        EXPECT_EQ(instance.dispatch(effSetSampleRate, 0, 0, nullptr, c.rate), 0);
        instance.dispatch(effMainsChanged, 0, 1);
        const double expected = c.taken ? c.rate : 48000.0;
        EXPECT_EQ(plugin.sampleRate(), expected);
        EXPECT_EQ(plugin.prepareCalls.back().first, expected);
        // After a refusal the settings are unchanged, so the second resume finds nothing to
        // prepare and the count stays at 1.
        EXPECT_EQ(plugin.prepareCalls.size(), c.taken ? 2u : 1u);
    }
}

// The value argument is pointer-sized; the opcodes that take a number use
// its low 32 bits.
TEST(Dispatcher, NumericValuesAreCutTo32Bits)
{
    // The low half holds 256. Where intptr_t has only 32 bits, the cast already drops the upper
    // part and the test expects the same.
    const intptr_t wide = static_cast<intptr_t>((int64_t{1} << 32) + 256);
    const intptr_t program = static_cast<intptr_t>((int64_t{1} << 32) + kHalf);
    Instance instance;
    instance.dispatch(effSetBlockSize, 0, wide);
    EXPECT_EQ(instance.plugin().maxBlockSize(), 256);
    // Taken at full width this number would be out of range and the selection ignored, so reaching
    // the program proves the cut.
    instance.dispatch(effSetProgram, 0, program);
    EXPECT_EQ(instance.dispatch(effGetProgram), kHalf);
}

TEST(Dispatcher, ResumeDropsMidiReceivedWhileSuspended)
{
    Instance instance;
    VstMidiEvent note = midiEvent(0, 0x90);
    EventListBuffer events({asEvent(note)});
    // The events are accepted while suspended and answered with 1; it is the resume after this
    // that discards them.
    EXPECT_EQ(instance.dispatch(effProcessEvents, 0, 0, events.list()), 1);
    instance.dispatch(effMainsChanged, 0, 1);
    AudioBuffers audio(2, 2, 8);
    instance.process(audio.inputs(), audio.outputs(), 8);
    // Guards the access to the first block, which must have run for its event count to mean
    // anything.
    ASSERT_EQ(instance.plugin().blocks.size(), 1u);
    EXPECT_EQ(instance.plugin().blocks[0].block.numEvents, 0);
}

TEST(Dispatcher, GetChunkHandsOutThePluginsBuffer)
{
    Instance instance;
    EXPECT_EQ(instance.dispatch(effGetChunk, 0, 0, nullptr), 0);
    // The null destination must be noticed before the state is saved, since building a chunk calls
    // into the effect.
    EXPECT_EQ(instance.plugin().saves, 0);  // nothing was built

    // The index makes no difference: both values hand out a chunk.
    for (int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        void* data = nullptr;
        // The opcode stores an address in data and returns the byte count. The host receives the
        // plugin's own memory and not a copy, so it has nothing to free.
        const intptr_t size = instance.dispatch(effGetChunk, index, 0, &data);
        // The header alone takes 12 bytes, so more than that means records are present.
        EXPECT_GT(size, 12);
        // Building it again reuses the same storage.
        const std::span<const uint8_t> held = instance.plugin().getChunk();
        EXPECT_EQ(data, held.data());
        EXPECT_EQ(static_cast<size_t>(size), held.size());
        EXPECT_EQ(std::memcmp(data, "KEZP", 4), 0);
    }
}

// A byte count that is not positive is refused before the data is looked at,
// even when the bytes behind the pointer form a chunk that would be accepted.
TEST(Dispatcher, SetChunkRefusesCountsThatAreNotPositive)
{
    Instance donor;
    // Differs from the gain of a fresh instance, so a chunk applied by mistake would show in the
    // snapshot.
    donor.set(kGain, 0.125f);
    const std::vector<uint8_t> chunk = donor.chunk();
    // Converted to an unsigned size, -1 would be the largest possible length, and the smallest
    // value of the type has only zeros in its low 32 bits on a 64-bit build. Both must be refused
    // like 0.
    for (intptr_t count : {intptr_t{0}, intptr_t{-1}, intptr_t{-12}, INTPTR_MIN}) {
        SCOPED_TRACE(count);
        Instance instance;
        const Snapshot before = snapshot(instance);
        EXPECT_EQ(instance.dispatch(effSetChunk, 0, count, const_cast<uint8_t*>(chunk.data())), 0);
        EXPECT_EQ(snapshot(instance), before);
        // A pending reset isn't part of the snapshot, so it is asked for separately.
        EXPECT_FALSE(instance.plugin().resetPending());
    }
    Instance instance;
    // The opposite case: the count is positive but there is no data, and this is refused as well.
    EXPECT_EQ(instance.dispatch(effSetChunk, 0, 100, nullptr), 0);
}

}  // namespace
}  // namespace kez::test
