// One host block through the effect: lazy preparation, pending resets, MIDI
// in and out, host time, output silencing and flush-to-zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "RecordingHost.h"

namespace kez::test {
namespace {

using namespace vst;

// Hands all events over in one list and expects the dispatch to return 1. The messages then wait
// inside the effect until the next block with frames, so a test calls this before runBlock, and
// several calls in a row fill the same queue.
void sendEvents(const Instance& instance, std::vector<VstMidiEvent>& events)
{
    // The entries point into the caller's vector, which therefore must not grow or go away before
    // the dispatch below has returned.
    std::vector<VstEvent*> entries;
    for (VstMidiEvent& event : events) entries.push_back(asEvent(event));
    EventListBuffer list(entries);
    EXPECT_EQ(instance.dispatch(effProcessEvents, 0, 0, list.list()), 1);
}

// Runs one block on buffers made to the effect's own channel counts. They are gone when this
// returns, so the input and output pointers in a block recorded this way must not be followed;
// tests that look at samples or pointers keep their own AudioBuffers.
void runBlock(const Instance& instance, int32_t frames = 8)
{
    AudioBuffers audio(instance.effect->numInputs, instance.effect->numOutputs, frames);
    instance.process(audio.inputs(), audio.outputs(), frames);
}

// Queues an event and a program change first, so that there is something an empty block could
// wrongly use up: a message, a pending reset and the first prepare.
TEST(BlockDriver, BlocksWithoutFramesDoNothing)
{
    RecordingHost host;
    Instance instance(makeEffect, &host);
    std::vector<VstMidiEvent> events = {midiEvent(3, 0x90)};
    sendEvents(instance, events);
    instance.dispatch(effSetProgram, 0, kHalf);
    // Counted after the setup, so that calls the host got while the instance was made or the
    // program changed do not weigh in the comparison below.
    const size_t hostCalls = host.calls.size();

    AudioBuffers audio(2, 2, 8);
    // Negative counts must be turned away as well as zero. INT32_MIN is the extreme one: it has no
    // positive counterpart in 32 bits.
    for (int32_t frames : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(frames);
        instance.process(audio.inputs(), audio.outputs(), frames);
    }
    EXPECT_TRUE(instance.plugin().calls.empty());
    EXPECT_EQ(host.calls.size(), hostCalls);
    EXPECT_EQ(audio.out[0][0], 0.5f);  // outputs untouched

    // What was queued is still there for the next real block.
    instance.process(audio.inputs(), audio.outputs(), 8);
    // The reset comes from the program change above and follows the prepare, since an effect must
    // be prepared before it can be reset. The order of all three is part of the check.
    EXPECT_EQ(instance.plugin().calls, (std::vector<std::string>{"prepare", "reset", "process"}));
    ASSERT_EQ(instance.plugin().blocks.size(), 1u);
    ASSERT_EQ(instance.plugin().blocks[0].events.size(), 1u);
    EXPECT_EQ(instance.plugin().blocks[0].events[0].frameOffset, 3);
}

TEST(BlockDriver, BlockDescribesTheInstance)
{
    Instance instance;
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    AudioBuffers audio(2, 2, 33);
    instance.process(audio.inputs(), audio.outputs(), 33);
    ASSERT_EQ(instance.plugin().blocks.size(), 1u);
    const ProcessBlock& block = instance.plugin().blocks[0].block;
    // Compares the arrays' addresses, not their samples: the effect gets the host's own channel
    // arrays, with no copy in between.
    EXPECT_EQ(block.inputs, audio.inputs());
    EXPECT_EQ(block.outputs, audio.outputs());
    EXPECT_EQ(block.numInputs, 2);
    EXPECT_EQ(block.numOutputs, 2);
    EXPECT_EQ(block.numSamples, 33);
    EXPECT_EQ(block.sampleRate, 96000.0);
    EXPECT_NE(block.events, nullptr);  // also with no events
    EXPECT_EQ(block.numEvents, 0);
    // The effect's own processing ran: gain 1 copies the input.
    EXPECT_EQ(audio.out[0], audio.in[0]);
    EXPECT_EQ(audio.out[1], audio.in[1]);
}

// Tells the block size apart from the prepare. A longer block raises maxBlockSize at once, but
// only the changed sample rate brings a second prepare, which then picks up the raised size.
TEST(BlockDriver, PreparesLazilyWithTheKnownBlockSize)
{
    Instance instance;
    TestEffect& plugin = instance.plugin();
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    runBlock(instance, 64);
    runBlock(instance, 300);  // longer: raises the block size, no new prepare
    EXPECT_EQ(plugin.maxBlockSize(), 300);
    runBlock(instance, 100);
    EXPECT_EQ(plugin.maxBlockSize(), 300);
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    runBlock(instance, 16);
    // The first block has 64 frames but prepares for 128, as the size already known is the larger
    // one. The second prepare comes with a block of 16 frames and gets 300, the longest block so
    // far.
    EXPECT_EQ(plugin.prepareCalls, (std::vector<std::pair<double, int32_t>>{{48000.0, 128}, {44100.0, 300}}));
    // The host never resumed, so nothing was reset.
    EXPECT_EQ(plugin.resets, 0);
}

// Out of memory in a prepare skips that block; the prepare is tried again,
// by the next block or activation, and the effect never runs unprepared.
TEST(BlockDriver, APrepareThatFailsIsTriedAgain)
{
    for (const bool resumeBetween : {false, true}) {
        SCOPED_TRACE(resumeBetween);
        Instance instance;
        TestEffect& plugin = instance.plugin();
        // Makes one prepare fail. Neither the failed prepare nor a process may show up in the
        // recorded calls after that first block.
        plugin.failingPrepares = 1;
        runBlock(instance);
        EXPECT_TRUE(plugin.calls.empty());
        // Activation retries the prepare and also brings a reset, hence the extra "reset" in the
        // expected calls. Without it the second block prepares by itself and goes straight to
        // processing.
        if (resumeBetween) instance.dispatch(effMainsChanged, 0, 1);
        runBlock(instance);
        const std::vector<std::string> expected =
            resumeBetween ? std::vector<std::string>{"prepare", "reset", "process"}
                          : std::vector<std::string>{"prepare", "process"};
        EXPECT_EQ(plugin.calls, expected);
    }
}

// A size of 0 or -5 counts as unknown, so the first block's 40 frames become the prepared size. An
// instance whose size was left alone prepares for 128 even when its first block is shorter.
TEST(BlockDriver, BlockSizeThatIsNotPositiveLetsTheFirstBlockDecide)
{
    for (intptr_t size : {intptr_t{0}, intptr_t{-5}}) {
        SCOPED_TRACE(size);
        Instance instance;
        instance.dispatch(effSetBlockSize, 0, size);
        runBlock(instance, 40);
        EXPECT_EQ(instance.plugin().prepareCalls, (std::vector<std::pair<double, int32_t>>{{44100.0, 40}}));
        EXPECT_EQ(instance.plugin().maxBlockSize(), 40);
    }
}

// Events are ordered by frame, and those on the same frame keep the order they came in: 0x90 stays
// ahead of 0x80 on frame 2. An unstable sort could swap the two. Offset 9 lies past the end of 8
// frames and is moved to the last one, 7.
TEST(BlockDriver, MidiReachesTheEffectSortedByFrame)
{
    Instance instance;
    // Offsets 5, 2, 2 (the second one later) and 9 in a block of 8 frames.
    std::vector<VstMidiEvent> events = {midiEvent(5, 0x90, 1), midiEvent(2, 0x90, 2), midiEvent(2, 0x80, 3),
                                        midiEvent(9, 0xB0, 4)};
    sendEvents(instance, events);
    runBlock(instance, 8);
    const std::vector<MidiMessage>& got = instance.plugin().blocks.at(0).events;
    ASSERT_EQ(got.size(), 4u);
    const struct {
        int32_t frame;
        uint8_t status, data1;
    } expected[] = {{2, 0x90, 2}, {2, 0x80, 3}, {5, 0x90, 1}, {7, 0xB0, 4}};
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].frameOffset, expected[i].frame);
        EXPECT_EQ(got[i].status, expected[i].status);
        EXPECT_EQ(got[i].data1, expected[i].data1);
        EXPECT_EQ(got[i].data2, 100);
    }
    // Each message belongs to exactly one block.
    runBlock(instance, 8);
    EXPECT_EQ(instance.plugin().blocks.at(1).block.numEvents, 0);
}

