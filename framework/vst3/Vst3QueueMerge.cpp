#include "Vst3QueueMerge.h"

#include <cmath>

namespace kez::vst3 {

void QueueMerge::open(IParameterChanges* changes)
{
    opened = 0;
    selected = false;
    if (changes == nullptr) return;
    const int32_t count = changes->getParameterCount();
    // The program selection's queue first, the parameters' after it.
    for (int pass = 0; pass < 2; ++pass) {
        const bool programs = pass == 0;
        for (int32_t i = 0; i < count && opened < capacity; ++i) {
            // A host numbers its queues from 0 without gaps, so the first it
            // refuses ends the list, whatever count it claimed: a count far
            // past the queues held must not hold up the audio thread.
            IParamValueQueue* queue = changes->getParameterData(i);
            if (queue == nullptr) break;
            const HostEntry* entry = surface.find(queue->getParameterId());
            if (entry == nullptr || entry->role == EntryRole::Meter) continue;
            if ((entry->role == EntryRole::ProgramSelector) != programs) continue;
            QueueCursor& cursor = cursors[opened];
            cursor.queue = queue;
            cursor.entry = entry;
            cursor.nextPoint = 0;
            cursor.pointCount = queue->getPointCount();
            cursor.change.kind = programs ? ChangeKind::Program : ChangeKind::Normalized;
            cursor.change.target = entry->index;
            if (advance(cursor)) ++opened;
        }
    }
}

// Points too are numbered without gaps: the first one refused ends the
// queue, however many the host claimed.
bool QueueMerge::advance(QueueCursor& cursor) const
{
    while (cursor.nextPoint < cursor.pointCount) {
        int32_t offset = 0;
        ParamValue value = 0.0;
        if (cursor.queue->getPoint(cursor.nextPoint++, offset, value) != kResultOk) return false;
        if (std::isnan(value)) continue;
        cursor.change.frame = offset > 0 ? static_cast<uint32_t>(offset) : 0;
        if (cursor.change.kind == ChangeKind::Program)
            cursor.change.target = static_cast<int32_t>(surface.toPlain(*cursor.entry, value));
        else
            cursor.change.value = static_cast<float>(value);
        return true;
    }
    return false;
}

// The earliest point at the head of a queue; the first queue wins a tie.
// A queue that runs out leaves the list; the others keep their order.
bool QueueMerge::next(TimedChange& change)
{
    if (opened == 0) return false;
    int32_t earliest = 0;
    for (int32_t i = 1; i < opened; ++i)
        if (cursors[i].change.frame < cursors[earliest].change.frame) earliest = i;
    QueueCursor& cursor = cursors[earliest];
    change = cursor.change;
    if (change.kind == ChangeKind::Program) selected = true;
    if (!advance(cursor)) {
        for (int32_t i = earliest; i + 1 < opened; ++i) cursors[i] = cursors[i + 1];
        --opened;
    }
    return true;
}

}  // namespace kez::vst3
