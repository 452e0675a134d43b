// What a host learns when it loads the library and opens an instance.
#include <atomic>
#include <memory>

#include "TestHost.h"

namespace {

using namespace host;

TEST(Identity, RecordDescribesTheEffect)
{
    Instance fx;
    const AEffect& e = *fx.effect;
    EXPECT_EQ(e.magic, 0x56737450);
    EXPECT_EQ(e.uniqueID, 0x47773772);
    EXPECT_EQ(e.version, 1001);
    // Bits 1, 16 and 32 add up to 49. Comparing the whole word also catches a flag that was added
    // by accident.
    EXPECT_EQ(e.flags, 49);  // an editor, replacing and program chunks; not an instrument
    EXPECT_EQ(e.numInputs, 2);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.numParams, 12);
    EXPECT_EQ(e.numPrograms, 6);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_NE(e.object, nullptr);
    EXPECT_NE(e.dispatcher, nullptr);
    EXPECT_NE(e.setParameter, nullptr);
    EXPECT_NE(e.getParameter, nullptr);
    EXPECT_NE(e.processReplacing, nullptr);
    EXPECT_EQ(e.process, nullptr);
    EXPECT_EQ(e.processDoubleReplacing, nullptr);
}

TEST(Identity, DispatcherReportsNamesVersionAndCapabilities)
{
    Instance fx;
    EXPECT_EQ(fx.text(effGetEffectName), "Grumwell");
    EXPECT_EQ(fx.text(effGetProductString), "Grumwell");
    EXPECT_EQ(fx.text(effGetVendorString), "mirovaset");

    // `text` travels as the dispatcher's pointer argument and stays null for opcodes that take no
    // string; `what` labels a failed row.
    struct Case {
        const char* what;
        int32_t opcode;
        const char* text;
        intptr_t expected;
    };
    // effCanDo answers 1 for yes and -1 for a definite no, while 0 would mean "don't know". For
    // the tail size 0 likewise means "not stated", so having no tail is reported as 1.
    const Case cases[] = {
        {"vendor version", effGetVendorVersion, nullptr, 1001},
        {"category: effect", effGetPlugCategory, nullptr, 1},
        {"interface version", effGetVstVersion, nullptr, 2400},
        {"no tail", effGetTailSize, nullptr, 1},
        {"no MIDI in", effGetNumMidiInputChannels, nullptr, 0},
        {"no MIDI out", effGetNumMidiOutputChannels, nullptr, 0},
        {"receives no MIDI", effCanDo, "receiveVstMidiEvent", -1},
        {"sends no MIDI", effCanDo, "sendVstEvents", -1},
        {"reads the host's time", effCanDo, "receiveVstTimeInfo", 1},
        {"no bypass", effCanDo, "bypass", -1},
        {"single precision only", effSetProcessPrecision, nullptr, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fx.dispatch(c.opcode, 0, 0, const_cast<char*>(c.text)), c.expected) << c.what;
}

// The host callback is a plain function pointer and cannot capture, so its count lives at
// namespace scope.
std::atomic<int> versionQueries{0};

intptr_t refusingHost(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float)
{
    // A null effect marks a query made before any instance exists, which is the one that decides
    // whether opening goes ahead.
    if (opcode == audioMasterVersion && effect == nullptr) ++versionQueries;
    return 0;
}

TEST(EntryPoint, HostAnsweringZeroToTheVersionQueryGetsNoInstance)
{
    // The counter outlives the test, so a repeated run in the same process would otherwise start
    // from the old count.
    versionQueries = 0;
    EXPECT_EQ(library().open(refusingHost), nullptr);
    EXPECT_EQ(versionQueries, 1);
}

TEST(EntryPoint, WorksWithoutAHostCallback)
{
    Instance fx(nullptr);
    fx.set(kTube, "100");
    const Stereo out = fx.process(Stereo::constant(64, 0.1f, 0.1f));
    // Full tube turns a constant 0.1 into this value, so audio really is processed without a
    // callback to ask for the time.
    EXPECT_NEAR(out.left.back(), 0.88943484f, 2e-6f);
}

// The effect asks the host for its time once per block and never sends MIDI.
TEST(EntryPoint, HostHearsOnlyOneTimeRequestPerBlock)
{
    Instance fx;
    for (int block = 0; block < 3; ++block) fx.process(Stereo::constant(32, 0.1f, 0.1f));
    float* none[2] = {nullptr, nullptr};
    // Zero frames with null channels must add no request: the count stays at 3, not 4.
    fx.processRaw(none, none, 0);  // not a block
    EXPECT_EQ(fx.log.timeRequests, 3);
    EXPECT_EQ(fx.log.eventSends, 0);
    EXPECT_EQ(fx.log.otherRequests, 0);
}

TEST(EntryPoint, InstancesShareNoState)
{
    // Held by pointer so that it can be closed while `second` is still in use.
    auto first = std::make_unique<Instance>();
    Instance second;
    first->set(kVolume, "-24");
    first->set(kTube, "100");
    first->process(Stereo::constant(256, 0.5f, 0.5f));
    EXPECT_EQ(second.text(effGetParamDisplay, kVolume), "0.0");
    EXPECT_EQ(second.normalized(kTube), 0.0f);

    first.reset();  // closing one instance leaves the other working
    // At its defaults `second` passes the input through. A leaked volume of -24 dB alone would
    // shrink 0.3 to about 0.019.
    const Stereo out = second.process(Stereo::constant(64, 0.3f, -0.3f));
    EXPECT_NEAR(out.left.back(), 0.3f, 1e-6f);
    EXPECT_NEAR(out.right.back(), -0.3f, 1e-6f);
}

}  // namespace