// Mixes two MIDI events with three entries to be passed over: a sysex event, a null pointer and an
// event of an unknown type. Skipping one must not end the walk through the list, which is why a
// valid event comes last.
TEST(BlockDriver, OnlyMidiEventsAreQueued)
{
    Instance instance;
    VstMidiEvent early = midiEvent(-3, 0x90, 10);
    VstMidiEvent later = midiEvent(4, 0x90, 11);
    // A sysex event has its own, larger layout; only its type is read.
    struct {
        // The type has to be the first member, as in VstMidiEvent, because the list sees this
        // struct through a VstEvent pointer and tells the kinds apart by that field.
        int32_t type = kVstSysExType;
        int32_t byteSize = 48;
        int32_t deltaFrames = 1;
        int32_t flags = 0;
        int32_t dumpBytes = 3;
        intptr_t resvd1 = 0;
        char* sysexDump = nullptr;
        intptr_t resvd2 = 0;
    } sysex;
    VstMidiEvent unknown = midiEvent(0, 0x90, 12);
    // Otherwise a valid MIDI event, so the type alone is what gets it dropped.
    unknown.type = 2;
    EventListBuffer list({asEvent(early), reinterpret_cast<VstEvent*>(&sysex), nullptr, asEvent(unknown),
                          asEvent(later)});
    EXPECT_EQ(instance.dispatch(effProcessEvents, 0, 0, list.list()), 1);
    runBlock(instance, 8);
    const std::vector<MidiMessage>& got = instance.plugin().blocks.at(0).events;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].frameOffset, 0);  // a negative offset becomes the first frame
    EXPECT_EQ(got[0].data1, 10);
    EXPECT_EQ(got[1].frameOffset, 4);
    EXPECT_EQ(got[1].data1, 11);
}

