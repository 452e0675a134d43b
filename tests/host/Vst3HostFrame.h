// What a Linux host lends an editor view: the frame it asks for a new size
// through, and the run loop behind the frame that watches the view's file
// descriptor and runs its timer. The run loop here only records what the
// view registered; the test drives the handlers itself, as a host's main
// loop would. Plain records with a table of functions, as in
// Vst3HostObjects.h; both count the references they hand out and never
// delete themselves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Vst3HostObjects.h"

namespace vst3host {

struct ViewRect {
    int32_t left, top, right, bottom;
};

struct HostRunLoop {
    struct Table {
        tresult (*queryInterface)(HostRunLoop*, const char*, void**);
        uint32_t (*addRef)(HostRunLoop*);
        uint32_t (*release)(HostRunLoop*);
        tresult (*registerEventHandler)(HostRunLoop*, void*, int);
        tresult (*unregisterEventHandler)(HostRunLoop*, void*);
        tresult (*registerTimer)(HostRunLoop*, void*, uint64_t);
        tresult (*unregisterTimer)(HostRunLoop*, void*);
    };
    struct Watch {
        void* handler;
        int fd;
    };
    struct Timer {
        void* handler;
        uint64_t milliseconds;
    };

    const Table* table = &kTable;
    std::vector<Watch> watches;
    std::vector<Timer> timers;
    int references = 1;

    // One turn of a main loop: every watched descriptor taken as readable,
    // then every timer due.
    void turn()
    {
        for (const Watch& w : std::vector<Watch>(watches)) call<void>(w.handler, slot::onFDIsSet, w.fd);
        for (const Timer& t : std::vector<Timer>(timers)) call<void>(t.handler, slot::onTimer);
    }

    // A descriptor is watched for one handler at a time, as hosts key the
    // watch by it.
    static tresult watch(HostRunLoop* self, void* handler, int fd)
    {
        if (handler == nullptr || fd < 0) return kInvalidArgument;
        for (const Watch& w : self->watches)
            if (w.fd == fd) return kInvalidArgument;
        self->watches.push_back({handler, fd});
        return kResultOk;
    }
    static tresult unwatch(HostRunLoop* self, void* handler)
    {
        if (handler == nullptr) return kInvalidArgument;
        std::erase_if(self->watches, [handler](const Watch& w) { return w.handler == handler; });
        return kResultOk;
    }
    static tresult startTimer(HostRunLoop* self, void* handler, uint64_t milliseconds)
    {
        if (handler == nullptr || milliseconds == 0) return kInvalidArgument;
        self->timers.push_back({handler, milliseconds});
        return kResultOk;
    }
    static tresult stopTimer(HostRunLoop* self, void* handler)
    {
        if (handler == nullptr) return kInvalidArgument;
        std::erase_if(self->timers, [handler](const Timer& t) { return t.handler == handler; });
        return kResultOk;
    }
    // Reached through the frame only; asked itself, it answers nothing.
    static tresult query(HostRunLoop*, const char*, void** object)
    {
        if (object != nullptr) *object = nullptr;
        return kNoInterface;
    }

    static constexpr Table kTable{query, addReference<HostRunLoop>, dropReference<HostRunLoop>, watch, unwatch,
                                  startTimer, stopTimer};
};

// Resizes on request by calling the view's onSize from inside, as hosts do.
struct HostPlugFrame {
    struct Table {
        tresult (*queryInterface)(HostPlugFrame*, const char*, void**);
        uint32_t (*addRef)(HostPlugFrame*);
        uint32_t (*release)(HostPlugFrame*);
        tresult (*resizeView)(HostPlugFrame*, void*, ViewRect*);
    };

    const Table* table = &kTable;
    HostRunLoop* runLoop = nullptr;
    std::vector<ViewRect> resizes;
    int references = 1;

    static tresult resize(HostPlugFrame* self, void* view, ViewRect* size)
    {
        if (view == nullptr || size == nullptr) return kInvalidArgument;
        self->resizes.push_back(*size);
        return call<tresult>(view, slot::onSize, size);
    }
    static tresult query(HostPlugFrame* self, const char* requested, void** object)
    {
        if (object == nullptr) return kInvalidArgument;
        Iid asked{};
        std::memcpy(asked.bytes, requested, 16);
        if (asked == iid::IRunLoop && self->runLoop != nullptr) {
            ++self->runLoop->references;
            *object = self->runLoop;
            return kResultOk;
        }
        return answerQuery(self, requested, object, iid::IPlugFrame);
    }

    static constexpr Table kTable{query, addReference<HostPlugFrame>, dropReference<HostPlugFrame>, resize};
};

}  // namespace vst3host
