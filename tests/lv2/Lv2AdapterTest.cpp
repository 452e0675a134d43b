// The LV2 adapter driven as a host drives it, around the recording test
// effect: what a port change, activation, a block and a failing effect do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestEffect.h"
#include "lv2/Lv2Adapter.h"

namespace {

using kez::test::EffectOptions;
using kez::test::TestEffect;

EffectOptions chosenOptions;
kez::Plugin* makeTestEffect() { return new TestEffect(chosenOptions); }

// One instance with every port connected: controls start at the defaults the
// description declares, as a host sets them.
struct Host {
    explicit Host(EffectOptions options = EffectOptions{}, double rate = 48000.0)
    {
        chosenOptions = options;
        handle = kez::lv2::instantiate(makeTestEffect, "urn:test:effect", rate, nullptr);
        if (handle == nullptr) return;
        effect = static_cast<TestEffect*>(instance().plugin.get());
        const kez::lv2::PortLayout& ports = instance().ports;
        in.assign(ports.numInputs, std::vector<float>(kMaxFrames, 0.5f));
        out.assign(ports.numOutputs, std::vector<float>(kMaxFrames, 99.0f));
        controls.resize(ports.numControls);
        for (uint32_t c = 0; c < ports.numInputs; ++c) kez::lv2::connectPort(handle, c, in[c].data());
        for (uint32_t c = 0; c < ports.numOutputs; ++c)
            kez::lv2::connectPort(handle, ports.firstOutput() + c, out[c].data());
        for (uint32_t i = 0; i < ports.numControls; ++i) {
            controls[i] = effect->parameter(static_cast<int32_t>(i)).offeredDefault();
            kez::lv2::connectPort(handle, ports.firstControl() + i, &controls[i]);
        }
    }
    ~Host() { kez::lv2::cleanup(handle); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    kez::lv2::Instance& instance() { return *static_cast<kez::lv2::Instance*>(handle); }

    static constexpr size_t kMaxFrames = 64;
    LV2_Handle handle = nullptr;
    TestEffect* effect = nullptr;
    std::vector<std::vector<float>> in, out;
    std::vector<float> controls;
};

TEST(Lv2AdapterTest, AChangedPortTakesTheTextEntryPathAndAnUnchangedOneCostsNothing)
{
    Host host;
    ASSERT_NE(host.handle, nullptr);
    kez::lv2::activate(host.handle);
    kez::lv2::run(host.handle, 8);
    EXPECT_TRUE(host.effect->changes.empty()) << "ports at their declared defaults change nothing";

    struct Case {
        int32_t index;
        float port;
        float expectedPlain;
    };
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
        ASSERT_EQ(host.effect->changes.size(), 1u);
        EXPECT_EQ(host.effect->changes[0].index, c.index);
        EXPECT_EQ(host.effect->changes[0].plain, c.expectedPlain);
        EXPECT_EQ(host.effect->plainValue(c.index), c.expectedPlain);
        kez::lv2::run(host.handle, 8);
        EXPECT_EQ(host.effect->changes.size(), 1u) << "the same port value again changes nothing";
    }

    // A NaN is refused, and stays refused without another look.
    host.effect->changes.clear();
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
    EXPECT_EQ(host.effect->prepareCalls.size(), 1u) << "prepared off the audio thread";
    EXPECT_EQ(host.effect->prepareCalls[0].first, 48000.0);
    host.effect->calls.clear();
    host.controls[kez::test::kGain] = 0.25f;
    kez::lv2::run(host.handle, 8);
    EXPECT_EQ(host.effect->calls, (std::vector<std::string>{"reset", "process"}));
    ASSERT_FALSE(host.effect->changes.empty());
    EXPECT_EQ(host.effect->changes.back().plain, 0.25f) << "the port was read before the reset";

    host.effect->calls.clear();
    kez::lv2::run(host.handle, 8);
    EXPECT_EQ(host.effect->calls, std::vector<std::string>{"process"});
    kez::lv2::deactivate(host.handle);
    kez::lv2::activate(host.handle);
    kez::lv2::run(host.handle, 8);
    EXPECT_EQ(host.effect->prepareCalls.size(), 1u) << "the rate never changes for an instance";
    EXPECT_EQ(host.effect->resets, 2);
}

TEST(Lv2AdapterTest, TheBlockCarriesTheHostsBuffersAndSilencesWhatTheEffectLeaves)
{
    EffectOptions options;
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
    EXPECT_NE(block.events, nullptr);
    EXPECT_TRUE(host.effect->blocks[0].flushToZero);
    EXPECT_EQ(host.out[0][0], 0.5f) << "gain 1 passes the input";
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(host.out[1][i], 0.0f) << "frame " << i;
    EXPECT_EQ(host.out[1][5], 99.0f) << "nothing beyond the block is touched";

    // In place: the output on the input's buffer keeps the input.
    kez::lv2::connectPort(host.handle, 1, host.in[0].data());
    kez::lv2::run(host.handle, 5);
    EXPECT_EQ(host.in[0][0], 0.5f);
}

TEST(Lv2AdapterTest, WhatARunCannotDoItRefusesAndAnEffectsFailureStaysInside)
{
    Host host;
    kez::lv2::activate(host.handle);
    kez::lv2::run(host.handle, 0);
    EXPECT_TRUE(host.effect->blocks.empty());
    kez::lv2::connectPort(host.handle, 2, nullptr);
    kez::lv2::run(host.handle, 4);
    EXPECT_TRUE(host.effect->blocks.empty()) << "an unconnected audio port means no block";
    kez::lv2::connectPort(host.handle, 2, host.out[0].data());
    kez::lv2::connectPort(host.handle, 99, host.out[0].data());  // no such port: ignored

    host.effect->throwInProcess = true;
    EXPECT_NO_THROW(kez::lv2::run(host.handle, 4));
    host.effect->throwInProcess = false;
    kez::lv2::run(host.handle, 4);
    EXPECT_EQ(host.effect->blocks.size(), 2u);

    // An unconnected control port is skipped, not read.
    kez::lv2::connectPort(host.handle, 4, nullptr);
    kez::lv2::run(host.handle, 4);
    EXPECT_EQ(host.effect->blocks.size(), 3u);
}

TEST(Lv2AdapterTest, NoInstanceAtARateTheEffectCannotRunAt)
{
    for (const double rate : {0.0, -44100.0, 500.0, 2.0e6, std::nan(""), static_cast<double>(INFINITY)}) {
        chosenOptions = EffectOptions{};
        EXPECT_EQ(kez::lv2::instantiate(makeTestEffect, "urn:test:effect", rate, nullptr), nullptr) << rate;
    }
    // A constructor that runs out of memory yields no instance and no leak.
    const int alive = kez::test::liveEffects;
    chosenOptions = EffectOptions{};
    chosenOptions.failAfterParameters = 3;
    EXPECT_EQ(kez::lv2::instantiate(makeTestEffect, "urn:test:effect", 48000.0, nullptr), nullptr);
    EXPECT_EQ(kez::test::liveEffects, alive);
}

}  // namespace
