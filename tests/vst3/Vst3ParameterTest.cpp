// The parameter list as a host reads it, texts both ways checked against the
// VST 2.4 library's, the plain values hosts automate, and programs.
#include <cmath>

#include "PluginLibrary.h"
#include "Vst3Fixture.h"

namespace {

using namespace vst3test;

// Flag bits of VST 3's ParameterInfo. They combine by OR: the program parameter carries 0x1, 0x8
// and 0x8000, which is 0x8009.
constexpr int32_t kCanAutomate = 0x1, kIsList = 0x8, kIsProgramChange = 0x8000;

// What the host should read for one parameter; the row's index is the parameter id. A stepCount of
// 0 means continuous, and 1 means a switch with two states.
struct Row {
    const char* title;
    const char* units;
    int32_t stepCount;
    double defaultNormalized;
    // Units under the root: 1 Output, 2 Saturation, 3 Filter, 4 Compressor.
    int32_t unitId;
};

// Volume runs from -24 to 12 dB, a span of 36, so its default of 0 dB lies at 24/36, about 0.667.
const Row kTable[12] = {
    {"Volume", "dB", 0, 24.0 / 36.0, 1}, {"Tube", "%", 0, 0.0, 2},    {"Mech", "%", 0, 0.0, 2},
    {"Dist On", "", 1, 1.0, 2},          {"Cutoff", "Hz", 0, 1.0, 3}, {"Res", "%", 0, 0.0, 3},
    {"Filter On", "", 1, 0.0, 3},        {"Amount", "%", 0, 0.0, 4},  {"Phat Mode", "", 1, 0.0, 4},
    {"Comp On", "", 1, 1.0, 4},          {"Mix", "%", 0, 1.0, 1},     {"Master On", "", 1, 1.0, 1},
};

// In program order: the name at index p belongs to the normalized value p / 5.
const char* const kProgramNames[6] = {"Clean", "Warmth", "Drum Crush", "Phat Bus", "Mech Bite", "Dark Ritual"};

// The host callback the VST 2.4 library is opened with. It answers the version query with 2400,
// meaning VST 2.4, and other opcodes with 0.
intptr_t vst2Host(kez::vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kez::vst::audioMasterVersion ? 2400 : 0;
}

// The VST 2.4 library beside the bundle, for texts and values to agree with.
class Vst2 {
public:
    Vst2() : library(GRUMWELL_LIBRARY), effect(library.open(vst2Host)) {}
    // The close runs in the destructor's body, before the library member is destroyed, so the
    // effect's code is still there to handle it.
    ~Vst2() { host::dispatch(effect, kez::vst::effClose); }
    // A copy would close the same effect a second time.
    Vst2(const Vst2&) = delete;
    Vst2& operator=(const Vst2&) = delete;

    // The display opcode carries no value, so the parameter is set first and its text read after.
    // The effect keeps that value when the call returns.
    std::string display(int32_t index, float normalized)
    {
        effect->setParameter(effect, index, normalized);
        char text[64] = {};
        host::dispatch(effect, kez::vst::effGetParamDisplay, index, 0, text);
        return text;
    }
    // The normalized value text entry stores, or -1 when refused.
    float enter(int32_t index, const std::string& text)
    {
        // A known starting value: if the library accepted a text but stored nothing, 0.123 would
        // come back instead of the entered value.
        effect->setParameter(effect, index, 0.123f);
        if (host::dispatch(effect, kez::vst::effString2Parameter, index, 0, const_cast<char*>(text.c_str())) != 1)
            return -1.0f;
        return effect->getParameter(effect, index);
    }