TEST(BlockDriver, EmptyListsAreAccepted)
{
    Instance instance;
    EventListBuffer empty(std::vector<VstEvent*>{});
    EXPECT_EQ(instance.dispatch(effProcessEvents, 0, 0, empty.list()), 1);
    // A negative count is taken as an empty list: the call still returns 1 and no entry is read.
    empty.list()->numEvents = -4;
    EXPECT_EQ(instance.dispatch(effProcessEvents, 0, 0, empty.list()), 1);
    runBlock(instance);
    EXPECT_EQ(instance.plugin().blocks.at(0).block.numEvents, 0);
}

// The size depends on the status alone. Channel messages are 3 bytes except 0xC0 to 0xDF, which
// have 2; from 0xF0 up it differs from status to status. Values below 0x80 are no status bytes and
// get 3. The rows take both ends of the channel ranges, where a wrong mask or comparison would
// show.
TEST(BlockDriver, MessageSizeFollowsTheStatusByte)
{
    const struct {
        uint8_t status;
        uint8_t size;
    } cases[] = {{0x00, 3}, {0x7F, 3}, {0x80, 3}, {0x90, 3}, {0xB0, 3}, {0xBF, 3}, {0xC0, 2}, {0xCF, 2},
                 {0xD0, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 1}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2},
                 {0xF4, 1}, {0xF6, 1}, {0xF8, 1}, {0xFE, 1}, {0xFF, 1}};
    std::vector<VstMidiEvent> events;
    // All events sit on frame 0 and so keep their order through the sort, which lets the loop
    // below pair result i with row i.
    for (const auto& c : cases) events.push_back(midiEvent(0, c.status));
    Instance instance;
    sendEvents(instance, events);
    runBlock(instance);
    const std::vector<MidiMessage>& got = instance.plugin().blocks.at(0).events;
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "status 0x" << std::hex << int{cases[i].status});
        EXPECT_EQ(got[i].status, cases[i].status);
        EXPECT_EQ(got[i].size, cases[i].size);
    }
}

