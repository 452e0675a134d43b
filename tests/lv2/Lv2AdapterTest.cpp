// The LV2 adapter driven as a host drives it, around the recording test
// effect: what a port change, activation, a block, a meter and a failing
// effect do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestEffect.h"
#include "lv2/Lv2Adapter.h"

namespace {

using kez::test::EffectOptions;
using kez::test::TestEffect;

// Runs the adapter's C-style functions against two fake effects and checks what those effects
// recorded and what landed in the port buffers. Host builds an instance around TestEffect,
// connects audio inputs, audio outputs and controls in that port order, and cleans up at scope
// end. A test then writes a port value, calls run and inspects the effect's logs, clearing them
// first where only later entries count. MeteredEffect stands in where meter ports are needed. The
// options sit in this shared variable because the factory function takes no arguments, so they
// must be set before instantiate is called.
EffectOptions chosenOptions;
// Reads chosenOptions at the moment of the call; later changes to it do not reach an effect
// already built.
kez::Plugin* makeTestEffect() { return new TestEffect(chosenOptions); }

// One instance with every port connected: controls start at the defaults the
// description declares, as a host sets them.
struct Host {
    explicit Host(EffectOptions options = EffectOptions{}, double rate = 48000.0)
    {
        // Has to come before instantiate, which calls makeTestEffect.
        chosenOptions = options;
        handle = kez::lv2::instantiate(makeTestEffect, rate);
        if (handle == nullptr) return;
        // The downcast holds because makeTestEffect creates nothing but TestEffect. The pointer is
        // borrowed from the instance and dies with it in cleanup.
        effect = static_cast<TestEffect*>(instance().plugin.get());
        const kez::lv2::PortLayout& ports = instance().ports;
        // Inputs hold 0.5 and outputs 99, a value the effect would not produce from them at gain
        // 1, so an untouched sample can be told from a silenced or processed one.
        in.assign(ports.numInputs, std::vector<float>(kMaxFrames, 0.5f));
        out.assign(ports.numOutputs, std::vector<float>(kMaxFrames, 99.0f));
        // Sized before any address is taken. The ports keep pointers into these vectors, so
        // resizing one later would leave them dangling.
        controls.resize(ports.numControls);
        for (uint32_t c = 0; c < ports.numInputs; ++c) kez::lv2::connectPort(handle, c, in[c].data());
        for (uint32_t c = 0; c < ports.numOutputs; ++c)
            kez::lv2::connectPort(handle, ports.firstOutput() + c, out[c].data());
        for (uint32_t i = 0; i < ports.numControls; ++i) {
            // Control i is both parameter i and port firstControl() + i, which lets tests index
            // controls by parameter.
            controls[i] = effect->parameter(static_cast<int32_t>(i)).offeredDefault();
            kez::lv2::connectPort(handle, ports.firstControl() + i, &controls[i]);
        }
    }
    ~Host() { kez::lv2::cleanup(handle); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    kez::lv2::Instance& instance() { return *static_cast<kez::lv2::Instance*>(handle); }

    // The length of each audio buffer, and so the largest frame count a test may pass to run.
    static constexpr size_t kMaxFrames = 64;
    LV2_Handle handle = nullptr;
    TestEffect* effect = nullptr;
    std::vector<std::vector<float>> in, out;
    std::vector<float> controls;
};

// The ports are the only record of the values, so the first run takes every
// one of them, also one that equals the default while the plug-in holds
// something else.
TEST(Lv2AdapterTest, TheFirstRunAppliesEveryPort)
{
    Host host;
    ASSERT_NE(host.handle, nullptr);
    // Moves the plug-in away from the port, which still holds the default. An adapter that
    // compared ports with defaults would miss the difference.
    host.effect->setPlain(kez::test::kLevel, -6.0f);
    host.effect->changes.clear();
    kez::lv2::activate(host.handle);
    kez::lv2::run(host.handle, 8);
    // One change per control, in port order, including those whose value was already right.
    ASSERT_EQ(host.effect->changes.size(), host.controls.size());
    for (size_t i = 0; i < host.controls.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        EXPECT_EQ(host.effect->changes[i].index, index);
        // The expected value makes the same trip from plain to normalized and back, so rounding on
        // the way does not fail the exact comparison.
        EXPECT_EQ(host.effect->plainValue(index), host.effect->parameter(index).toPlain(
                                                      host.effect->parameter(index).toNormalized(host.controls[i])))
            << host.effect->parameter(index).id;
    }
    // The level is back at the port's value, so the -6 set directly on the plug-in did not
    // survive.
    EXPECT_EQ(host.effect->normalizedValue(kez::test::kLevel),
              host.effect->parameter(kez::test::kLevel).toNormalized(host.controls[kez::test::kLevel]));

    host.effect->changes.clear();
    kez::lv2::run(host.handle, 8);
    EXPECT_TRUE(host.effect->changes.empty()) << "unchanged ports change nothing";
}

TEST(Lv2AdapterTest, AChangedPortTakesTheTextEntryPathAndAnUnchangedOneCostsNothing)
{
    Host host;
    ASSERT_NE(host.handle, nullptr);
    // The first run applies every port; getting it out of the way here lets each case below expect
    // exactly one change.
    kez::lv2::activate(host.handle);
    kez::lv2::run(host.handle, 8);

    struct Case {
        int32_t index;
        float port;
        float expectedPlain;
    };
    // Order matters for kLevel: the port goes to -6 and then to 40, so both cases are real
    // changes. Each other row moves its own port once.
    const Case cases[] = {
        {kez::test::kLevel, -6.0f, -6.0f},
        {kez::test::kLevel, 40.0f, 12.0f},       // clamped to the range
        {kez::test::kSteps, 3.4f, 3.0f},         // rounded as typed text is
        {kez::test::kActive, 0.2f, 0.0f},        // a switch is off below 0.5
        {kez::test::kReversed, 20.0f, 10.0f},    // reversed range, held within it
        {kez::test::kMode, 7.0f, 2.0f},          // the last choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        host.effect->changes.clear();
        host.controls[static_cast<size_t>(c.index)] = c.port;
        kez::lv2::run(host.handle, 8);
        // Exactly one entry shows that the other ports, unchanged since the previous run, were not
        // applied again.
        ASSERT_EQ(host.effect->changes.size(), 1u);
        EXPECT_EQ(host.effect->changes[0].index, c.index);
        EXPECT_EQ(host.effect->changes[0].plain, c.expectedPlain);
        EXPECT_EQ(host.effect->plainValue(c.index), c.expectedPlain);
        // For the second case the port still holds 40 while the plug-in holds 12. Comparing the
        // port with the plug-in's value would see a change on every run; the port has to be
        // compared with what it held last.
        kez::lv2::run(host.handle, 8);
        EXPECT_EQ(host.effect->changes.size(), 1u) << "the same port value again changes nothing";
    }

    // A NaN is refused, and stays refused without another look.
    host.effect->changes.clear();
    // NaN is unequal even to itself, so a plain comparison with the last port value would find it
    // new each time. Two runs show that neither the first nor a repeated NaN reaches the effect.
    const float before = host.effect->normalizedValue(kez::test::kGain);
    host.controls[kez::test::kGain] = std::nanf("");
    kez::lv2::run(host.handle, 8);
    kez::lv2::run(host.handle, 8);
    EXPECT_TRUE(host.effect->changes.empty());
    EXPECT_EQ(host.effect->normalizedValue(kez::test::kGain), before);
}

TEST(Lv2AdapterTest, ActivationResetsAfterTheFirstRunHasReadThePorts)
{
    Host host;
    kez::lv2::activate(host.handle);
    // Checked before any run, so preparation must have happened in instantiate or activate.
    EXPECT_EQ(host.effect->prepareCalls.size(), 1u) << "prepared off the audio thread";
    EXPECT_EQ(host.effect->prepareCalls[0].first, 48000.0);
    // Drops the entries made so far, leaving only what the next run does.
    host.effect->calls.clear();
    // Changed after activation but before the first run, so the value can only come from a port
    // read inside that run.
    host.controls[kez::test::kGain] = 0.25f;
    kez::lv2::run(host.handle, 8);
    EXPECT_EQ(host.effect->calls, (std::vector<std::string>{"reset", "process"}));
    ASSERT_FALSE(host.effect->changes.empty());
    // Indexing by parameter works here because the first run records one change per control in
    // port order.
    EXPECT_EQ(host.effect->changes[kez::test::kGain].plain, 0.25f) << "the port was read before the reset";

    host.effect->calls.clear();
    kez::lv2::run(host.handle, 8);
    // The reset belongs to the activation, not to each block.
    EXPECT_EQ(host.effect->calls, std::vector<std::string>{"process"});
    kez::lv2::deactivate(host.handle);
    kez::lv2::activate(host.handle);
    kez::lv2::run(host.handle, 8);
    EXPECT_EQ(host.effect->prepareCalls.size(), 1u) << "the rate never changes for an instance";
    // One reset for each of the two activations, though three runs were made.
    EXPECT_EQ(host.effect->resets, 2);
}

TEST(Lv2AdapterTest, TheBlockCarriesTheHostsBuffersAndSilencesWhatTheEffectLeaves)
{
    EffectOptions options;
    // With one input the effect fills only the first of two outputs; the second is left for the
    // adapter to deal with.
    options.numInputs = 1;  // the test effect writes as many outputs as it has inputs
    Host host(options);
    kez::lv2::activate(host.handle);
    kez::lv2::run(host.handle, 5);
    ASSERT_EQ(host.effect->blocks.size(), 1u);
    const kez::ProcessBlock& block = host.effect->blocks[0].block;
    EXPECT_EQ(block.numSamples, 5);
    EXPECT_EQ(block.numInputs, 1);
    EXPECT_EQ(block.numOutputs, 2);
    EXPECT_EQ(block.sampleRate, 48000.0);
    EXPECT_EQ(block.numEvents, 0);
    // Even with no events the pointer must be usable, so an effect need not test it first.
    EXPECT_NE(block.events, nullptr);
    EXPECT_TRUE(host.effect->blocks[0].flushToZero);
    EXPECT_EQ(host.out[0][0], 0.5f) << "gain 1 passes the input";
    // The buffer was filled with 99, so zeros here were written during the run.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(host.out[1][i], 0.0f) << "frame " << i;
    EXPECT_EQ(host.out[1][5], 99.0f) << "nothing beyond the block is touched";

    // In place: the output on the input's buffer keeps the input.
    kez::lv2::connectPort(host.handle, 1, host.in[0].data());
    // With one input, port 1 is the first output. Clearing the outputs before the effect runs
    // would wipe the shared buffer and give 0 instead of 0.5.
    kez::lv2::run(host.handle, 5);
    EXPECT_EQ(host.in[0][0], 0.5f);
}

TEST(Lv2AdapterTest, WhatARunCannotDoItRefusesAndAnEffectsFailureStaysInside)
{
    Host host;
    kez::lv2::activate(host.handle);
    // A run of zero frames does not reach the effect.
    kez::lv2::run(host.handle, 0);
    EXPECT_TRUE(host.effect->blocks.empty());
    // Port 2 is the first output, after two inputs.
    kez::lv2::connectPort(host.handle, 2, nullptr);
    kez::lv2::run(host.handle, 4);
    EXPECT_TRUE(host.effect->blocks.empty()) << "an unconnected audio port means no block";
    kez::lv2::connectPort(host.handle, 2, host.out[0].data());
    kez::lv2::connectPort(host.handle, 99, host.out[0].data());  // no such port: ignored

    // The exception must not cross the adapter's boundary into the host, and the instance must
    // stay usable for the run after it.
    host.effect->throwInProcess = true;
    EXPECT_NO_THROW(kez::lv2::run(host.handle, 4));
    host.effect->throwInProcess = false;
    kez::lv2::run(host.handle, 4);
    // The block that threw was recorded too, so it counts along with the one that followed.
    EXPECT_EQ(host.effect->blocks.size(), 2u);

    // An unconnected control port is skipped, not read.
    kez::lv2::connectPort(host.handle, 4, nullptr);
    // Port 4 is the first control. Unlike a missing audio port, a missing control does not stop
    // the block, so the count rises to three.
    kez::lv2::run(host.handle, 4);
    EXPECT_EQ(host.effect->blocks.size(), 3u);
}

// The id serves as the name as well, and the range is what the adapter holds readings to.
kez::Meter decibelMeter(const char* id, float minValue, float maxValue)
{
    kez::Meter m;
    m.id = id;
    m.name = id;
    m.unit = "dB";
    m.minValue = minValue;
    m.maxValue = maxValue;
    return m;
}

// Two meters after one parameter; each reading is the next value a test
// set, and the effect counts how often it was asked.
class MeteredEffect final : public kez::Plugin {
public:
    // The order of the addMeter calls gives the indexes: reduction is 0 and level is 1, matching
    // next and readings.
    MeteredEffect() : Plugin({.identity = kez::test::testIdentity("Metered Effect", "Kez Test Vendor")})
    {
        kez::Parameter gain;
        gain.id = "gain";
        gain.name = "Gain";
        gain.defaultValue = 1.0f;
        addParameter(gain);
        addMeter(decibelMeter("reduction", 0.0f, 60.0f));
        addMeter(decibelMeter("level", -60.0f, 0.0f));
    }
    // Does nothing, so the meter values in the tests come from next alone.
    void process(kez::ProcessBlock&) override {}
    // The index is used unchecked and must be 0 or 1.
    float takeMeterReading(int32_t index) override
    {
        ++readings[index];
        return next[index];
    }

