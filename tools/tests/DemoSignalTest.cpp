/*
 * Checks that the demo loop is finite, interleaved stereo of the requested length, with a fixed
 * peak and channels that differ.
 */
#include "DemoSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace demo {
namespace {

TEST(DemoSignal, StereoLoopBelowFullScale)
{
    const std::vector<float> loop = makeDemoLoop(22050, 4.0);
    ASSERT_EQ(loop.size(), 2u * 22050u * 4u);
    float peak = 0.0f;
    double difference = 0.0;
    for (size_t i = 0; i < loop.size(); i += 2) {
        ASSERT_TRUE(std::isfinite(loop[i]) && std::isfinite(loop[i + 1])) << i;
        peak = std::max({peak, std::abs(loop[i]), std::abs(loop[i + 1])});
        difference += std::abs(double(loop[i]) - loop[i + 1]);
    }
    EXPECT_NEAR(peak, 0.5011872f, 1e-6f);  // -6 dBFS
    EXPECT_GT(difference, 1.0);           // the channels are not copies
    // A second call must give identical samples, so nothing in the loop may depend on changing
    // state.
    EXPECT_EQ(makeDemoLoop(22050, 4.0), loop);
}

}  // namespace
}  // namespace demo
