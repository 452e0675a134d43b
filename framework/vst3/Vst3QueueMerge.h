// A VST 3 host's parameter queues, each ordered by offset, read as one list
// of changes in frame order for the timed hand-off (TimedBlock.h). At one
// frame the program selection comes first, so that values the host sends
// beside it land on top of the program, then the queues in the host's
// order. Points the plug-in cannot take (a NaN, an id that names no entry,
// a meter's) are no changes and cut nothing.
#pragma once

#include <cstdint>

#include "../HostSurface.h"
#include "../TimedBlock.h"
#include "Vst3Interfaces.h"

namespace kez::vst3 {

// Where the merge stands in one queue: the next point it will give.
struct QueueCursor {
    IParamValueQueue* queue = nullptr;
    const HostEntry* entry = nullptr;
    int32_t nextPoint = 0;
    int32_t pointCount = 0;
    TimedChange change;
};

class QueueMerge {
public:
    // `cursors` holds one per queue the merge can follow at once: one per
    // parameter and one for the program selection. A host that sends more
    // queues than that (several for one id) loses the extra ones.
    QueueMerge(const HostSurface& entries, QueueCursor* cursorSpace, int32_t cursorCount)
        : surface(entries), cursors(cursorSpace), capacity(cursorCount)
    {
    }

    // The block's queues; null is a block without changes.
    void open(IParameterChanges* changes);
    bool next(TimedChange& change);
    // Whether a program selection was given out.
    bool programSelected() const { return selected; }

private:
    // Moves the cursor to its next point the plug-in can take; false when
    // the queue has none left.
    bool advance(QueueCursor& cursor) const;

    const HostSurface& surface;
    QueueCursor* cursors;
    int32_t capacity;
    int32_t opened = 0;
    bool selected = false;
};

}  // namespace kez::vst3
