// The processor's rate, which the controller learns from a message the
// host makes and carries through its proxies: sent once per accepted
// set-up, taken by the controller only as the rate the plug-in runs at, and
// a host that cannot carry it loses nothing else.
#include <cmath>
#include <vector>

#include "Vst3Fixture.h"

namespace vst3test {
namespace {

constexpr const char* kRateMessage = "kez.sampleRate";

tresult setUp(Instance& fx, double rate)
{
    ProcessSetup setup{0, 0, 512, rate};
    return call<tresult>(fx.processor, slot::setupProcessing, &setup);
}

TEST(Vst3RateMessage, TheControllerIsToldTheRateTheProcessorIsSetUpAt)
{
    Instance fx(bundle());
    EXPECT_TRUE(fx.context.messages.empty()) << "nothing to tell before a set-up";
    fx.start(44100.0, 512);
    ASSERT_EQ(fx.context.messages.size(), 1u);
    const HostMessage& sent = *fx.context.messages[0];
    EXPECT_EQ(sent.id, kRateMessage);
    ASSERT_EQ(sent.attributes.floats.count("rate"), 1u);
    EXPECT_EQ(sent.attributes.floats.at("rate"), 44100.0);
    EXPECT_EQ(sent.references, 0) << "the processor let go of its message";
    EXPECT_EQ(fx.toController.answers, std::vector<tresult>{kResultOk}) << "the controller took it";
    EXPECT_TRUE(fx.toProcessor.answers.empty());

    // The controller answers what it takes: only this message, only a rate
    // the plug-in runs at.
    const struct {
        const char* id;
        double rate;
        tresult answer;
    } messages[] = {
        {kRateMessage, 96000.0, kResultOk},        {kRateMessage, 999.0, kResultFalse},
        {kRateMessage, 1536001.0, kResultFalse},   {kRateMessage, std::nan(""), kResultFalse},
        {"kez.other", 48000.0, kResultFalse},
    };
    for (const auto& m : messages) {
        HostMessage message(m.id, "rate", m.rate);
        EXPECT_EQ(call<tresult>(fx.controllerPoint, slot::notify, &message), m.answer) << m.id << " " << m.rate;
        EXPECT_EQ(message.references, 1) << "the controller only borrows a message";
    }
}

// A rate the processor refuses is not passed on; a host whose
// createInstance fails still runs the effect.
TEST(Vst3RateMessage, NothingIsSentForARefusedRateOrWithoutAMessage)
{
    Instance fx(bundle());
    EXPECT_EQ(setUp(fx, 10.0), kInvalidArgument);
    EXPECT_TRUE(fx.context.messages.empty());
    fx.context.makesMessages = false;
    fx.start(48000.0, 64);
    EXPECT_TRUE(fx.context.messages.empty());
    EXPECT_TRUE(fx.toController.answers.empty());
    std::vector<float> left(64, 0.25f), right(64, -0.25f), outLeft(64), outRight(64);
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    EXPECT_EQ(fx.process(in, out, 64), kResultOk);
}

// A host context with no IHostApplication: set-up and connection work as
// before and the context is given back.
TEST(Vst3RateMessage, AContextWithoutTheHostApplicationIsEnough)
{
    const Module& module = bundle();
    HostApplication context;
    context.answersApplication = false;
    ConnectionProxy toController;
    void* component = module.create(module.classOf("Audio Module Class"), iid::IComponent);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(call<tresult>(component, slot::initialize, &context), kResultOk);
    void* processor = queryInterface(component, iid::IAudioProcessor);
    void* point = queryInterface(component, iid::IConnectionPoint);
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(point, nullptr);
    ProcessSetup setup{0, 0, 512, 44100.0};
    EXPECT_EQ(call<tresult>(processor, slot::setupProcessing, &setup), kResultOk);
    EXPECT_EQ(call<tresult>(point, slot::connect, &toController), kResultOk);
    EXPECT_TRUE(context.messages.empty());
    EXPECT_TRUE(toController.answers.empty());
    release(point);
    release(processor);
    EXPECT_EQ(call<tresult>(component, slot::terminate), kResultOk);
    EXPECT_EQ(release(component), 0u);
    EXPECT_EQ(context.references, 1);
    EXPECT_EQ(toController.references, 1);
}

}  // namespace
}  // namespace vst3test
