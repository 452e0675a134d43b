// The signal chain as a host hears it: values through processReplacing.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "../support/DspReference.h"
#include "TestHost.h"

namespace {

using namespace host;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

float limited(float x)
{
    if (!std::isfinite(x)) return 0.0f;
    return std::min(std::max(x, -2.0f), 2.0f);
}

// Each output sample is the input sample held within +-2, and exactly 0 for a
// non-finite one. `tolerance` is relative; 0 asks for identical bits.
void expectLimitedInput(const std::vector<float>& out, const std::vector<float>& in, double tolerance)
{
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const float expected = limited(in[i]);
        if (tolerance == 0.0 || !std::isfinite(in[i]))
            ASSERT_TRUE(std::memcmp(&out[i], &expected, sizeof(float)) == 0)
                << "sample " << i << ": " << out[i] << " instead of " << expected;
        else
            ASSERT_NEAR(out[i], expected, tolerance * std::fabs(expected)) << "sample " << i;
    }
}

const Settings kEverythingOn = {{kTube, "70"},     {kMech, "60"},  {kFilterOn, "1"}, {kCutoff, "900"},
                                {kRes, "80"},      {kAmount, "90"}, {kPhat, "1"},     {kVolume, "12"}};

// Whenever the wet path is out of the picture the host gets its own input
// back, held within +-2 and with non-finite samples replaced by 0.
TEST(SignalChain, DryPathsReturnTheLimitedInput)
{
    const float special[] = {0.5f, -1.9f, 2.0f, 3.0f, -5.0f, 1e-3f, 0.0f, -2.0f, 1.999f, -0.25f};
    Stereo finite = noise(600, 2.5f, 5);
    for (size_t i = 0; i < 10; ++i) finite.left[i] = special[i], finite.right[i] = special[9 - i];
    Stereo withNonFinite = finite;
    withNonFinite.left[20] = kNaN, withNonFinite.right[21] = kInf, withNonFinite.left[22] = -kInf;

    Settings masterOff = kEverythingOn;
    masterOff.push_back({kMasterOn, "0"});
    Settings mixZero = kEverythingOn;
    mixZero.push_back({kMix, "0"});

    // Volume "0 dB" is stored as the normalized 24/36, which maps back to a
    // few 10^-7 dB: a wet path that is otherwise transparent is off by an ulp.
    const double oneUlp = 2.5e-7;
    struct Case {
        const char* name;
        Settings settings;
        const Stereo* input;
        double tolerance;
    };
    const Case cases[] = {
        {"defaults", {}, &withNonFinite, oneUlp},
        {"all stages off", {{kDistOn, "0"}, {kTube, "80"}, {kCompOn, "0"}, {kAmount, "80"}, {kCutoff, "300"}},
         &withNonFinite, oneUlp},
        {"amount 0 with phat", {{kPhat, "1"}, {kAmount, "0"}}, &withNonFinite, oneUlp},
        {"phat without compressor", {{kPhat, "1"}, {kAmount, "70"}, {kCompOn, "0"}}, &withNonFinite, oneUlp},
        {"master off", masterOff, &withNonFinite, 0.0},
        {"mix 0", mixZero, &finite, 0.0},  // a finite wet path, or 0 * NaN would reach the output
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fx = open(c.settings);
        const Stereo out = fx->processInBlocks(*c.input, 150);
        expectLimitedInput(out.left, c.input->left, c.tolerance);
        expectLimitedInput(out.right, c.input->right, c.tolerance);
    }
}

TEST(SignalChain, WetOverflowIsLimitedToo)
{
    auto fx = open({{kTube, "100"}, {kVolume, "12"}, {kCompOn, "0"}});
    const Stereo out = fx->process(Stereo::constant(64, 0.5f, -0.5f));
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(out.left[i], 2.0f);
        EXPECT_EQ(out.right[i], -2.0f);
    }
}

TEST(SignalChain, SaturationValues)
{
    struct Case {
        const char* tube;
        const char* mech;
        float x;
        double expectedLeft;  // for x; the right channel gets -x
        double tolerance;
    };
    const Case cases[] = {
        {"50", "0", 1.0f, 0.98001066, 2e-6},   // half dry, half tube
        {"100", "0", 0.1f, 0.88943484, 2e-6},  // no dry part left
        {"100", "100", 0.2f, 0.0, 3e-4},       // both, halved: from the model
        {"30", "45", 0.01f, 0.0, 1e-4},        // mech on its cubic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tube " << c.tube << ", mech " << c.mech << ", x " << c.x);
        auto fx = open({{kTube, c.tube}, {kMech, c.mech}, {kCompOn, "0"}});
        const Stereo out = fx->process(Stereo::constant(300, c.x, -c.x));
        const double t = std::atof(c.tube) / 100.0, u = std::atof(c.mech) / 100.0;
        reference::Saturator left(44100.0), right(44100.0);
        for (size_t i = 0; i < 300; ++i) {
            const double l = c.expectedLeft != 0.0 ? c.expectedLeft : left.process(c.x, t, u);
            ASSERT_NEAR(out.left[i], l, c.tolerance) << "sample " << i;
            ASSERT_NEAR(out.right[i], right.process(-c.x, t, u), c.tolerance) << "sample " << i;
        }
    }
}

