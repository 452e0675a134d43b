// The queue between the CLAP editor and process hands edits over in order
// while the writer and the reader run on two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "clap/ClapEditQueue.h"

namespace {

using kez::clap::Edit;
using kez::clap::EditQueue;
using kez::clap::kParamValueEvent;

// The reader sees every edit the writer put in, in order, while both run.
TEST(ClapEditQueue, HandsEditsOverInOrderBetweenThreads)
{
    constexpr uint32_t kEdits = 200000;
    EditQueue queue;
    std::atomic<bool> inOrder{true};
    std::thread reader([&] {
        uint32_t expected = 0;
        while (expected < kEdits) {
            if (const Edit* edit = queue.front()) {
                if (edit->id != expected || edit->plain != expected) inOrder = false;
                queue.pop();
                ++expected;
            }
        }
    });
    for (uint32_t i = 0; i < kEdits;)
        if (queue.push({kParamValueEvent, i, static_cast<double>(i)})) ++i;
    reader.join();
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
