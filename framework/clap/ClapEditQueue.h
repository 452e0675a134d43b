// The editor's edits on their way to the host, which takes them only as
// output events of process or flush. The main thread writes, whichever
// thread runs process or flush reads; never two writers or two readers.
// Fixed capacity: nothing here allocates or locks, so the audio thread can
// drain it.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ClapAbi.h"

namespace kez::clap {

struct Edit {
    uint16_t type = kParamValueEvent;  // value, gesture begin or gesture end
    Id id = 0;
    double plain = 0.0;  // values only
};

class EditQueue {
public:
    // Far more than a host's blocks let pile up during a drag; a host that
    // neither processes nor flushes fills it (see EditSender).
    static constexpr uint32_t kCapacity = 256;
    static_assert((kCapacity & (kCapacity - 1)) == 0, "positions wrap around uint32");
    static_assert(std::atomic<uint32_t>::is_always_lock_free);

    // The writer's side.
    uint32_t room() const
    {
        return kCapacity - (tail.load(std::memory_order_relaxed) - head.load(std::memory_order_acquire));
    }
    bool push(const Edit& edit)
    {
        const uint32_t at = tail.load(std::memory_order_relaxed);
        if (at - head.load(std::memory_order_acquire) == kCapacity) return false;
        slots[at % kCapacity] = edit;
        tail.store(at + 1, std::memory_order_release);
        return true;
    }

    // The reader's side: the oldest edit, null when none; pop only after
    // the host took it.
    const Edit* front() const
    {
        const uint32_t at = head.load(std::memory_order_relaxed);
        return at == tail.load(std::memory_order_acquire) ? nullptr : &slots[at % kCapacity];
    }
    void pop() { head.store(head.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    // From either side: whether anything waits for the host.
    bool empty() const { return head.load(std::memory_order_acquire) == tail.load(std::memory_order_acquire); }

private:
    std::array<Edit, kCapacity> slots{};
    std::atomic<uint32_t> head{0};  // next to read
    std::atomic<uint32_t> tail{0};  // next to write
};

// How the editor's gestures go into the queue when it may be full (a host
// that neither processes nor flushes while the user drags). The plug-in has
// applied each value already; only what the host hears is at stake, and it
// keeps to two promises: every gesture begin that went out is followed by
// its end, and the last value of each control reaches the host once there
// is room. The host misses the values in between, and a value that waited
// arrives after its gesture's end. Main thread only.
class EditSender {
public:
    // `controls`: how many parameters the editor can edit, by index.
    // Throws std::bad_alloc.
    EditSender(EditQueue& edits, size_t controls)
        : queue(edits), owed(controls, kNone), owedIds(controls, 0), open(controls, false)
    {
    }

    void begin(size_t control, Id id)
    {
        if (control >= open.size() || open[control]) return;
        // Room for this begin, its end and the end of every open gesture.
        if (queue.room() < openGestures + 2 || !queue.push({kParamGestureBeginEvent, id, 0.0})) return;
        open[control] = true;
        ++openGestures;
    }

    void value(size_t control, Id id, double plain)
    {
        if (control >= owed.size()) return;
        if (pushValue(id, plain)) {
            owed[control] = kNone;  // the newer value supersedes a waiting one
        } else {
            owed[control] = plain;
            owedIds[control] = id;
        }
    }

    void end(size_t control, Id id)
    {
        if (control >= open.size()) return;
        sendOwed(control);
        if (!open[control]) return;  // its begin never went out
        queue.push({kParamGestureEndEvent, id, 0.0});  // room was kept for it
        open[control] = false;
        --openGestures;
    }

    // The values that waited for room, as far as there is room now.
    void retry()
    {
        for (size_t control = 0; control < owed.size(); ++control) sendOwed(control);
    }

private:
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    bool pushValue(Id id, double plain)
    {
        return queue.room() >= openGestures + 1 && queue.push({kParamValueEvent, id, plain});
    }
    void sendOwed(size_t control)
    {
        if (!std::isnan(owed[control]) && pushValue(owedIds[control], owed[control])) owed[control] = kNone;
    }

    EditQueue& queue;
    std::vector<double> owed;  // NaN where nothing waits
    std::vector<Id> owedIds;
    std::vector<bool> open;
    uint32_t openGestures = 0;
};

}  // namespace kez::clap