// Of 1100 messages the first 1024 are kept and the rest dropped; the dispatch still returns 1. A
// later list finds the queue full and loses its event too.
TEST(BlockDriver, QueueHoldsAtMost1024MessagesPerBlock)
{
    Instance instance;
    std::vector<VstMidiEvent> many;
    for (int32_t i = 0; i < 1100; ++i) many.push_back(midiEvent(0, 0x90, static_cast<uint8_t>(i % 128)));
    sendEvents(instance, many);
    std::vector<VstMidiEvent> more = {midiEvent(0, 0x80)};
    sendEvents(instance, more);  // nothing left for these
    runBlock(instance);
    const std::vector<MidiMessage>& got = instance.plugin().blocks.at(0).events;
    ASSERT_EQ(got.size(), 1024u);
    // data1 counts up modulo 128, so the last message kept, number 1023, carries 127. Together
    // with its status this shows that the queue kept the oldest messages and did not overwrite
    // them with newer ones.
    EXPECT_EQ(got[1023].data1, 1023 % 128);
    EXPECT_EQ(got[1023].status, 0x90);

    // Lists between two blocks add up.
    std::vector<VstMidiEvent> first = {midiEvent(1, 0x90)};
    // Sent second but on an earlier frame, so it must come out first: sorting covers the whole
    // queue, not each list by itself. That both arrive also shows that the full queue was emptied
    // by the block before.
    std::vector<VstMidiEvent> second = {midiEvent(0, 0x80)};
    sendEvents(instance, first);
    sendEvents(instance, second);
    runBlock(instance);
    const std::vector<MidiMessage>& next = instance.plugin().blocks.at(1).events;
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].status, 0x80);
    EXPECT_EQ(next[1].status, 0x90);
}

TEST(BlockDriver, AsksTheHostForTimeOncePerBlock)
{
    RecordingHost host;
    Instance instance(makeEffect, &host);
    // Drops whatever the host was asked while the instance was made. The loop below checks every
    // remaining call, so with a count of two the time requests are the only calls the two blocks
    // make.
    host.calls.clear();
    runBlock(instance);
    runBlock(instance);
    ASSERT_EQ(host.count(audioMasterGetTime), 2);
    for (const HostCall& call : host.calls) {
        EXPECT_EQ(call.effect, instance.effect);
        EXPECT_EQ(call.opcode, audioMasterGetTime);
        EXPECT_EQ(call.index, 0);
        EXPECT_EQ(call.value, 0x3E00);
        EXPECT_EQ(call.ptr, nullptr);
        EXPECT_EQ(call.opt, 0.0f);
    }
}

// Time info with each field set to something other than the block's default, such as tempo 93
// against 120 and 7/8 against 4/4. A field copied without its flag, or left out despite it,
// therefore changes a value the test compares.
VstTimeInfo hostTime(int32_t flags)
{
    VstTimeInfo t{};
    t.samplePos = 12345.0;
    t.sampleRate = 8000.0;  // ignored: the instance keeps its own
    t.ppqPos = 17.5;
    t.tempo = 93.0;
    t.barStartPos = 16.0;
    t.cycleStartPos = 8.0;
    t.cycleEndPos = 24.0;
    t.timeSigNumerator = 7;
    t.timeSigDenominator = 8;
    t.flags = flags;
    return t;
}

