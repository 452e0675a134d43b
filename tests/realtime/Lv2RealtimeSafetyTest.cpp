// The LV2 library's audio thread: after the first run, run() touches neither
// the heap nor a lock, whatever the block size, the port values (changed,
// out of range, NaN), in-place buffers, a meter port to write or the first
// run after an activation.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Interposer.h"

namespace {

using interposer::Counts;
using interposer::describe;
using interposer::quiet;

class Lv2Library {
public:
    Lv2Library() : handle(dlopen(GRUMWELL_LV2_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
        using Entry = const LV2_Descriptor* (*)(uint32_t);
        const auto entry = reinterpret_cast<Entry>(dlsym(handle, "lv2_descriptor"));
        if (entry == nullptr || (descriptor = entry(0)) == nullptr) {
            dlclose(handle);
            throw std::runtime_error("no descriptor in the LV2 library");
        }
    }
    ~Lv2Library() { dlclose(handle); }
    Lv2Library(const Lv2Library&) = delete;
    Lv2Library& operator=(const Lv2Library&) = delete;

    void* handle;
    const LV2_Descriptor* descriptor = nullptr;
};

TEST(Lv2RealtimeSafetyTest, RunNeitherAllocatesNorLocks)
{
    ASSERT_TRUE(interposer::allocatorInterposed());
    ASSERT_TRUE(interposer::locksInterposed());
    constexpr uint32_t kBlockSizes[] = {1, 2, 3, 7, 64, 256, 1000, 4096};
    constexpr uint32_t kMaxBlock = 4096;
    constexpr uint32_t kControls = 12;
    // Changed, out of range and NaN: every port takes its changed-value path.
    const float values[] = {0.0f, 1.0f, 50.0f, 7800.0f, -100.0f, 1.0e6f, 0.5f, std::nanf(""), 20.0f, -3.0f};

    std::vector<float> left(kMaxBlock), right(kMaxBlock), outLeft(kMaxBlock), outRight(kMaxBlock);
    for (uint32_t i = 0; i < kMaxBlock; ++i) {
        left[i] = 0.9f * std::sin(0.05f * static_cast<float>(i));
        right[i] = (i % 97 == 0) ? 1.8f : -0.3f;
    }
    float controls[kControls] = {};
    float gainReduction = -1.0f;

    const Lv2Library library;
    const LV2_Descriptor& d = *library.descriptor;
    interposer::arm();
    LV2_Handle instance = d.instantiate(&d, 48000.0, "", nullptr);
    const Counts built = interposer::disarm();
    ASSERT_NE(instance, nullptr);
    // Without this the zero counts below would prove nothing.
    EXPECT_GT(built.allocations, 0) << "the library's heap calls do not reach the counters";
    d.connect_port(instance, 0, left.data());
    d.connect_port(instance, 1, right.data());
    d.connect_port(instance, 2, outLeft.data());
    d.connect_port(instance, 3, outRight.data());
    for (uint32_t p = 0; p < kControls; ++p) d.connect_port(instance, 4 + p, &controls[p]);
    d.connect_port(instance, 4 + kControls, &gainReduction);  // the meter
    d.activate(instance);
    d.run(instance, kMaxBlock);  // the first run may prepare
    EXPECT_EQ(gainReduction, 0.0f) << "the meter port is written after a run";

    for (const uint32_t size : kBlockSizes) {
        interposer::arm();
        for (uint32_t round = 0; round < 4; ++round) {
            for (uint32_t p = 0; p < kControls; ++p) controls[p] = values[(p + round * 3 + size) % std::size(values)];
            d.run(instance, size);
        }
        const Counts audio = interposer::disarm();
        EXPECT_TRUE(quiet(audio)) << "blocks of " << size << ": " << describe(audio);

        // In place: the outputs connected to the inputs' buffers.
        d.connect_port(instance, 2, left.data());
        d.connect_port(instance, 3, right.data());
        interposer::arm();
        d.run(instance, size);
        const Counts inPlace = interposer::disarm();
        EXPECT_TRUE(quiet(inPlace)) << "in place, blocks of " << size << ": " << describe(inPlace);
        d.connect_port(instance, 2, outLeft.data());
        d.connect_port(instance, 3, outRight.data());

        // An activation happens off the audio thread and may allocate; the
        // run after it resets the effect and may not.
        d.deactivate(instance);
        d.activate(instance);
        interposer::arm();
        d.run(instance, size);
        const Counts afterActivation = interposer::disarm();
        EXPECT_TRUE(quiet(afterActivation)) << "first run of " << size << " after an activation: "
                                            << describe(afterActivation);
    }
    d.deactivate(instance);
    d.cleanup(instance);
}

}  // namespace
