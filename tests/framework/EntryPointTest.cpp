// Opening an instance, the record the host receives, the parameter callbacks
// and closing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "RecordingHost.h"

namespace kez::test {
namespace {

using namespace vst;

// The construction counter is shared by the whole test program, so the test notes its value first
// and compares the difference. With the call list holding exactly one entry, the version query
// must be the sole callback made during opening, and its null effect shows that no record existed
// yet when it was sent.
TEST(EntryPoint, AsksTheHostVersionOnceBeforeCreatingAnything)
{
    RecordingHost host;
    const int started = constructionsStarted;
    Instance instance(makeEffect, &host);
    ASSERT_NE(instance.effect, nullptr);
    // Stops the test here if the list has another size, since the next line takes a reference to
    // its first element.
    ASSERT_EQ(host.calls.size(), 1u);
    const HostCall& call = host.calls[0];
    EXPECT_EQ(call.effect, nullptr);
    EXPECT_EQ(call.opcode, audioMasterVersion);
    EXPECT_EQ(call.index, 0);
    EXPECT_EQ(call.value, 0);
    EXPECT_EQ(call.ptr, nullptr);
    EXPECT_EQ(call.opt, 0.0f);
    EXPECT_EQ(constructionsStarted.load(), started + 1);
}

TEST(EntryPoint, HostVersionDecidesWhetherAnInstanceIsMade)
{
    // Zero is the one answer here that refuses. The row with -1 still opens, so the entry point
    // has to test for zero and not for a positive number.
    const struct {
        intptr_t version;
        bool opens;
    } cases[] = {{0, false}, {1, true}, {2400, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        RecordingHost host;
        host.version = c.version;
        const int started = constructionsStarted;
        Instance instance(makeEffect, &host);
        EXPECT_EQ(instance.effect != nullptr, c.opens);
        // A refusal comes before the effect is constructed.
        EXPECT_EQ(constructionsStarted.load(), started + (c.opens ? 1 : 0));
        // The query is made once even when its answer leads to a refusal.
        EXPECT_EQ(host.count(audioMasterVersion), 1);
    }
    // Each pass ends by destroying its Instance, so a count above zero here means that an opened
    // effect outlived its wrapper.
    EXPECT_EQ(liveEffects.load(), 0);
}

TEST(EntryPoint, RecordIsFilledFromTheEffect)
{
    RecordingHost host;
    Instance instance(makeEffect, &host);
    const AEffect& e = *instance.effect;
    // The value and its byte order are checked apart. On a little-endian machine the lowest byte,
    // 0x50 or 'P', comes first in memory, so the number reads as "PtsV" there.
    EXPECT_EQ(e.magic, 0x56737450);
    EXPECT_EQ(std::memcmp(&e.magic, "PtsV", 4), 0);  // as the bytes lie in memory
    EXPECT_EQ(e.dispatcher, &dispatcher);
    EXPECT_EQ(e.process, nullptr);
    EXPECT_EQ(e.setParameter, &setParameter);
    EXPECT_EQ(e.getParameter, &getParameter);
    EXPECT_EQ(e.processReplacing, &processReplacing);
    EXPECT_EQ(e.processDoubleReplacing, nullptr);
    EXPECT_EQ(e.resvd1, 0);
    EXPECT_EQ(e.resvd2, 0);
    EXPECT_EQ(e.realQualities, 0);
    EXPECT_EQ(e.offQualities, 0);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_EQ(e.user, nullptr);
    EXPECT_EQ(e.uniqueID, 0x4B657A54);
    EXPECT_EQ(e.version, 1234);
    for (char byte : e.future) EXPECT_EQ(byte, 0);

    // The host holds nothing but the record's address, so the callbacks must find their object
    // from it. The record is a member of that object, which is why the two addresses checked below
    // are equal and why both die together.
    const vst::Instance* held = vst::instanceOf(instance.effect);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(&held->record, instance.effect);
    EXPECT_EQ(held->plugin.get(), &instance.plugin());
    EXPECT_EQ(held->host, host.callback());
}

TEST(EntryPoint, CountsAndFlagsDescribeEachVariant)
{
    // The synth row differs from the effect row just by the added 256. The bare row uses unequal
    // channel counts, 1 in and 3 out, so swapped inputs and outputs would show, and it is the one
    // row with a delay other than zero.
    const struct {
        const char* name;
        PluginFactory factory;
        int32_t numPrograms, numParams, numInputs, numOutputs, flags, initialDelay;
    } cases[] = {
        {"effect", makeEffect, kNumTestPrograms, kNumTestParameters, 2, 2, 48, 0},
        {"synth", makeSynth, kNumTestPrograms, kNumTestParameters, 2, 2, 48 | 256, 0},
        {"listener", makeListener, kNumTestPrograms, kNumTestParameters, 2, 2, 48, 0},
        // With no program registered the host is still told of one.
        {"bare", makeBare, 1, 0, 1, 3, 48, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Instance instance(c.factory);
        ASSERT_NE(instance.effect, nullptr);
        const AEffect& e = *instance.effect;
        EXPECT_EQ(e.numPrograms, c.numPrograms);
        EXPECT_EQ(e.numParams, c.numParams);
        EXPECT_EQ(e.numInputs, c.numInputs);
        EXPECT_EQ(e.numOutputs, c.numOutputs);
        EXPECT_EQ(e.flags, c.flags);
        EXPECT_EQ(e.initialDelay, c.initialDelay);
        EXPECT_EQ(e.ioRatio, 1.0f);
    }
}

TEST(EntryPoint, NullHostGivesAWorkingInstanceThatNeverCallsBack)
{
    RecordingHost bystander;  // alive, but not handed to the plug-in
    Instance instance(makeEffect, nullptr);
    ASSERT_NE(instance.effect, nullptr);
    EXPECT_EQ(vst::instanceOf(instance.effect)->host, nullptr);

    // An event and an audio block are both sent, so the paths used while playing run without a
    // callback as well as the opening.
    VstMidiEvent note = midiEvent(0, 0x90);
    EventListBuffer events({asEvent(note)});
    instance.dispatch(effProcessEvents, 0, 0, events.list());
    AudioBuffers audio(2, 2, 16);
    instance.process(audio.inputs(), audio.outputs(), 16);

    ASSERT_EQ(instance.plugin().blocks.size(), 1u);
    const ProcessBlock& block = instance.plugin().blocks[0].block;
    // These are the values a block carries when there is no host to ask: no transport, 120 beats
    // per minute and position zero.
    EXPECT_FALSE(block.hasTransport);
    EXPECT_EQ(block.tempo, 120.0);
    EXPECT_EQ(block.samplePosition, 0.0);
    EXPECT_TRUE(bystander.calls.empty());
}

// A failure while the effect is built releases what was built and reaches
// the host only as a null record, wherever in construction it happens.
TEST(EntryPoint, ConstructionFailureReturnsNullAndLeavesNothingAlive)
{
    RecordingHost host;
    // The upper bound is included, so construction is broken at kNumTestParameters + 1 different
    // points, from 0 up to the full count.
    for (int after = 0; after <= kNumTestParameters; ++after) {
        SCOPED_TRACE(after);
        failingAfter = after;
        const int started = constructionsStarted;
        EXPECT_EQ(openInstance(host.callback(), makeFailing), nullptr);
        // The counter must move by one, which shows that the null came from a construction that
        // began and was undone, not from a refusal before it.
        EXPECT_EQ(constructionsStarted.load(), started + 1);
        EXPECT_EQ(liveEffects.load(), 0);
    }
    // Factories that end without an effect in other ways must give the same null record, and the
    // last call shows that this does not depend on having a host callback.
    EXPECT_EQ(openInstance(host.callback(), throwNonStandard), nullptr);
    EXPECT_EQ(openInstance(host.callback(), makeNothing), nullptr);
    EXPECT_EQ(openInstance(nullptr, makeNothing), nullptr);
}

TEST(EntryPoint, CloseDestroysTheEffect)
{
    // The counts below are absolute, so the test first makes sure that no earlier effect is still
    // alive.
    EXPECT_EQ(liveEffects.load(), 0);
    Instance instance;
    Instance other;
    EXPECT_EQ(liveEffects.load(), 2);
    EXPECT_EQ(instance.dispatch(effClose), 0);
    instance.effect = nullptr;  // the record is gone with the object
    EXPECT_EQ(liveEffects.load(), 1);
    // Closing the first instance brought the count from 2 to 1, so this one was untouched by it
    // and is still there to be closed.
    other.close();
    EXPECT_EQ(liveEffects.load(), 0);
}

TEST(SetParameter, StoresTheClampedValueAndNotifiesWithItsPlainValue)
{
    // The stored value is clamped to 0..1 but never snapped to a step: mode keeps 0.74 while its
    // plain value is 0.74 * 2 = 1.48, rounded to 1. Level runs from -24 to 12, so 0.5 gives -24 +
    // 0.5 * 36 = -6. Reversed runs from 10 down to 0, so 0.25 gives 7.5.
    const struct {
        int32_t index;
        float value;
        float stored;
        float plain;
    } cases[] = {
        {kLevel, 2.0f, 1.0f, 12.0f},  // the parameter's maximum
        {kLevel, 1.5f, 1.0f, 12.0f},
        {kLevel, -3.0f, 0.0f, -24.0f},
        {kLevel, 0.5f, 0.5f, -6.0f},
        {kLevel, std::numeric_limits<float>::infinity(), 1.0f, 12.0f},
        {kActive, 0.49f, 0.49f, 0.0f},
        {kActive, 0.5f, 0.5f, 1.0f},
        {kSteps, 0.55f, 0.55f, 6.0f},
        {kMode, 0.74f, 0.74f, 1.0f},
        {kMode, 0.76f, 0.76f, 2.0f},
        {kReversed, 0.25f, 0.25f, 7.5f},
        {kFixed, 0.7f, 0.7f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " value " << c.value);
        // A fresh instance for each row keeps the list of changes at one entry.
        Instance instance;
        instance.set(c.index, c.value);
        EXPECT_EQ(instance.get(c.index), c.stored);
        const auto& changes = instance.plugin().changes;
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].index, c.index);
        EXPECT_FLOAT_EQ(changes[0].plain, c.plain);
        // The value is stored before the effect hears of it.
        EXPECT_EQ(changes[0].cellAtNotification, c.stored);
    }
}

TEST(SetParameter, RefusalsChangeNothingAndNotifyNothing)
{
    // The index equal to kNumTestParameters is the first one past the end. NaN is tried with both
    // signs because it compares false with every bound, so clamping by comparison alone need not
    // catch it.
    const struct {
        const char* what;
        int32_t index;
        float value;
    } cases[] = {
        {"index -1", -1, 0.3f},
        {"index numParams", kNumTestParameters, 0.3f},
        {"huge index", 1 << 30, 0.3f},
        {"NaN", kGain, std::nanf("")},
        {"negative NaN", kLevel, -std::nanf("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Instance instance;
        // All values are compared, not just the addressed one, so a write that lands on a
        // neighbour is noticed. A stored NaN would fail too, as it is unequal to itself.
        const std::vector<float> before = instance.values();
        instance.set(c.index, c.value);
        EXPECT_EQ(instance.values(), before);
        EXPECT_TRUE(instance.plugin().changes.empty());
    }
}

TEST(GetParameter, OutOfRangeIndexesReadZero)
{
    Instance instance;
    for (int32_t index : {-1, -1000, static_cast<int32_t>(kNumTestParameters), 1 << 30}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(instance.get(index), 0.0f);
    }
    // This variant has no parameters, so even index 0 is out of range.
    Instance bare(makeBare);
    EXPECT_EQ(bare.get(0), 0.0f);
}

// A record whose object is gone makes every callback a no-op.
TEST(EntryPoint, RecordWithoutObjectRefusesEveryCallback)
{
    Instance instance;
    // Just the copy loses its object. The original record stays intact, so the real instance can
    // be examined afterwards and closed as usual.
    AEffect detached = *instance.effect;
    detached.object = nullptr;
    // The range takes in effClose and opcodes on both sides of the known ones. The live count at
    // the end shows that closing through the detached record destroyed nothing.
    for (int32_t opcode = -1; opcode <= 80; ++opcode) {
        SCOPED_TRACE(opcode);
        char buffer[128] = {};
        EXPECT_EQ(detached.dispatcher(&detached, opcode, 0, 1, buffer, 48000.0f), 0);
        EXPECT_EQ(buffer[0], 0);
    }
    detached.setParameter(&detached, kGain, 0.1f);
    EXPECT_EQ(detached.getParameter(&detached, kGain), 0.0f);
    AudioBuffers audio(2, 2, 8);
    detached.processReplacing(&detached, audio.inputs(), audio.outputs(), 8);
    EXPECT_EQ(audio.out[0][0], 0.5f);  // untouched

    // Gain still has its starting value, so the 0.1 sent through the detached record did not reach
    // the real instance.
    EXPECT_EQ(instance.get(kGain), 1.0f);
    EXPECT_TRUE(instance.plugin().calls.empty());
    EXPECT_EQ(liveEffects.load(), 1);
}

TEST(EntryPoint, InstancesAreIndependent)
{
    Instance first;
    Instance second;
    first.set(kLevel, 0.1f);
    first.dispatch(effSetProgram, 0, kHalf);
    second.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    // The second instance must still hold its starting level, plain 0.0, which is 24 / 36 or about
    // 0.667 in normalized form. The parameter of the first instance serves just to convert it, as
    // both describe the same range.
    EXPECT_EQ(second.get(kLevel), first.plugin().parameter(kLevel).toNormalized(0.0f));
    EXPECT_EQ(second.dispatch(effGetProgram), 0);
    EXPECT_EQ(first.plugin().sampleRate(), 44100.0);
    EXPECT_TRUE(second.plugin().changes.empty());
}

}  // namespace
}  // namespace kez::test
