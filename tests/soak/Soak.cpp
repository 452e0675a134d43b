// Soak: hours of a host's life in minutes. The built plug-in library is
// loaded through its entry point; one thread processes audio offline in
// blocks of varying size while a second thread automates every parameter,
// switches programs and restores chunks, as a host's GUI or automation
// thread does. The run fails when an output sample is not finite or leaves
// +-2, when a value cell reads NaN or outside 0..1, or when resident memory
// grows after the first second of audio.
//
//   soak --library Grumwell.so [--seconds 3600] [--rate 48000] [--seed 1] [--judge-memory 1]
//
// --judge-memory 0 reports resident memory without judging it: under a
// sanitizer its shadow memory grows by itself.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PluginLibrary.h"
#include "vst2/Vst2Abi.h"

using namespace kez::vst;

namespace {

constexpr int32_t kMaxBlock = 2048;
// Allowed growth of resident memory after the first second: some pages of
// slack for the C library's own bookkeeping, far below what a leak of one
// allocation per block or per host call would show over a long run.
constexpr long kRssSlackKiB = 256;

struct Options {
    std::string library;
    double seconds = 3600.0;
    float rate = 48000.0f;
    uint64_t seed = 1;
    bool judgeMemory = true;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--library") options.library = value;
        else if (key == "--seconds") options.seconds = std::strtod(value, nullptr);
        else if (key == "--rate") options.rate = std::strtof(value, nullptr);
        else if (key == "--seed") options.seed = std::strtoull(value, nullptr, 10);
        else if (key == "--judge-memory") options.judgeMemory = std::strtol(value, nullptr, 10) != 0;
        else return false;
    }
    return argc % 2 == 1 && !options.library.empty() && options.seconds > 0.0 && options.rate > 0.0f;
}

long residentKiB()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return -1;
    long size = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

struct Random {
    uint64_t state;
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    float unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }  // 0..1
    float bipolar() { return 2.0f * unit() - 1.0f; }
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint64_t>(n)); }
};

// Programme material that changes character every few seconds: tones, noise,
// drum bursts, silence, overloads far past full scale, and decays that fade
// into the subnormal range.
class Signal {
public:
    Signal(float sampleRate, uint64_t seed) : rate(sampleRate), random{seed * 2654435761u + 1} { nextSegment(); }

    void fill(float* left, float* right, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i) {
            if (remaining-- <= 0) nextSegment();
            float l = 0.0f, r = 0.0f;
            switch (kind) {
            case 0:
                phase += frequency / rate;
                if (phase >= 1.0f) phase -= 1.0f;
                l = level * std::sin(6.2831855f * phase);
                r = l;
                break;
            case 1:
                l = level * random.bipolar();
                r = level * random.bipolar();
                break;
            case 2:  // a drum hit every beat at 120 bpm
                if (++beatPosition >= static_cast<int32_t>(rate * 0.5f)) {
                    beatPosition = 0;
                    envelope = level;
                }
                envelope *= 0.9995f;
                l = envelope * random.bipolar();
                r = envelope * random.bipolar();
                break;
            case 3: break;  // silence
            case 4:
                envelope *= 0.999f;  // fades far below the smallest normal float
                l = envelope * (random.bipolar() + 0.5f);
                r = -l;
                break;
            default:
                l = level;  // DC, possibly far past full scale
                r = -level;
                break;
            }
            left[i] = l;
            right[i] = r;
        }
    }

private:
    void nextSegment()
    {
        kind = random.below(6);
        remaining = static_cast<int64_t>(rate * (0.1f + 4.9f * random.unit()));
        level = random.below(8) == 0 ? 1.0f + 7.0f * random.unit() : random.unit();
        frequency = 20.0f * std::pow(1000.0f, random.unit());
        envelope = level;
        beatPosition = 0;
    }

    float rate;
    Random random;
    int32_t kind = 0;
    int64_t remaining = 0;
    float level = 0.0f, frequency = 440.0f, phase = 0.0f, envelope = 0.0f;
    int32_t beatPosition = 0;
};

intptr_t answerAsHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The two threads keep pace in audio time, so that however fast the machine,
// the host thread acts every few milliseconds of audio, as automation does.
constexpr int32_t kMaxFramesBetweenActions = 480;  // 10 ms at 48 kHz

struct Shared {
    std::atomic<bool> done{false};
    std::atomic<int64_t> framesDone{0};
    std::atomic<int64_t> nextActionFrame{0};
    std::atomic<long> badCells{0};
    std::atomic<long> parameterWrites{0};
    std::atomic<long> programChanges{0};
    std::atomic<long> chunkRestores{0};
};