// Each row gives the host's flags and what the block may show for them. A field without its flag
// keeps its default: tempo 120, time signature 4/4, positions 0. Being in a cycle and having valid
// cycle positions are separate flags, as are playing and a valid musical position.
TEST(BlockDriver, HostTimeFillsOnlyWhatItsFlagsMarkValid)
{
    const struct {
        const char* what;
        int32_t flags;
        bool playing, recording, cycleActive, ppqValid, tempoValid, bars, cycle, timeSig;
    } cases[] = {
        {"nothing valid", 0, false, false, false, false, false, false, false, false},
        {"playing with position", kVstTransportPlaying | kVstPpqPosValid, true, false, false, true, false, false,
         false, false},
        {"recording in a cycle", kVstTransportRecording | kVstTransportCycleActive | kVstCyclePosValid, false, true,
         true, false, false, false, true, false},
        {"tempo and bars", kVstTempoValid | kVstBarsValid, false, false, false, false, true, true, false, false},
        {"time signature", kVstTimeSigValid, false, false, false, false, false, false, false, true},
        {"everything", 0xffff, true, true, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost host;
        host.time = hostTime(c.flags);
        Instance instance(makeEffect, &host);
        runBlock(instance);
        const ProcessBlock& b = instance.plugin().blocks.at(0).block;
        EXPECT_TRUE(b.hasTransport);
        EXPECT_EQ(b.samplePosition, 12345.0);  // always valid
        // The instance's own rate, not the 8000 in the host's time info.
        EXPECT_EQ(b.sampleRate, 44100.0);
        EXPECT_EQ(b.isPlaying, c.playing);
        EXPECT_EQ(b.isRecording, c.recording);
        EXPECT_EQ(b.isCycleActive, c.cycleActive);
        EXPECT_EQ(b.ppqValid, c.ppqValid);
        EXPECT_EQ(b.ppqPosition, c.ppqValid ? 17.5 : 0.0);
        EXPECT_EQ(b.tempoValid, c.tempoValid);
        EXPECT_EQ(b.tempo, c.tempoValid ? 93.0 : 120.0);
        EXPECT_EQ(b.barStartPosition, c.bars ? 16.0 : 0.0);
        EXPECT_EQ(b.cycleStart, c.cycle ? 8.0 : 0.0);
        EXPECT_EQ(b.cycleEnd, c.cycle ? 24.0 : 0.0);
        EXPECT_EQ(b.timeSigNumerator, c.timeSig ? 7 : 4);
        EXPECT_EQ(b.timeSigDenominator, c.timeSig ? 8 : 4);
    }
}

// A host that answers null and no host at all must look the same to the effect: hasTransport is
// false and every time field holds its default.
TEST(BlockDriver, NoTimeFromTheHostKeepsTheDefaults)
{
    RecordingHost host;  // answers the time request with null
    Instance withHost(makeEffect, &host);
    Instance withoutHost(makeEffect, nullptr);
    for (const Instance* instance : {&withHost, &withoutHost}) {
        runBlock(*instance);
        const ProcessBlock& b = instance->plugin().blocks.at(0).block;
        EXPECT_FALSE(b.hasTransport);
        EXPECT_FALSE(b.isPlaying || b.isRecording || b.isCycleActive || b.tempoValid || b.ppqValid);
        EXPECT_EQ(b.tempo, 120.0);
        EXPECT_EQ(b.ppqPosition, 0.0);
        EXPECT_EQ(b.barStartPosition, 0.0);
        EXPECT_EQ(b.cycleStart, 0.0);
        EXPECT_EQ(b.cycleEnd, 0.0);
        EXPECT_EQ(b.samplePosition, 0.0);
        EXPECT_EQ(b.timeSigNumerator, 4);
        EXPECT_EQ(b.timeSigDenominator, 4);
    }
    // Only the first instance has this host, so its one block accounts for the single request.
    EXPECT_EQ(host.count(audioMasterGetTime), 1);
}

// Outputs that are not also inputs start silent; an in-place channel keeps
// its input; the driver never follows a null pointer.
TEST(BlockDriver, OutputsAreSilencedUnlessInPlace)
{
    Instance instance;
    TestEffect& plugin = instance.plugin();
    instance.set(kGain, 0.5f);
    AudioBuffers audio(2, 2, 16);
    float* inPlace = audio.in[0].data();
    // Channel 0 reads and writes the same memory, channel 1 has separate buffers. Clearing channel
    // 0 before the effect runs would wipe its input.
    float* outputs[2] = {inPlace, audio.out[1].data()};
    instance.process(audio.inputs(), outputs, 16);
    const RecordedBlock& r = plugin.blocks.at(0);
    EXPECT_EQ(r.outputsAtStart[0], r.inputsAtStart[0]);
    EXPECT_EQ(r.outputsAtStart[1], std::vector<float>(16, 0.0f));
    // Checked on channel 1 alone: on channel 0 the effect has written over its input, so there is
    // nothing left to compare with.
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(audio.out[1][i], audio.in[1][i] * 0.5f);

    // A null channel is skipped; a null input array means nothing is in place.
    AudioBuffers second(2, 2, 16);
    float* partial[2] = {nullptr, second.out[1].data()};
    instance.process(second.inputs(), partial, 16);
    EXPECT_TRUE(plugin.blocks.at(1).outputsAtStart[0].empty());
    EXPECT_EQ(plugin.blocks.at(1).outputsAtStart[1], std::vector<float>(16, 0.0f));

    AudioBuffers third(2, 2, 16);
    // Channel 0 points at an input buffer again, but the call below passes no input array. The
    // driver cannot know of the sharing and silences both channels.
    float* sameAsInput[2] = {third.in[0].data(), third.out[1].data()};
    instance.process(nullptr, sameAsInput, 16);
    EXPECT_EQ(plugin.blocks.at(2).outputsAtStart[0], std::vector<float>(16, 0.0f));
    EXPECT_EQ(plugin.blocks.at(2).outputsAtStart[1], std::vector<float>(16, 0.0f));
}

// An effect that writes every output finds them as the host handed them over.
TEST(BlockDriver, OutputsAreLeftToAnEffectThatWritesThemAll)
{
    Instance instance(makeFullWriter);
    AudioBuffers audio(2, 2, 16);
    instance.process(audio.inputs(), audio.outputs(), 16);
    // 0.5 is what AudioBuffers puts in the outputs beforehand. With the default effect the same
    // check would find zeros.
    EXPECT_EQ(instance.plugin().blocks.at(0).outputsAtStart[1], std::vector<float>(16, 0.5f));
}

// The effect still runs when there is no output array, and sees the null in its block. An effect
// has to cope with that itself, as no substitute buffers are put in.
TEST(BlockDriver, NullOutputArrayIsNeverFollowed)
{
    Instance instance;
    AudioBuffers audio(2, 2, 8);
    instance.process(audio.inputs(), nullptr, 8);
    instance.process(nullptr, nullptr, 8);
    ASSERT_EQ(instance.plugin().blocks.size(), 2u);
    EXPECT_EQ(instance.plugin().blocks[0].block.outputs, nullptr);
    EXPECT_TRUE(instance.plugin().blocks[0].outputsAtStart[0].empty());
}

TEST(BlockDriver, ResetComesBeforeTheFirstBlockAfterARestore)
{
    Instance instance;
    runBlock(instance);
    const std::vector<uint8_t> chunk = instance.chunk();
    EXPECT_EQ(instance.setChunk(chunk), 1);
    runBlock(instance);
    instance.dispatch(effSetProgram, 0, kInit);
    EXPECT_EQ(instance.setChunk(chunk), 1);
    runBlock(instance);
    runBlock(instance);
    // One line of calls for all four blocks. The first block prepares without a reset. The restore
    // puts one reset ahead of the second block. The program change and the restore before the
    // third block share a single reset, and the fourth has none, as a pending reset is used up by
    // the block that carries it out.
    EXPECT_EQ(instance.plugin().calls, (std::vector<std::string>{"prepare", "process", "reset", "process", "reset",
                                                                 "process", "process"}));
}

TEST(BlockDriver, RunsWithFlushToZeroAndRestoresTheCallersMode)
{
    // The test needs the calling thread to start with the mode off; otherwise the check after the
    // block could not tell restoring it from leaving it on.
    ASSERT_FALSE(FlushToZeroScope::enabled());
    Instance instance;
    AudioBuffers audio(2, 2, 4);
    // About 1.4e-42, well below the smallest normal float of about 1.2e-38, yet above zero as long
    // as nothing flushes it.
    const float subnormal = std::numeric_limits<float>::denorm_min() * 1000.0f;
    ASSERT_GT(subnormal, 0.0f);
    audio.in[0].assign(4, subnormal);
    instance.process(audio.inputs(), audio.outputs(), 4);
    EXPECT_TRUE(instance.plugin().blocks.at(0).flushToZero);
    // gain 1 times a subnormal sample gives zero when subnormals are flushed
    EXPECT_EQ(audio.out[0], std::vector<float>(4, 0.0f));
    EXPECT_FALSE(FlushToZeroScope::enabled());

    // Also when the effect throws: the host sees nothing of it.
    instance.plugin().throwInProcess = true;
    // An exception leaving process would fail the test here. The count of two below shows that the
    // effect had really started on this block before it threw.
    instance.process(audio.inputs(), audio.outputs(), 4);
    EXPECT_FALSE(FlushToZeroScope::enabled());
    EXPECT_EQ(instance.plugin().blocks.size(), 2u);
}

// Follows three events in and out again. They leave in one list, sorted by frame, with offset 20
// held to 7, the last of 8 frames.
TEST(BlockDriver, EchoedMidiReachesTheHostInWireForm)
{
    RecordingHost host;
    Instance instance(makeEffect, &host);
    std::vector<VstMidiEvent> events = {midiEvent(6, 0x90, 60, 101), midiEvent(1, 0xC3, 5, 0),
                                        midiEvent(20, 0xE0, 0, 64)};
    // Extra fields that a message does not carry through the effect. They are set here so that the
    // zeros expected in the outgoing events mean something.
    events[0].flags = 1;
    events[0].noteLength = 99;
    events[0].detune = -20;
    sendEvents(instance, events);
    // Cleared so that the two calls of the block can be checked by position: the time request
    // first, the events second.
    host.calls.clear();
    runBlock(instance, 8);

    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterGetTime);
    const HostCall& send = host.calls[1];  // after the effect has processed
    EXPECT_EQ(send.opcode, audioMasterProcessEvents);
    EXPECT_EQ(send.effect, instance.effect);
    EXPECT_EQ(send.index, 0);
    EXPECT_EQ(send.value, 0);
    EXPECT_EQ(send.opt, 0.0f);

    ASSERT_EQ(host.sent.size(), 1u);
    const SentEvents& sent = host.sent[0];
    EXPECT_EQ(sent.numEvents, 3);
    EXPECT_EQ(sent.reserved, 0);
    const struct {
        int32_t frame;
        uint8_t status, data1, data2;
    } expected[] = {{1, 0xC3, 5, 0}, {6, 0x90, 60, 101}, {7, 0xE0, 0, 64}};
    ASSERT_EQ(sent.events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const VstMidiEvent& e = sent.events[i];
        EXPECT_EQ(e.type, kVstMidiType);
        EXPECT_EQ(e.byteSize, 32);
        EXPECT_EQ(e.deltaFrames, expected[i].frame);
        EXPECT_EQ(e.flags, 0);
        EXPECT_EQ(e.noteLength, 0);
        EXPECT_EQ(e.noteOffset, 0);
        EXPECT_EQ(e.midiData[0], expected[i].status);
        EXPECT_EQ(e.midiData[1], expected[i].data1);
        EXPECT_EQ(e.midiData[2], expected[i].data2);
        EXPECT_EQ(e.midiData[3], 0);
        EXPECT_EQ(e.detune, 0);
        EXPECT_EQ(e.noteOffVelocity, 0);
        EXPECT_EQ(e.reserved1, 0);
        EXPECT_EQ(e.reserved2, 0);
    }

    // A block that produces nothing sends nothing.
    runBlock(instance, 8);
    EXPECT_EQ(host.sent.size(), 1u);
}