// Skipped means the output is bit for bit that of the switched-off filter.
TEST(SignalChain, LowPassIsSkippedOnlyWhenFullyOpenAndFlat)
{
    struct Case {
        float rate;
        const char* cutoff;
        const char* res;
        bool skipped;
    };
    const Case cases[] = {
        {44100.0f, "18000", "0", true},    // held to 17640: open
        {48000.0f, "18000", "0", true},
        {32000.0f, "18000", "0", false},   // held to 12800
        {44100.0f, "17400", "0", false},
        {44100.0f, "18000", "1", true},    // 0.0085 of resonance counts as none
        {44100.0f, "18000", "1.5", false},
    };
    const Stereo in = noise(1000, 0.5f, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutoff << " Hz, res " << c.res << " %, rate " << c.rate);
        auto off = open({{kCutoff, c.cutoff}, {kRes, c.res}, {kFilterOn, "0"}}, c.rate);
        auto on = open({{kCutoff, c.cutoff}, {kRes, c.res}, {kFilterOn, "1"}}, c.rate);
        const Stereo unfiltered = off->process(in);
        const Stereo out = on->process(in);
        EXPECT_EQ(out.left == unfiltered.left && out.right == unfiltered.right, c.skipped);
        expectLimitedInput(unfiltered.left, in.left, 2.5e-7);
    }
}

// The cutoff is held to 0.4 of the rate and the resonance to 0.85.
TEST(SignalChain, LowPassFollowsItsSettingsWithinTheirLimits)
{
    struct Case {
        float rate;
        const char* cutoff;
        const char* res;
        double hz, resonance;
    };
    const Case cases[] = {
        {32000.0f, "18000", "0", 12800.0, 0.0},
        {44100.0f, "1000", "100", 1000.0, 0.85},
        {44100.0f, "5000", "40", 5000.0, 0.34},
        {96000.0f, "18000", "20", 18000.0, 0.17},
        {44100.0f, "20", "70", 20.0, 0.595},
    };
    const Stereo in = noise(3000, 0.5f, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutoff << " Hz, res " << c.res << " %, rate " << c.rate);
        auto fx = open({{kFilterOn, "1"}, {kCutoff, c.cutoff}, {kRes, c.res}}, c.rate);
        const Stereo out = fx->processInBlocks(in, 256);
        reference::LowPass left(c.hz, c.resonance, c.rate), right(c.hz, c.resonance, c.rate);
        for (size_t i = 0; i < in.frames(); ++i) {
            ASSERT_NEAR(out.left[i], left.process(in.left[i]), 1e-4) << "frame " << i;
            ASSERT_NEAR(out.right[i], right.process(in.right[i]), 1e-4) << "frame " << i;
        }
    }
}

TEST(SignalChain, LowPassKeepsUnityGainAtDc)
{
    const std::pair<const char*, const char*> settings[] = {{"200", "100"}, {"5000", "0"}, {"40", "50"}};
    for (const auto& [cutoff, res] : settings) {
        SCOPED_TRACE(testing::Message() << cutoff << " Hz, res " << res << " %");
        auto fx = open({{kFilterOn, "1"}, {kCutoff, cutoff}, {kRes, res}});
        const Stereo out = fx->processInBlocks(Stereo::constant(44100, 0.5f, -0.25f), 512);
        EXPECT_LT(out.left[0], 0.5f);  // it does filter
        EXPECT_NEAR(out.left.back(), 0.5f, 1e-4f);
        EXPECT_NEAR(out.right.back(), -0.25f, 1e-4f);
    }
}

// Below the threshold the gain is the make-up alone: from unity after a reset
// it climbs in sixteen equal steps and stays there.
TEST(SignalChain, CompressorGainRampsInSixteenStepsAfterAReset)
{
    auto fx = open({{kAmount, "100"}});
    const float x = 0.001f;  // far below the -30 dB threshold
    const Stereo out = fx->processInBlocks(Stereo::constant(100, x, -x), 7);
    const double makeup = 3.9810717;
    for (size_t i = 0; i < 100; ++i) {
        const double gain = i < 16 ? 1.0 + (i + 1) * (makeup - 1.0) / 16.0 : makeup;
        ASSERT_NEAR(out.left[i] / x, gain, 1e-5 * gain) << "frame " << i;
        ASSERT_NEAR(out.right[i] / -x, gain, 1e-5 * gain) << "frame " << i;
    }
}

