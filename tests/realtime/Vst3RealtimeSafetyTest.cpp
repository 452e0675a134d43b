// The VST 3 bundle's audio-thread calls neither allocate nor lock: process
// with its parameter changes and program changes and what it reports back
// (the program's values, the meter), setProcessing, and the
// controller's value conversions, which a host may call from its engine
// thread right before a block. Some hosts also switch the processor off and
// on again and renegotiate its buses from that thread, after an export or a
// change of routing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Interposer.h"
#include "Vst3Module.h"

namespace {

using namespace vst3host;
using interposer::Counts;
using interposer::describe;
using interposer::quiet;

TEST(Vst3RealtimeSafety, ProcessingNeitherAllocatesNorLocks)
{
    ASSERT_TRUE(interposer::allocatorInterposed());
    constexpr int32_t kBlockSizes[] = {1, 2, 3, 7, 64, 256, 1000, 4096};
    constexpr int32_t kMaxBlock = 4096;
    constexpr uint32_t kProgramId = 12, kMeterId = 13;
    const double values[] = {0.0, 1.0, 0.3, 0.75, -0.5, 1.5, 0.5, std::nan(""), 0.9, 0.05};

    std::vector<float> left(kMaxBlock), right(kMaxBlock), outLeft(kMaxBlock), outRight(kMaxBlock);
    for (int32_t i = 0; i < kMaxBlock; ++i) {
        left[static_cast<size_t>(i)] = 0.9f * std::sin(0.05f * static_cast<float>(i));
        right[static_cast<size_t>(i)] = (i % 97 == 0) ? 1.8f : -0.3f;
    }
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    float* inPlace[2] = {outLeft.data(), outRight.data()};
    ProcessContext time{};
    time.state = 0x2 | 0x200 | 0x400 | 0x2000;
    time.tempo = 133.0;
    time.timeSigNumerator = time.timeSigDenominator = 4;

    const Module module(GRUMWELL_VST3_BUNDLE);
    for (int32_t program = 0; program < 6; ++program) {
        Instance fx(module);
        fx.start(48000.0, kMaxBlock);
        HostParameterChanges changes, reported;
        changes.add(kProgramId, 0, program / 5.0);
        fx.process(inputs, outputs, kMaxBlock, &changes, &time, &reported);  // first block: may prepare

        for (int32_t size : kBlockSizes) {
            interposer::arm();
            for (int round = 0; round < 4; ++round) {
                changes.clear();
                reported.clear();
                for (uint32_t id = 0; id < 12; ++id) {
                    const double v = values[(id + static_cast<uint32_t>(round * 3 + size)) % std::size(values)];
                    changes.add(id, 0, v);
                    changes.add(id, size - 1, 1.0 - v);
                    call<double>(fx.controller, slot::plainParamToNormalized, id, v * 100.0);
                    call<double>(fx.controller, slot::normalizedParamToPlain, id, v);
                }
                call<double>(fx.controller, slot::plainParamToNormalized, kMeterId, 12.0);
                call<double>(fx.controller, slot::normalizedParamToPlain, kMeterId, 0.2);
                // A program change on the audio thread, with its reset in the next block.
                if (round == 2) changes.add(kProgramId, 0, ((program + size) % 6) / 5.0);
                EXPECT_EQ(fx.process(inputs, outputs, size, &changes, &time, &reported), kResultOk);
                EXPECT_EQ(fx.process(inPlace, inPlace, size, &changes, nullptr, &reported), kResultOk);
                EXPECT_EQ(fx.process(inputs, outputs, 0, &changes, nullptr, &reported), kResultOk);
                call<tresult>(fx.processor, slot::setProcessing, uint8_t{0});
                call<tresult>(fx.component, slot::setActive, uint8_t{0});
                uint64_t stereo = kStereo;
                call<tresult>(fx.processor, slot::setBusArrangements, &stereo, 1, &stereo, 1);
                call<tresult>(fx.component, slot::setActive, uint8_t{1});
                call<tresult>(fx.processor, slot::setProcessing, uint8_t{1});
            }
            const Counts audio = interposer::disarm();
            EXPECT_TRUE(quiet(audio)) << "program " << program << ", block of " << size << ": " << describe(audio);
        }
    }
}

}  // namespace
