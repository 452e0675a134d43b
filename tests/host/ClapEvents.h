// The event lists a host hands to process and flush. The input list holds a
// fixed number of events in place, so filling it between blocks allocates
// nothing; the output list takes whatever the plug-in pushes and counts it.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "ClapHostAbi.h"

namespace claphost {

class EventList {
public:
    static constexpr size_t kCapacity = 64;

    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    void clear() { count = 0; }

    // A parameter value change in the core space, with every wildcard a
    // host may put into the targeting fields.
    ParamValueEvent& add(Id id, uint32_t time, double plain)
    {
        ParamValueEvent& e = next().value;
        e = ParamValueEvent{};
        e.header = {sizeof(ParamValueEvent), time, kCoreEventSpace, kParamValueEvent, 0};
        e.paramId = id;
        e.noteId = -1;
        e.portIndex = -1;
        e.channel = -1;
        e.key = -1;
        e.value = plain;
        return e;
    }

    void addGesture(Id id, uint32_t time)
    {
        ParamGestureEvent& e = next().gesture;
        e = ParamGestureEvent{{sizeof(ParamGestureEvent), time, kCoreEventSpace, kParamGestureBegin, 0}, id};
    }

    uint32_t size() const { return count; }
    const InputEvents* list() const { return &record; }

private:
    union Slot {
        EventHeader header;
        ParamValueEvent value;
        ParamGestureEvent gesture;
    };

    Slot& next()
    {
        if (count == kCapacity) __builtin_trap();  // a test that overfills its list is broken
        return slots[count++];
    }

    static uint32_t sizeOf(const InputEvents* list) { return static_cast<const EventList*>(list->ctx)->count; }
    static const EventHeader* get(const InputEvents* list, uint32_t index)
    {
        const auto* self = static_cast<const EventList*>(list->ctx);
        return index < self->count ? &self->slots[index].header : nullptr;
    }

    std::array<Slot, kCapacity> slots{};
    uint32_t count = 0;
    InputEvents record{this, &sizeOf, &get};
};

// A parameter value or gesture event as the plug-in sent it.
struct SeenEvent {
    uint16_t type = 0;
    Id id = 0;
    double value = 0.0;  // values only
    uint32_t flags = 0;
};

// Takes every event (unless told to refuse them), keeps the last parameter
// value the plug-in sent and a log of the first kLogSize value and gesture
// events since the log was cleared, without allocating: it also serves the
// real-time tests.
class EventSink {
public:
    static constexpr size_t kLogSize = 1024;

    EventSink() = default;
    EventSink(const EventSink&) = delete;
    EventSink& operator=(const EventSink&) = delete;

    const OutputEvents* list() const { return &record; }
    void clearLog() { logged = 0; }

    int pushed = 0;
    int valuesPushed = 0;
    ParamValueEvent lastValue{};
    bool refuses = false;
    std::array<SeenEvent, kLogSize> log{};
    size_t logged = 0;

private:
    static bool push(const OutputEvents* list, const EventHeader* event)
    {
        auto* self = static_cast<EventSink*>(list->ctx);
        if (self->refuses) return false;
        ++self->pushed;
        if (event->spaceId != kCoreEventSpace) return true;
        if (event->type == kParamValueEvent && event->size >= sizeof(ParamValueEvent)) {
            std::memcpy(&self->lastValue, event, sizeof(ParamValueEvent));
            ++self->valuesPushed;
            self->note({event->type, self->lastValue.paramId, self->lastValue.value, event->flags});
        } else if ((event->type == kParamGestureBegin || event->type == kParamGestureEnd) &&
                   event->size >= sizeof(ParamGestureEvent)) {
            ParamGestureEvent gesture;
            std::memcpy(&gesture, event, sizeof gesture);
            self->note({event->type, gesture.paramId, 0.0, event->flags});
        }
        return true;
    }
    void note(const SeenEvent& seen)
    {
        if (logged < kLogSize) log[logged++] = seen;
    }
    OutputEvents record{this, &push};
};

}  // namespace claphost
