// What a host hears of the editor's gestures when the queue between the
// editor and process fills up, as when a host neither processes nor
// flushes during a long drag.
#include "clap/ClapEditQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using kez::clap::Edit;
using kez::clap::EditQueue;
using kez::clap::EditSender;
using kez::clap::kParamGestureBeginEvent;
using kez::clap::kParamGestureEndEvent;
using kez::clap::kParamValueEvent;

constexpr uint32_t kCapacity = EditQueue::kCapacity;

std::vector<Edit> drain(EditQueue& queue)
{
    std::vector<Edit> taken;
    while (const Edit* edit = queue.front()) {
        taken.push_back(*edit);
        queue.pop();
    }
    return taken;
}

int count(const std::vector<Edit>& edits, uint16_t type)
{
    int n = 0;
    for (const Edit& edit : edits) n += edit.type == type;
    return n;
}

// A drag of control 2 (id 7) with more values than the queue holds,
// after `before` values of control 0 (id 5) that nobody took yet.
struct Drag {
    const char* name;
    uint32_t before;
    uint32_t values;
    // What the first drain after the drag holds.
    int begins;
    int ends;
    bool lastValueInFirstDrain;
};

TEST(ClapEditSender, AFullQueueKeepsGesturesWholeAndTheLastValueOwed)
{
    const Drag drags[] = {
        {"fits", 0, 10, 1, 1, true},
        {"overflows during the drag", 0, 3 * kCapacity, 1, 1, false},
        {"full before the drag", kCapacity, 20, 0, 0, false},
        {"one slot short of a gesture", kCapacity - 1, 20, 0, 0, false},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        EditQueue queue;
        EditSender sender(queue, 3);
        for (uint32_t i = 0; i < drag.before; ++i) sender.value(0, 5, i);
        sender.begin(2, 7);
        for (uint32_t i = 1; i <= drag.values; ++i) sender.value(2, 7, i);
        sender.end(2, 7);

        std::vector<Edit> first = drain(queue);
        EXPECT_LE(first.size(), kCapacity);
        EXPECT_EQ(count(first, kParamGestureBeginEvent), drag.begins);
        EXPECT_EQ(count(first, kParamGestureEndEvent), drag.ends) << "an end for every begin, never one without";
        const bool lastValueSeen = !first.empty() && first.back().type != kParamGestureBeginEvent &&
                                   std::any_of(first.begin(), first.end(), [&](const Edit& e) {
                                       return e.type == kParamValueEvent && e.id == 7 && e.plain == drag.values;
                                   });
        EXPECT_EQ(lastValueSeen, drag.lastValueInFirstDrain);

        // Room again: what waited goes out, the drag's last value included.
        sender.retry();
        std::vector<Edit> second = drain(queue);
        std::vector<Edit> all = first;
        all.insert(all.end(), second.begin(), second.end());
        double lastOfDrag = -1.0, lastOfBefore = -1.0;
        for (const Edit& edit : all) {
            if (edit.type != kParamValueEvent) continue;
            (edit.id == 7 ? lastOfDrag : lastOfBefore) = edit.plain;
        }
        EXPECT_EQ(lastOfDrag, drag.values) << "the host ends up with the value the plug-in holds";
        if (drag.before > 0) {
            EXPECT_EQ(lastOfBefore, drag.before - 1);
        }
        sender.retry();
        EXPECT_TRUE(drain(queue).empty()) << "nothing goes out twice";

        // The sender is free again for the next gesture.
        sender.begin(2, 7);
        sender.value(2, 7, 0.5);
        sender.end(2, 7);
        const std::vector<Edit> next = drain(queue);
        ASSERT_EQ(next.size(), 3u);
        EXPECT_EQ(next[0].type, kParamGestureBeginEvent);
        EXPECT_EQ(next[1].plain, 0.5);
        EXPECT_EQ(next[2].type, kParamGestureEndEvent);
    }
}

}  // namespace
