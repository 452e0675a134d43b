// When parameter changes take effect, and how fast the smoothed ones glide.
#include <signal.h>
#include <sys/time.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

#include "../support/DspReference.h"
#include "TestHost.h"

namespace {

using namespace host;

// The per-frame share of the remaining way of a one-pole smoother.
double smoothingStep(double rate, double ms) { return 1.0 - std::exp(-1000.0 / (rate * ms)); }

// A write between blocks is picked up by the next block from its first frame;
// the volume then covers 1 - 1/e of the way in 10 ms.
TEST(BlockTiming, ChangesBetweenBlocksStartAtTheNextBlock)
{
    auto fx = open({});
    const Stereo ones = Stereo::constant(441, 1.0f, 1.0f);
    const Stereo before = fx->process(ones);
    fx->set(kVolume, "-24");
    EXPECT_NEAR(before.left.back(), 1.0f, 2e-7f);

    const Stereo after = fx->process(ones);
    const double target = std::pow(10.0, -1.2);
    const auto covered = [&](size_t frame) { return (1.0 - after.left[frame]) / (1.0 - target); };
    EXPECT_NEAR(covered(0), smoothingStep(44100.0, 10.0), 1e-6);
    EXPECT_NEAR(covered(440), 1.0 - std::exp(-1.0), 1e-4);

    // An unsmoothed switch applies in full at the next block's first frame.
    auto tube = open({{kTube, "100"}, {kCompOn, "0"}});
    const Stereo wet = tube->process(Stereo::constant(32, 0.1f, 0.1f));
    tube->set(kMasterOn, "0");
    const Stereo dry = tube->process(Stereo::constant(32, 0.1f, 0.1f));
    EXPECT_NEAR(wet.left.back(), 0.88943484f, 2e-6f);
    EXPECT_EQ(dry.left[0], 0.1f);
}

// The host may write parameters on another thread while a block runs. Its
// part is played here by a profiling timer, whose signal interrupts the
// audio thread wherever it is, most often inside a block, and rewrites the
// volume there. A second thread would do on an idle machine; on a busy one it
// mostly gets its turn between blocks, where it shows nothing.
AEffect* interruptedEffect = nullptr;
std::atomic<long> interruptions{0};

void rewriteVolume(int)
{
    const long n = interruptions.fetch_add(1);
    interruptedEffect->setParameter(interruptedEffect, kVolume, n % 2 == 0 ? 0.0f : 1.0f);  // -24, +12 dB
}

class VolumeRewriter {
public:
    explicit VolumeRewriter(AEffect* effect)
    {
        interruptedEffect = effect;
        handle(rewriteVolume);
        const itimerval every{{0, 200}, {0, 200}};
        setitimer(ITIMER_PROF, &every, nullptr);
    }
    // A signal still in flight once the timer is off, as an emulator may hold
    // one back, is ignored rather than left to the default action, which ends
    // the process.
    ~VolumeRewriter()
    {
        const itimerval off{};
        setitimer(ITIMER_PROF, &off, nullptr);
        handle(SIG_IGN);
    }
    VolumeRewriter(const VolumeRewriter&) = delete;
    VolumeRewriter& operator=(const VolumeRewriter&) = delete;

private:
    static void handle(void (*handler)(int))
    {
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPROF, &action, nullptr);
    }
};

// Each block reads the parameters once, so the volume glides towards the
// value it found at its start for the whole block, however often that is
// rewritten meanwhile.
TEST(BlockTiming, WritesDuringABlockWaitForTheNext)
{
    auto fx = open({});
    // A quarter keeps +12 dB below the output limit; the gain is out / 0.25.
    const double coeff = smoothingStep(44100.0, 10.0);
    Stereo quarter = Stereo::constant(16384, 0.25f, 0.25f);
    Stereo out = quarter;
    float* inputs[2] = {quarter.left.data(), quarter.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};

    fx->processRaw(inputs, outputs, 16384);
    double previous = 4.0 * out.left.back();
    int interrupted = 0;
    const VolumeRewriter rewriter(fx->effect);
    for (int block = 0; block < 20000 && interrupted < 20; ++block) {
        // A new value before each block, so that every block has a way to go.
        fx->setNormalized(kVolume, block % 2 == 0 ? 0.3f : 0.6f);
        const long before = interruptions.load();
        fx->processRaw(inputs, outputs, 16384);
        if (interruptions.load() != before) ++interrupted;
        // The target of the block, recovered from its first step.
        const double target = previous + (4.0 * out.left[0] - previous) / coeff;
        for (size_t i = 1; i < out.frames(); ++i) {
            const double gain = 4.0 * out.left[i];
            const double last = 4.0 * out.left[i - 1];
            ASSERT_NEAR(gain, last + coeff * (target - last), 1e-3 * std::fabs(target - last) + 1e-6)
                << "block " << block << ", frame " << i << " turned away from " << target;
        }
        previous = 4.0 * out.left.back();
    }
    EXPECT_EQ(interrupted, 20) << "too few blocks were interrupted to tell";
}

// After a change each smoothed control moves by a fixed share of the
// remaining way per frame: volume and mix with a 10 ms time constant, tube and
// mech with 8 ms. Checked frame by frame through the output they shape.
TEST(BlockTiming, SmoothedControlsGlideWithTheirTimeConstants)
{
    const double wet = 0.88943484;  // tube 100 % of a constant 0.1
    struct Case {
        const char* name;
        float rate;
        Settings settings;
        Param param;
        const char* to;
        double from, target, ms;
        float x;
        std::function<double(double)> output;  // the frame's output for the control's value
        double tolerance;
    };
    auto mechModel = std::make_shared<reference::Saturator>(44100.0);
    const Case cases[] = {
        {"volume", 44100.0f, {}, kVolume, "-24", 1.0, std::pow(10.0, -1.2), 10.0, 1.0f,
         [](double gain) { return gain; }, 1e-4},
        {"volume at 48 kHz", 48000.0f, {}, kVolume, "12", 1.0, std::pow(10.0, 0.6), 10.0, 0.25f,
         [](double gain) { return 0.25 * gain; }, 1e-4},
        {"mix", 44100.0f, {{kTube, "100"}, {kCompOn, "0"}}, kMix, "0", 1.0, 0.0, 10.0, 0.1f,
         [&](double share) { return 0.1 + share * (wet - 0.1); }, 1e-4},
        {"tube", 44100.0f, {{kCompOn, "0"}}, kTube, "100", 0.0, 1.0, 8.0, 0.3f,
         [](double t) { return (1.0 - t) * 0.3 + reference::tubePart(t, 0.3); }, 2e-4},
        {"mech", 44100.0f, {{kCompOn, "0"}}, kMech, "100", 0.0, 1.0, 8.0, 0.01f,
         [mechModel](double u) { return mechModel->process(0.01, 0.0, u); }, 2e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fx = open(c.settings, c.rate);
        fx->process(Stereo::constant(2048, c.x, c.x));
        fx->set(c.param, c.to);
        const size_t frames = static_cast<size_t>(5.0 * c.ms * 0.001 * c.rate);
        const Stereo out = fx->processInBlocks(Stereo::constant(frames, c.x, c.x), 128);
        const double keep = 1.0 - smoothingStep(c.rate, c.ms);
        double remaining = c.from - c.target;
        for (size_t n = 0; n < frames; ++n) {
            remaining *= keep;
            ASSERT_NEAR(out.left[n], c.output(c.target + remaining), c.tolerance) << "frame " << n;
        }
    }
}

}  // namespace
