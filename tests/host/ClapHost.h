// The host record a test hands to create_plugin. It can offer the host's
// parameter and preset-load extensions, and for an editor its gui, timer
// and descriptor extensions, and writes down what the plug-in tells it
// through them, so a test sees the rescans, load reports, flush requests
// and registrations a real host would act on. Its callbacks allocate
// nothing while counting; the reports of a preset load keep their key as
// text and registrations are kept in maps, both on the main thread only.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClapHostExtensions.h"
#include "ClapHostGui.h"

namespace claphost {

struct HostCalls {
    int rescans = 0;
    uint32_t rescanFlags = 0;  // all flags seen, or-ed together
    int loaded = 0;
    int loadErrors = 0;
    uint32_t lastKind = 0;
    bool lastLocationWasNull = false;
    std::string lastKey;
    int restartRequests = 0;
    int processRequests = 0;
    int callbackRequests = 0;
    int flushRequests = 0;
};

// What the host offers besides the parameter and preset-load extensions:
// nothing for an editor unless a test asks.
struct HostOffers {
    bool extensions = true;  // parameters and preset load
    bool timers = false;
    bool fds = false;
    bool gui = false;     // the host's gui record: request_resize and the rest
    Id firstTimerId = 0;  // hosts count timer ids from 0 or from 1
};

// What the plug-in's editor asked of the host's main thread.
struct GuiCalls {
    std::map<Id, uint32_t> timers;  // registered: id to period in ms
    std::map<int, uint32_t> fds;    // registered: descriptor to flags
    int timerRegistrations = 0;
    int strayUnregisters = 0;  // of an id or descriptor not registered
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    Id nextTimer = 0;
};

class HostRecord {
public:
    explicit HostRecord(bool offerExtensions = true) : offers{.extensions = offerExtensions} {}
    explicit HostRecord(const HostOffers& offered) : offers(offered) { gui.nextTimer = offered.firstTimerId; }
    HostRecord(const HostRecord&) = delete;
    HostRecord& operator=(const HostRecord&) = delete;

    const Host* record() const { return &host; }

    HostCalls calls;
    GuiCalls gui;

private:
    static HostRecord& self(const Host* h) { return *static_cast<HostRecord*>(h->hostData); }

    static const void* getExtension(const Host* h, const char* id)
    {
        if (h == nullptr || id == nullptr) return nullptr;
        const HostOffers& offers = self(h).offers;
        if (offers.extensions && std::strcmp(id, kParamsId) == 0) return &kParams;
        if (offers.extensions && std::strcmp(id, kPresetLoadId) == 0) return &kPresetLoad;
        if (offers.timers && std::strcmp(id, kTimerSupportId) == 0) return &kTimers;
        if (offers.fds && std::strcmp(id, kPosixFdSupportId) == 0) return &kFds;
        if (offers.gui && std::strcmp(id, kGuiId) == 0) return &kGui;
        return nullptr;
    }
    static void rescan(const Host* h, uint32_t flags)
    {
        ++self(h).calls.rescans;
        self(h).calls.rescanFlags |= flags;
    }
    static void clear(const Host*, Id, uint32_t) {}
    static void requestFlush(const Host* h) { ++self(h).calls.flushRequests; }
    static void presetError(const Host* h, uint32_t kind, const char* location, const char* key, int32_t,
                            const char*)
    {
        ++self(h).calls.loadErrors;
        self(h).remember(kind, location, key);
    }
    static void presetLoaded(const Host* h, uint32_t kind, const char* location, const char* key)
    {
        ++self(h).calls.loaded;
        self(h).remember(kind, location, key);
    }
    void remember(uint32_t kind, const char* location, const char* key)
    {
        calls.lastKind = kind;
        calls.lastLocationWasNull = location == nullptr;
        calls.lastKey = key != nullptr ? key : "<null>";
    }

    static bool registerTimer(const Host* h, uint32_t periodMs, Id* id)
    {
        GuiCalls& gui = self(h).gui;
        *id = gui.nextTimer++;
        gui.timers[*id] = periodMs;
        ++gui.timerRegistrations;
        return true;
    }
    static bool unregisterTimer(const Host* h, Id id)
    {
        GuiCalls& gui = self(h).gui;
        if (gui.timers.erase(id) == 1) return true;
        ++gui.strayUnregisters;
        return false;
    }
    static bool registerFd(const Host* h, int fd, uint32_t flags)
    {
        self(h).gui.fds[fd] = flags;
        return true;
    }
    static bool modifyFd(const Host* h, int fd, uint32_t flags)
    {
        auto found = self(h).gui.fds.find(fd);
        if (found == self(h).gui.fds.end()) return false;
        found->second = flags;
        return true;
    }
    static bool unregisterFd(const Host* h, int fd)
    {
        GuiCalls& gui = self(h).gui;
        if (gui.fds.erase(fd) == 1) return true;
        ++gui.strayUnregisters;
        return false;
    }
    static bool requestResize(const Host* h, uint32_t width, uint32_t height)
    {
        self(h).gui.resizeRequests.emplace_back(width, height);
        return true;
    }

    static constexpr HostParams kParams{&rescan, &clear, &requestFlush};
    static constexpr HostPresetLoad kPresetLoad{&presetError, &presetLoaded};
    static constexpr HostTimerSupport kTimers{&registerTimer, &unregisterTimer};
    static constexpr HostPosixFdSupport kFds{&registerFd, &modifyFd, &unregisterFd};
    static constexpr HostGui kGui{[](const Host*) {}, &requestResize, [](const Host*) { return false; },
                                  [](const Host*) { return false; }, [](const Host*, bool) {}};

    HostOffers offers;
    Host host{
        {1, 2, 10},
        this,
        "grumwell-test-host",
        "",
        "",
        "1.0.0",
        &getExtension,
        [](const Host* h) { ++self(h).calls.restartRequests; },
        [](const Host* h) { ++self(h).calls.processRequests; },
        [](const Host* h) { ++self(h).calls.callbackRequests; },
    };
};

}  // namespace claphost
