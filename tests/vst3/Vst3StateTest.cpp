// The state a host saves: the same KEZP chunk as VST 2.4, read back exactly
// as long as it is, whole or not at all, by processor and controller alike.
#include "PluginLibrary.h"
#include "Vst3Fixture.h"

namespace {

using namespace vst3test;

intptr_t vst2Host(kez::vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kez::vst::audioMasterVersion ? 2400 : 0;
}

struct Setting {
    uint32_t id;
    float normalized;
};
const Setting kSettings[] = {{kVolume, 0.2f}, {kCutoff, 0.61f}, {kPhat, 1.0f}, {kMix, 0.33f}, {kDistOn, 0.0f}};

// Program "Mech Bite" and the settings, delivered as a host does: in a block
// of no frames, with no buffers.
void configure(Instance& fx)
{
    HostParameterChanges changes;
    changes.add(kProgram, 0, 0.8);
    for (const Setting& s : kSettings) changes.add(s.id, 0, static_cast<double>(s.normalized));
    ProcessData data{};
    data.numSamples = 0;
    data.inputParameterChanges = reinterpret_cast<kez::vst3::IParameterChanges*>(&changes);
    ASSERT_EQ(call<tresult>(fx.processor, slot::process, &data), kResultOk);
}

tresult restore(Instance& fx, HostStream& stream)
{
    return call<tresult>(fx.component, slot::setState, &stream);
}

TEST(Vst3State, IsTheVst2Chunk)
{
    Instance fx(bundle());
    configure(fx);

    const host::PluginLibrary library(GRUMWELL_LIBRARY);
    kez::vst::AEffect* effect = library.open(vst2Host);
    host::dispatch(effect, kez::vst::effSetProgram, 0, 4);
    for (const Setting& s : kSettings) effect->setParameter(effect, static_cast<int32_t>(s.id), s.normalized);
    void* chunk = nullptr;
    const intptr_t size = host::dispatch(effect, kez::vst::effGetChunk, 0, 0, &chunk);
    const std::vector<uint8_t> vst2(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + size);
    host::dispatch(effect, kez::vst::effClose);

    const std::vector<uint8_t> vst3 = componentState(fx);
    ASSERT_GE(vst3.size(), 4u);
    EXPECT_EQ(std::string(vst3.begin(), vst3.begin() + 4), "KEZP");
    EXPECT_EQ(vst3, vst2);
}

// Restored into a fresh instance, the state comes back byte for byte, and the
// controller rebuilt from it shows the same values. The stream may hand the
// bytes over in pieces and carry more after the chunk; reading stops at the
// chunk's end.
TEST(Vst3State, RoundTripsThroughProcessorAndController)
{
    Instance original(bundle());
    configure(original);
    original.syncController();
    EXPECT_NEAR(paramNormalized(original, kMix), 0.33, 1e-7) << "the controller follows the processor's state";
    const std::vector<uint8_t> saved = componentState(original);

    struct Delivery {
        const char* what;
        int32_t largestRead;
        size_t before, after;  // bytes of a surrounding container
    };
    const Delivery deliveries[] = {
        {"whole", 0, 0, 0},
        {"three bytes per read", 3, 0, 0},
        {"inside a container", 0, 48, 40},
        {"one byte per read, inside a container", 1, 20, 7},
    };
    for (const Delivery& d : deliveries) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> container(d.before, 0xAB);
        container.insert(container.end(), saved.begin(), saved.end());
        container.insert(container.end(), d.after, 0xCD);

        Instance copy(bundle());
        HostStream stream(container);
        stream.largestRead = d.largestRead;
        stream.position = static_cast<int64_t>(d.before);
        ASSERT_EQ(restore(copy, stream), kResultOk);
        EXPECT_EQ(stream.position, static_cast<int64_t>(d.before + saved.size())) << "read exactly the chunk";
        EXPECT_EQ(componentState(copy), saved);

        stream.position = static_cast<int64_t>(d.before);
        ASSERT_EQ(call<tresult>(copy.controller, slot::setComponentState, &stream), kResultOk);
        for (uint32_t id = 0; id < 12; ++id)
            EXPECT_EQ(paramNormalized(copy, id), paramNormalized(original, id)) << "parameter " << id;
    }
}

// A damaged state changes nothing, in the processor or the controller.
TEST(Vst3State, DamagedStatesAreRefusedWhole)
{
    Instance donor(bundle());
    configure(donor);
    const std::vector<uint8_t> good = componentState(donor);

    Instance fx(bundle());
    const Instance untouched(bundle());
    const std::vector<uint8_t> before = componentState(fx);
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] = 'X';
    const Damage damages[] = {
        {"empty", {}},
        {"header cut short", {good.begin(), good.begin() + 11}},
        {"header only", {good.begin(), good.begin() + 12}},
        {"first record cut", {good.begin(), good.begin() + 20}},
        {"last record cut", {good.begin(), good.end() - 6}},
        {"wrong magic", wrongMagic},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        HostStream forProcessor(d.bytes), forController(d.bytes);
        EXPECT_EQ(restore(fx, forProcessor), kResultFalse);
        EXPECT_EQ(componentState(fx), before);
        EXPECT_EQ(call<tresult>(fx.controller, slot::setComponentState, &forController), kResultFalse);
        for (uint32_t id = 0; id < 12; ++id)
            EXPECT_EQ(paramNormalized(fx, id), paramNormalized(untouched, id)) << "parameter " << id;
    }
    EXPECT_EQ(call<tresult>(fx.component, slot::setState, static_cast<void*>(nullptr)), kInvalidArgument);
}

// The controller keeps nothing of its own: its state is empty and accepted.
TEST(Vst3State, ControllerStateIsEmpty)
{
    Instance fx(bundle());
    HostStream own;
    EXPECT_EQ(call<tresult>(fx.controller, slot::getControllerState, &own), kResultOk);
    EXPECT_TRUE(own.bytes.empty());
    EXPECT_EQ(call<tresult>(fx.controller, slot::setControllerState, &own), kResultOk);
}

}  // namespace
