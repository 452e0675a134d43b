// The host record a test hands to create_plugin. It can offer the host's
// parameter and preset-load extensions and writes down what the plug-in
// tells it through them, so a test sees the rescans and load reports a real
// host would act on. Its callbacks allocate nothing while counting; only the
// reports of a preset load keep their key as text, on the main thread.
#pragma once

#include <cstring>
#include <string>

#include "ClapHostExtensions.h"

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
};

class HostRecord {
public:
    explicit HostRecord(bool offerExtensions = true) : offersExtensions(offerExtensions) {}
    HostRecord(const HostRecord&) = delete;
    HostRecord& operator=(const HostRecord&) = delete;

    const Host* record() const { return &host; }

    HostCalls calls;

private:
    static HostRecord& self(const Host* h) { return *static_cast<HostRecord*>(h->hostData); }

    static const void* getExtension(const Host* h, const char* id)
    {
        if (h == nullptr || id == nullptr || !self(h).offersExtensions) return nullptr;
        if (std::strcmp(id, kParamsId) == 0) return &kParams;
        if (std::strcmp(id, kPresetLoadId) == 0) return &kPresetLoad;
        return nullptr;
    }
    static void rescan(const Host* h, uint32_t flags)
    {
        ++self(h).calls.rescans;
        self(h).calls.rescanFlags |= flags;
    }
    static void clear(const Host*, Id, uint32_t) {}
    static void requestFlush(const Host*) {}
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

    static constexpr HostParams kParams{&rescan, &clear, &requestFlush};
    static constexpr HostPresetLoad kPresetLoad{&presetError, &presetLoaded};

    bool offersExtensions;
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