    // Declared before effect because members are initialized in this order, and opening the effect
    // needs the library.
    host::PluginLibrary library;
    kez::vst::AEffect* effect;
};

TEST(Vst3Parameters, TableAsTheHostReadsIt)
{
    Instance fx(bundle());
    // The twelve, the program-change parameter and the meter.
    ASSERT_EQ(call<int32_t>(fx.controller, slot::getParameterCount), 14);
    for (int32_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(kTable[i].title);
        ParameterInfo info{};
        ASSERT_EQ(call<tresult>(fx.controller, slot::getParameterInfo, i, &info), kResultOk);
        EXPECT_EQ(info.id, static_cast<uint32_t>(i));
        EXPECT_EQ(ascii(info.title), kTable[i].title);
        EXPECT_EQ(ascii(info.units), kTable[i].units);
        EXPECT_EQ(info.stepCount, kTable[i].stepCount);
        // The tolerance leaves room for single precision: 24/36 rounded to a float is off by about
        // 2e-8.
        EXPECT_NEAR(info.defaultNormalizedValue, kTable[i].defaultNormalized, 1e-7);
        EXPECT_EQ(info.unitId, kTable[i].unitId);
        EXPECT_EQ(info.flags, kCanAutomate);
        // A fresh instance stands at its defaults.
        EXPECT_NEAR(paramNormalized(fx, static_cast<uint32_t>(i)), kTable[i].defaultNormalized, 1e-7);
    }
    ParameterInfo program{};
    ASSERT_EQ(call<tresult>(fx.controller, slot::getParameterInfo, 12, &program), kResultOk);
    EXPECT_EQ(program.id, 12u);
    EXPECT_EQ(ascii(program.title), "Program");
    // Steps are the gaps between values, so six programs make five.
    EXPECT_EQ(program.stepCount, 5);
    EXPECT_EQ(program.flags, kCanAutomate | kIsList | kIsProgramChange);
    EXPECT_EQ(program.defaultNormalizedValue, 0.0);
    ParameterInfo beyond{};
    // The meter sits at index 13, which makes 14 the first index past the end.
    EXPECT_EQ(call<tresult>(fx.controller, slot::getParameterInfo, 14, &beyond), kInvalidArgument);
    EXPECT_EQ(call<tresult>(fx.controller, slot::getParameterInfo, -1, &beyond), kInvalidArgument);
}

TEST(Vst3Parameters, DisplayTextsAreTheVst2Texts)
{
    Instance fx(bundle());
    Vst2 vst2;
    // The ends, some uneven values, and 0.49 beside 0.5, close to the middle where a switch could
    // change its text.
    const float values[] = {0.0f, 0.1f, 0.25f, 0.49f, 0.5f, 0.731f, 0.999f, 1.0f};
    for (uint32_t id = 0; id < 12; ++id)
        for (float v : values)
            EXPECT_EQ(valueText(fx, id, v), vst2.display(static_cast<int32_t>(id), v))
                << kTable[id].title << " at " << v;
    // Fixed texts, so that the two libraries can't pass by agreeing on a wrong one: half of
    // Volume's span is -24 + 0.5 * 36 = -6 dB.
    EXPECT_EQ(valueText(fx, kVolume, 0.5), "-6.0");
    EXPECT_EQ(valueText(fx, kFilterOn, 1.0), "On");
    // Id 14 is one past the meter, and valueText gives this marker for a call that doesn't
    // succeed.
    EXPECT_EQ(valueText(fx, 14, 0.5), "<refused>");
}

TEST(Vst3Parameters, TextEntryStoresWhatVst2Stores)
{
    Instance fx(bundle());
    Vst2 vst2;
    struct Case {
        uint32_t id;
        const char* text;
    };
    // The mix covers plain numbers, numbers with a unit, values past either end (-30 dB, 99999
    // Hz), a switch by number and by word, and texts with no number. No results are listed,
    // because the VST 2.4 library decides them.
    const Case cases[] = {
        {kVolume, "-6"},   {kVolume, "-30"},     {kVolume, "4.5 dB"}, {kCutoff, "1000"}, {kCutoff, "99999"},
        {kMix, "37"},      {kDistOn, "0"},       {kDistOn, "1"},      {kRes, "abc"},     {kTube, ""},
        {kFilterOn, "On"}, {kAmount, "12.5%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kTable[c.id].title) + " \"" + c.text + "\"");
        const std::u16string typed = utf16(c.text);
        // The call is given a writable pointer, so it gets a copy of its own.
        std::u16string buffer = typed;
        double normalized = -1.0;
        const tresult result = call<tresult>(fx.controller, slot::getParamValueByString, c.id, buffer.data(), &normalized);
        const float expected = vst2.enter(static_cast<int32_t>(c.id), c.text);
        // Normalized values start at 0, so a negative one can only be the -1 that enter returns
        // for a refused text. The controller then has to refuse it too.
        if (expected < 0.0f) {
            EXPECT_EQ(result, kResultFalse);
        } else {
            ASSERT_EQ(result, kResultOk);
            // VST 2.4 holds parameters as floats, so the double is narrowed before an exact
            // comparison.
            EXPECT_EQ(static_cast<float>(normalized), expected);
        }
    }
}

// Hosts hold and automate plain values: the framework's, in the unit shown.
TEST(Vst3Parameters, PlainValuesAreTheFrameworksAndRoundTrip)
{
    Instance fx(bundle());
    struct Case {
        uint32_t id;
        double normalized, plain;
    };
    // Volume is linear: 0.5 gives -24 + 0.5 * 36 = -6. Cutoff isn't: half way is 600 Hz, though
    // the top is 18000. The switches snap to 0 or 1, and the program value scales by 5, so 0.6 is
    // program 3.
    const Case cases[] = {
        {kVolume, 0.0, -24.0}, {kVolume, 0.5, -6.0},    {kVolume, 1.0, 12.0}, {kCutoff, 0.5, 600.0},
        {kCutoff, 1.0, 18000.0}, {kMix, 0.25, 25.0},    {kDistOn, 0.3, 0.0},  {kDistOn, 0.7, 1.0},
        {kProgram, 0.6, 3.0},  {kProgram, 1.0, 5.0},
    };
    for (const Case& c : cases) {
        const double plain = call<double>(fx.controller, slot::normalizedParamToPlain, c.id, c.normalized);
        // The tolerance grows with the value: 0.001 at 0, about 18 at 18000 Hz.
        EXPECT_NEAR(plain, c.plain, 1e-3 * (1.0 + std::fabs(c.plain))) << c.id << " at " << c.normalized;
    }
    // Continuous parameters only. A switch can't make the round trip, since 0.3 becomes plain 0
    // and comes back as 0.
    for (uint32_t id : {kVolume, kTube, kCutoff, kRes, kMix}) {
        // 0.0625 is 1/16, exact in binary, so the sum reaches 1.0 without drift and the top of the
        // range is tested too.
        for (double n = 0.0; n <= 1.0; n += 0.0625) {
            // A host keeps the value as a float on the way.
            const double plain = static_cast<float>(call<double>(fx.controller, slot::normalizedParamToPlain, id, n));
            const double back = call<double>(fx.controller, slot::plainParamToNormalized, id, plain);
            EXPECT_NEAR(back, n, 2e-6) << kTable[id].title;
        }
    }
    EXPECT_DOUBLE_EQ(call<double>(fx.controller, slot::plainParamToNormalized, uint32_t{kProgram}, 3.0), 0.6);
    // 99 dB is far above the 12 dB maximum, so the result is held at 1.
    EXPECT_DOUBLE_EQ(call<double>(fx.controller, slot::plainParamToNormalized, uint32_t{kVolume}, 99.0), 1.0);
}

// The host lists programs from the program parameter and selects one through
// it: the controller's values become the program's, as in VST 2.4.
TEST(Vst3Parameters, ProgramsAreAListParameter)
{
    Instance fx(bundle());
    Vst2 vst2;
    for (int32_t p = 0; p < 6; ++p) {
        SCOPED_TRACE(kProgramNames[p]);
        // Six programs share five steps, so Phat Bus at index 3 is chosen by 0.6.
        const double choice = p / 5.0;
        EXPECT_EQ(valueText(fx, kProgram, choice), kProgramNames[p]);
        std::u16string name = utf16(kProgramNames[p]);
        double normalized = -1.0;
        ASSERT_EQ(call<tresult>(fx.controller, slot::getParamValueByString, uint32_t{kProgram}, name.data(), &normalized),
                  kResultOk);
        EXPECT_DOUBLE_EQ(normalized, choice);

        // The block processor is never started here, so the values compared below come from the
        // controller's own handling of the choice.
        ASSERT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, uint32_t{kProgram}, choice), kResultOk);
        EXPECT_DOUBLE_EQ(paramNormalized(fx, kProgram), choice);
        host::dispatch(vst2.effect, kez::vst::effSetProgram, 0, p);
        for (int32_t i = 0; i < 12; ++i)
            EXPECT_EQ(static_cast<float>(paramNormalized(fx, static_cast<uint32_t>(i))),
                      vst2.effect->getParameter(vst2.effect, i))
                << kTable[i].title;
    }
    std::u16string unknown = u"Nothing";
    double normalized = -1.0;
    EXPECT_EQ(call<tresult>(fx.controller, slot::getParamValueByString, uint32_t{kProgram}, unknown.data(), &normalized),
              kResultFalse);
    EXPECT_EQ(fx.handler.calls, 0) << "the controller never echoes a host's change back";
}

TEST(Vst3Parameters, SetValuesAreReadBack)
{
    Instance fx(bundle());
    EXPECT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, uint32_t{kCutoff}, 0.3), kResultOk);
    // The value is kept in single precision, so 0.3 comes back as 0.3f, about 0.30000001, and not
    // as the double that was sent.
    EXPECT_EQ(paramNormalized(fx, kCutoff), static_cast<double>(0.3f));
    EXPECT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, uint32_t{kMix}, 1.7), kResultOk);
    // Above the range, 1.7 is accepted and held at 1.0. The NaN check that follows relies on this
    // being the value in place.
    EXPECT_EQ(paramNormalized(fx, kMix), 1.0);
    EXPECT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, uint32_t{kMix}, std::nan("")), kResultOk);
    EXPECT_EQ(paramNormalized(fx, kMix), 1.0) << "a NaN changes nothing";
    EXPECT_EQ(call<tresult>(fx.controller, slot::setParamNormalized, uint32_t{99}, 0.5), kInvalidArgument);
}

}  // namespace