    float next[2] = {0.0f, 0.0f};
    int readings[2] = {0, 0};
};

kez::Plugin* makeMetered() { return new MeteredEffect; }

TEST(Lv2AdapterTest, EachRunWritesEveryConnectedMeterOnce)
{
    LV2_Handle handle = kez::lv2::instantiate(makeMetered, 48000.0);
    ASSERT_NE(handle, nullptr);
    // The handle is the adapter's Instance, and makeMetered guarantees the type of the plug-in
    // inside it.
    auto& instance = *static_cast<kez::lv2::Instance*>(handle);
    auto& effect = static_cast<MeteredEffect&>(*instance.plugin);
    // Two inputs, two outputs and one control take ports 0 to 4, so the meters are 5 and 6, seven
    // ports in all.
    ASSERT_EQ(instance.ports.firstMeter(), 5u) << "the meters follow the audio and control ports";
    ASSERT_EQ(instance.ports.numPorts(), 7u);
    // Four audio ports of 16 frames share one buffer: port p starts at 16 * p, so port 3 covers
    // samples 48 to 63. No run here may exceed 16 frames.
    std::vector<float> audio(4 * 16, 0.0f);
    for (uint32_t p = 0; p < 4; ++p) kez::lv2::connectPort(handle, p, &audio[16 * p]);
    float gain = 1.0f;
    // No case expects -1, so a meter port that was never written shows up.
    float meters[2] = {-1.0f, -1.0f};
    kez::lv2::connectPort(handle, 4, &gain);
    kez::lv2::connectPort(handle, 5, &meters[0]);
    kez::lv2::connectPort(handle, 6, &meters[1]);
    kez::lv2::activate(handle);

    struct Case {
        float reduction, level;
        float expectedReduction, expectedLevel;
    };
    // A reading of 75 is held at the reduction meter's 60, and 3 at the level meter's 0. NaN comes
    // out as 0, the lower end of the reduction range, and -90 as -60.
    const Case cases[] = {
        {12.5f, -20.0f, 12.5f, -20.0f},
        {75.0f, 3.0f, 60.0f, 0.0f},  // held within each meter's range
        {std::nanf(""), -90.0f, 0.0f, -60.0f},
    };
    int runs = 0;
    for (const Case& c : cases) {
        effect.next[0] = c.reduction;
        effect.next[1] = c.level;
        kez::lv2::run(handle, 16);
        ++runs;
        EXPECT_EQ(meters[0], c.expectedReduction);
        EXPECT_EQ(meters[1], c.expectedLevel);
        // The value published by the plug-in is the limited one, the same as on the port.
        EXPECT_EQ(meters[0], effect.meterValue(0));
        EXPECT_EQ(effect.readings[0], runs) << "one reading per run";
    }

    // A meter the host leaves unconnected is read and published, not written.
    kez::lv2::connectPort(handle, 5, nullptr);
    // Reset so that the -60 below must come from the next run; next[1] still holds -90 from the
    // last case.
    meters[1] = -1.0f;
    effect.next[0] = 30.0f;
    kez::lv2::run(handle, 16);
    EXPECT_EQ(effect.meterValue(0), 30.0f);
    // The NaN case left 0 here, and the reading of 30 must not reach a port that is no longer
    // connected.
    EXPECT_EQ(meters[0], 0.0f) << "left as the last connected run wrote it";
    EXPECT_EQ(meters[1], -60.0f);

    // A run that cannot process takes no reading.
    kez::lv2::connectPort(handle, 0, nullptr);
    kez::lv2::run(handle, 16);
    // The three cases plus the run with the unconnected meter make four. Without audio port 0, the
    // latest run adds none.
    EXPECT_EQ(effect.readings[0], runs + 1);
    kez::lv2::cleanup(handle);
}

TEST(Lv2AdapterTest, NoInstanceAtARateTheEffectCannotRunAt)
{
    // Zero, negative, too low, too high and the non-finite rates. NaN needs its own entry because
    // it fails every ordered comparison, so a check that only asks whether the rate is below or
    // above a limit would let it pass.
    for (const double rate : {0.0, -44100.0, 500.0, 2.0e6, std::nan(""), static_cast<double>(INFINITY)}) {
        chosenOptions = EffectOptions{};
        EXPECT_EQ(kez::lv2::instantiate(makeTestEffect, rate), nullptr) << rate;
    }
    // A constructor that runs out of memory yields no instance and no leak.
    const int alive = kez::test::liveEffects;
    chosenOptions = EffectOptions{};
    // Makes the constructor fail partway, after some parameters exist, so there is something to
    // clean up.
    chosenOptions.failAfterParameters = 3;
    EXPECT_EQ(kez::lv2::instantiate(makeTestEffect, 48000.0), nullptr);
    // The count from before the attempt must be restored, which shows that the half-built effect
    // did not stay alive.
    EXPECT_EQ(kez::test::liveEffects, alive);
}

}  // namespace