// The host's other thread: automation of every parameter, now and then a
// program change or the restore of a chunk saved earlier. Its buffers are
// reserved up front so that the measurement sees only the plug-in.
void automate(AEffect* effect, Shared& shared, uint64_t seed)
{
    Random random{seed * 0x9E3779B97F4A7C15u + 7};
    std::vector<std::vector<uint8_t>> saved(4);
    for (auto& chunk : saved) chunk.reserve(4096);
    int32_t savedCount = 0;
    while (!shared.done.load(std::memory_order_acquire)) {
        const int64_t due = shared.nextActionFrame.load(std::memory_order_relaxed);
        if (shared.framesDone.load(std::memory_order_acquire) < due) {
            std::this_thread::yield();
            continue;
        }
        const int32_t action = random.below(1000);
        if (action < 4) {
            effect->dispatcher(effect, effSetProgram, 0, random.below(effect->numPrograms), nullptr, 0.0f);
            shared.programChanges.fetch_add(1, std::memory_order_relaxed);
        } else if (action < 8) {
            void* address = nullptr;
            const intptr_t size = effect->dispatcher(effect, effGetChunk, 0, 0, &address, 0.0f);
            auto& slot = saved[static_cast<size_t>(random.below(4))];
            if (size > 0 && static_cast<size_t>(size) <= slot.capacity()) {
                slot.assign(static_cast<const uint8_t*>(address), static_cast<const uint8_t*>(address) + size);
                ++savedCount;
            }
        } else if (action < 12 && savedCount > 0) {
            auto& slot = saved[static_cast<size_t>(random.below(4))];
            if (!slot.empty()) {
                effect->dispatcher(effect, effSetChunk, 0, static_cast<intptr_t>(slot.size()), slot.data(), 0.0f);
                shared.chunkRestores.fetch_add(1, std::memory_order_relaxed);
            }
        } else {
            const int32_t index = random.below(effect->numParams);
            // Mostly sensible values; one in a hundred is out of range or NaN.
            float value = random.unit();
            if (random.below(100) == 0) value = random.below(2) == 0 ? 4.0f * random.bipolar() : std::nanf("");
            effect->setParameter(effect, index, value);
            shared.parameterWrites.fetch_add(1, std::memory_order_relaxed);
        }
        for (int32_t i = 0; i < effect->numParams; ++i) {
            const float v = effect->getParameter(effect, i);
            if (!(v >= 0.0f && v <= 1.0f)) shared.badCells.fetch_add(1, std::memory_order_relaxed);
        }
        shared.nextActionFrame.store(due + 1 + random.below(kMaxFramesBetweenActions), std::memory_order_release);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --library Grumwell.so [--seconds 3600] [--rate 48000] [--seed 1] [--judge-memory 1]\n",
                     argv[0]);
        return 2;
    }
    std::unique_ptr<host::PluginLibrary> library;
    try {
        library = std::make_unique<host::PluginLibrary>(options.library.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot load %s: %s\n", options.library.c_str(), e.what());
        return 1;
    }
    AEffect* effect = library->open(answerAsHost);
    if (effect == nullptr) {
        std::fprintf(stderr, "the library gave no instance\n");
        return 1;
    }
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, options.rate);
    effect->dispatcher(effect, effSetBlockSize, 0, kMaxBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    std::vector<float> inL(kMaxBlock), inR(kMaxBlock), outL(kMaxBlock), outR(kMaxBlock);
    Signal signal(options.rate, options.seed);
    Random random{options.seed + 12345};
    Shared shared;
    std::thread control(automate, effect, std::ref(shared), options.seed);

    const int64_t total = static_cast<int64_t>(options.seconds * static_cast<double>(options.rate));
    const int64_t oneSecond = static_cast<int64_t>(options.rate);
    int64_t done = 0, nextRssCheck = oneSecond, blocks = 0, badSamples = 0;
    long rssBaseline = -1, rssMax = -1;
    float peak = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    while (done < total) {
        // Let the host thread catch up when it falls more than 50 ms of audio behind.
        while (done - shared.nextActionFrame.load(std::memory_order_acquire) > oneSecond / 20) std::this_thread::yield();
        // Mostly host-typical sizes, sometimes any size up to the maximum, now and then an empty block.
        int32_t frames;
        const int32_t pick = random.below(100);
        if (pick < 60) frames = 32 << random.below(6);
        else if (pick < 98) frames = 1 + random.below(kMaxBlock);
        else frames = 0;
        frames = static_cast<int32_t>(std::min<int64_t>(frames, total - done));
        signal.fill(inL.data(), inR.data(), frames);
        const bool inPlace = random.below(2) == 0;
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {inPlace ? inL.data() : outL.data(), inPlace ? inR.data() : outR.data()};
        effect->processReplacing(effect, inputs, outputs, frames);
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i) {
                const float y = outputs[c][i];
                if (!(std::isfinite(y) && y >= -2.0f && y <= 2.0f)) ++badSamples;
                else peak = std::max(peak, std::fabs(y));
            }
        done += frames;
        ++blocks;
        shared.framesDone.store(done, std::memory_order_release);
        if (done >= nextRssCheck) {
            const long rss = residentKiB();
            if (rssBaseline < 0) rssBaseline = rss;
            rssMax = std::max(rssMax, rss);
            nextRssCheck += 10 * oneSecond;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    shared.done.store(true, std::memory_order_release);
    control.join();
    const long rssEnd = residentKiB();
    rssMax = std::max(rssMax, rssEnd);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);

    const bool rssOk = !options.judgeMemory || (rssBaseline > 0 && rssMax - rssBaseline <= kRssSlackKiB);
    std::printf("audio: %.1f s at %.0f Hz in %lld blocks, %.1f s wall (%.0fx real time)\n",
                static_cast<double>(done) / options.rate, static_cast<double>(options.rate),
                static_cast<long long>(blocks), wall, static_cast<double>(done) / options.rate / wall);
    std::printf("host thread: %ld parameter writes, %ld program changes, %ld chunk restores\n",
                shared.parameterWrites.load(), shared.programChanges.load(), shared.chunkRestores.load());
    std::printf("output: peak |y| %.4f, %lld samples not finite or outside +-2\n", static_cast<double>(peak),
                static_cast<long long>(badSamples));
    std::printf("value cells: %ld reads NaN or outside 0..1\n", shared.badCells.load());
    const std::string memoryRule =
        options.judgeMemory ? "growth allowed " + std::to_string(kRssSlackKiB) + " KiB" : std::string("not judged");
    std::printf("resident memory: %ld KiB after 1 s, max %ld KiB after, %ld KiB at the end (%s)\n", rssBaseline,
                rssMax, rssEnd, memoryRule.c_str());
    const bool ok = badSamples == 0 && shared.badCells.load() == 0 && rssOk;
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