// The effect tries to send 1030 messages in one block: 1024 are taken and the other 6 refused,
// which the effect can see. The host still gets a single list, ending with message 1023, whose
// data1 is 1023 % 128 = 127.
TEST(BlockDriver, OutgoingMidiIsCappedAt1024PerBlock)
{
    RecordingHost host;
    Instance instance(makeEffect, &host);
    instance.plugin().extraOutgoing = 1030;
    runBlock(instance, 16);
    EXPECT_EQ(instance.plugin().refusedMidi, 6);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].numEvents, 1024);
    EXPECT_EQ(host.sent[0].events[1023].midiData[1], 1023 % 128);
}

// In both rows the effect echoes its input into its outgoing queue, but nothing may be sent: once
// because the effect declares no MIDI output, once because there is no callback to send to.
TEST(BlockDriver, MidiIsSentOnlyWhenDeclaredAndSomeoneListens)
{
    const struct {
        const char* what;
        PluginFactory factory;
        bool withHost;
    } cases[] = {
        {"effect that does not declare MIDI output", makeSynth, true},
        {"no host callback", makeEffect, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost host;
        // In the second row the recorder is not attached, so its count stays zero whatever
        // happens. What that row tests is that a block with outgoing MIDI gets through with a null
        // callback.
        Instance instance(c.factory, c.withHost ? &host : nullptr);
        std::vector<VstMidiEvent> events = {midiEvent(0, 0x90)};
        sendEvents(instance, events);
        runBlock(instance);
        EXPECT_EQ(instance.plugin().blocks.at(0).events.size(), 1u);  // the effect did echo it
        EXPECT_EQ(instance.plugin().outgoingMidi().size(), 1u);         // but it was not sent
        runBlock(instance);
        EXPECT_EQ(instance.plugin().blocks.at(1).events.size(), 0u);  // nor held over for the next block
        EXPECT_EQ(host.count(audioMasterProcessEvents), 0);
    }
}

}  // namespace
}  // namespace kez::test