TEST(SignalChain, CompressorSettlesOnTheCompressedGain)
{
    const std::pair<const char*, double> cases[] = {{"100", 0.19387}, {"50", 0.52079}};
    for (const auto& [amount, gain] : cases) {
        auto fx = open({{kAmount, amount}});
        const Stereo out = fx->processInBlocks(Stereo::constant(44100, 1.0f, 1.0f), 1024);
        EXPECT_NEAR(out.left.back(), gain, 1e-4) << "amount " << amount;
        EXPECT_EQ(out.right.back(), out.left.back());
    }
}

TEST(SignalChain, CompressorAppliesTheLouderChannelsGainToBoth)
{
    auto linked = open({{kAmount, "70"}});
    const Stereo out = linked->processInBlocks(Stereo::constant(4000, 0.05f, -0.5f), 256);
    for (size_t i = 0; i < out.frames(); ++i)
        ASSERT_NEAR(out.left[i] / 0.05f, out.right[i] / -0.5f, 1e-5) << "frame " << i;

    // Alone, the quiet channel would have been raised rather than cut.
    auto alone = open({{kAmount, "70"}});
    const Stereo quiet = alone->processInBlocks(Stereo::constant(4000, 0.05f, 0.0f), 256);
    EXPECT_GT(quiet.left.back(), 1.5f * out.left.back());
}

// Parallel compression: the stage's input blended with the compressed signal
// after a 120 Hz, +8 dB low shelf; at amount 50 % the shares are 0.575 and 0.425.
TEST(SignalChain, PhatModeBlendsInTheShelvedCompressedCopy)
{
    for (float rate : {44100.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        const Stereo in = noise(5000, 0.8f, 5);
        auto plain = open({{kAmount, "50"}}, rate);
        auto phat = open({{kAmount, "50"}, {kPhat, "1"}}, rate);
        // The detector sees the stage's input, so both instances apply the same
        // gains; without phat the output is the compressed signal itself.
        const Stereo compressed = plain->processInBlocks(in, 500);
        const Stereo out = phat->processInBlocks(in, 500);

        const double amplitude = std::pow(10.0, 8.0 / 40.0);
        reference::Biquad shelfL = reference::shelf(reference::Shelf::Low, 120.0, amplitude, rate);
        reference::Biquad shelfR = shelfL;
        double largestChange = 0.0;
        for (size_t i = 0; i < in.frames(); ++i) {
            const double l = 0.575 * in.left[i] + 0.425 * shelfL.process(compressed.left[i]);
            const double r = 0.575 * in.right[i] + 0.425 * shelfR.process(compressed.right[i]);
            ASSERT_NEAR(out.left[i], l, 2e-4) << "frame " << i;
            ASSERT_NEAR(out.right[i], r, 2e-4) << "frame " << i;
            largestChange = std::max(largestChange, double(std::fabs(out.left[i] - compressed.left[i])));
        }
        EXPECT_GT(largestChange, 0.1);
    }
}

// Volume scales only the wet signal, and mix moves between the dry input and
// that. Tube 100 % turns a constant 0.1 into the constant wet value W.
TEST(SignalChain, MixAndVolume)
{
    const double wet = 0.88943484;
    const double x = 0.1;
    struct Case {
        const char* mix;
        const char* volume;
        const char* tube;
        double expected;
    };
    const Case cases[] = {
        {"100", "0", "100", wet},
        {"100", "-6", "100", wet * std::pow(10.0, -0.3)},
        {"50", "0", "100", x + 0.5 * (wet - x)},
        {"50", "12", "100", x + 0.5 * (wet * std::pow(10.0, 0.6) - x)},
        {"0", "12", "100", x},
        {"25", "-24", "0", x + 0.25 * (x * std::pow(10.0, -1.2) - x)},
        {"100", "12", "100", 2.0},  // past the output limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mix " << c.mix << ", volume " << c.volume << ", tube " << c.tube);
        auto fx = open({{kMix, c.mix}, {kVolume, c.volume}, {kTube, c.tube}, {kCompOn, "0"}});
        const Stereo out = fx->process(Stereo::constant(64, float(x), float(x)));
        for (size_t i = 0; i < 64; ++i) ASSERT_NEAR(out.left[i], c.expected, 2e-6 * c.expected) << "sample " << i;
        EXPECT_EQ(out.right, out.left);
    }
}

}  // namespace
