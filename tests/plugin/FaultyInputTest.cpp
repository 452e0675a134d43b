// What a faulty plug-in before ours in a host's chain may deliver: NaN and
// infinite samples, and the largest finite ones. None of it may cost more
// than the moment it arrives.
#include <cmath>
#include <cstring>
#include <limits>

#include "TestHost.h"

namespace {

using namespace host;

constexpr float kRate = 44100.0f;
constexpr size_t kBlock = 256;
constexpr int32_t kPrograms = 6;

// 220 Hz on the left and 330 Hz on the right, at -9 dBFS.
Stereo tone(size_t frames)
{
    Stereo s = Stereo::constant(frames, 0.0f, 0.0f);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        s.left[i] = static_cast<float>(0.35 * std::sin(2.0 * M_PI * 220.0 * t));
        s.right[i] = static_cast<float>(0.35 * std::sin(2.0 * M_PI * 330.0 * t));
    }
    return s;
}

enum class Layout { Separate, InPlace, Crossed, MonoIn };

// The program's instance rendering `in` block by block in `layout`; returns
// the host's buffers afterwards, outputs and inputs alike, as the host holds
// them: in place, the inputs hold the output.
Stereo render(int32_t program, Layout layout, Stereo in)
{
    Instance fx;
    fx.setSampleRate(kRate);
    fx.dispatch(effSetProgram, 0, program);
    fx.resume();
    Stereo out = Stereo::constant(in.frames(), 0.0f, 0.0f);
    for (size_t start = 0; start < in.frames(); start += kBlock) {
        const auto frames = static_cast<int32_t>(std::min(kBlock, in.frames() - start));
        float* inputs[2] = {in.left.data() + start, in.right.data() + start};
        float* outputs[2] = {out.left.data() + start, out.right.data() + start};
        if (layout == Layout::InPlace) outputs[0] = inputs[0], outputs[1] = inputs[1];
        if (layout == Layout::Crossed) outputs[0] = inputs[1], outputs[1] = inputs[0];
        if (layout == Layout::MonoIn) inputs[1] = nullptr;
        fx.processRaw(inputs, outputs, frames);
    }
    return layout == Layout::InPlace || layout == Layout::Crossed ? in : out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

double rmsDb(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return 10.0 * std::log10(sum / static_cast<double>(to - from));
}

// Every program, the stray samples on one channel or both, in every layout a
// host uses: the render is the one of the same tone with zeros in their place.
TEST(FaultyInput, NonFiniteSamplesRenderExactlyAsZeros)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Positions in several blocks, one at a block's start and two in a row.
    const std::pair<size_t, float> strays[] = {{300, nan}, {2 * kBlock, inf}, {2 * kBlock + 1, -inf},
                                               {3000, -nan}, {5001, inf}, {7000, -inf}};
    const Layout layouts[] = {Layout::Separate, Layout::InPlace, Layout::Crossed, Layout::MonoIn};
    const Stereo clean = tone(8192);
    for (int32_t program = 0; program < kPrograms; ++program) {
        for (bool both : {false, true}) {
            Stereo poisoned = clean, zeroed = clean;
            for (const auto& [at, value] : strays) {
                poisoned.left[at] = value, zeroed.left[at] = 0.0f;
                if (both) poisoned.right[at + 7] = value, zeroed.right[at + 7] = 0.0f;
            }
            for (Layout layout : layouts) {
                SCOPED_TRACE(testing::Message() << "program " << program << (both ? ", both channels" : ", left")
                                                << ", layout " << static_cast<int>(layout));
                const Stereo expected = render(program, layout, zeroed);
                const Stereo actual = render(program, layout, poisoned);
                EXPECT_TRUE(sameBits(actual.left, expected.left));
                EXPECT_TRUE(sameBits(actual.right, expected.right));
            }
        }
    }
}

// One frame of the largest floats overflows the mech shelves and may hold a
// compressor down for seconds, but once its release has run its course the
// tone is back at the level a fresh instance gives it.
TEST(FaultyInput, TheLevelReturnsAfterALargestFloatSpike)
{
    const size_t spikeAt = static_cast<size_t>(kRate / 2);
    // The slowest case: "Warmth" passes the spike to its compressor as a
    // finite peak, whose envelope then falls by e every 135 ms for ~11 s.
    const size_t frames = static_cast<size_t>(14 * kRate);
    const size_t windowFrom = frames - static_cast<size_t>(kRate / 2);
    const Stereo clean = tone(frames);
    Stereo spiked = clean;
    spiked.left[spikeAt] = std::numeric_limits<float>::max();
    spiked.right[spikeAt] = -std::numeric_limits<float>::max();
    for (int32_t program = 0; program < kPrograms; ++program) {
        SCOPED_TRACE(testing::Message() << "program " << program);
        const Stereo expected = render(program, Layout::Separate, clean);
        const Stereo actual = render(program, Layout::Separate, spiked);
        EXPECT_NEAR(rmsDb(actual.left, windowFrom, frames), rmsDb(expected.left, windowFrom, frames), 0.1);
        EXPECT_NEAR(rmsDb(actual.right, windowFrom, frames), rmsDb(expected.right, windowFrom, frames), 0.1);
    }
}

}  // namespace
