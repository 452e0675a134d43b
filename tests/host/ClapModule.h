// A CLAP plug-in file as a host on Linux loads it: dlopen, the one exported
// clap_entry record, its init with the file's path, the plug-in factory, and
// one instance created, initialised, run and torn down in the order hosts
// use.
#pragma once

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClapEvents.h"
#include "ClapHost.h"
#include "ClapStreams.h"

namespace claphost {

// The file opened and its entry found; nothing in it called yet.
class Library {
public:
    // Hosts differ in their dlopen flags; RTLD_LOCAL without deep binding
    // lets a test interpose the plug-in's C library calls.
    explicit Library(const char* file, int flags = RTLD_NOW | RTLD_LOCAL) : path(file), handle(dlopen(file, flags))
    {
        if (handle == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
        entry = static_cast<const Entry*>(dlsym(handle, "clap_entry"));
        if (entry == nullptr) {
            dlclose(handle);
            throw std::runtime_error("no clap_entry in " + path);
        }
    }
    // A plug-in linked into the host itself, as the fuzz targets hold it:
    // the same entry, with no file to open or close.
    Library(const Entry* linked, const char* name) : path(name), handle(nullptr), entry(linked) {}
    ~Library()
    {
        if (handle != nullptr) dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    std::string path;
    void* handle;
    const Entry* entry = nullptr;
};

// The entry initialised and its plug-in factory taken, until deinit.
class Module : public Library {
public:
    explicit Module(const char* file, int flags = RTLD_NOW | RTLD_LOCAL) : Library(file, flags) { start(); }
    Module(const Entry* linked, const char* name) : Library(linked, name) { start(); }
    ~Module() { entry->deinit(); }

    const char* pluginId() const { return factory->getPluginDescriptor(factory, 0)->id; }

    const PluginFactory* factory = nullptr;

private:
    void start()
    {
        if (entry->version.major < 1) throw std::runtime_error("the entry's version is a pre-release");
        if (!entry->init(path.c_str())) throw std::runtime_error("the entry's init refused");
        factory = static_cast<const PluginFactory*>(entry->getFactory(kPluginFactoryId));
        if (factory == nullptr || factory->getPluginCount(factory) == 0) {
            entry->deinit();
            throw std::runtime_error("no plug-in factory, or it holds no plug-in");
        }
    }
};

// One instance with the extensions every test uses.
class Instance {
public:
    explicit Instance(const Module& module, bool hostOffersExtensions = true) : host(hostOffersExtensions)
    {
        open(module);
    }
    Instance(const Module& module, const HostOffers& offers) : host(offers) { open(module); }
    ~Instance()
    {
        if (processing) plugin->stopProcessing(plugin);
        if (active) plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    template <typename Record>
    const Record* extension(const char* id) const
    {
        return static_cast<const Record*>(plugin->getExtension(plugin, id));
    }

private:
    void open(const Module& module)
    {
        plugin = module.factory->createPlugin(module.factory, host.record(), module.pluginId());
        if (plugin == nullptr) throw std::runtime_error("create_plugin refused");
        if (!plugin->init(plugin)) {
            plugin->destroy(plugin);
            throw std::runtime_error("the plug-in's init refused");
        }
        ports = extension<AudioPorts>(kAudioPortsId);
        params = extension<Params>(kParamsId);
        state = extension<State>(kStateId);
        presetLoad = extension<PresetLoad>(kPresetLoadId);
        if (ports == nullptr || params == nullptr || state == nullptr || presetLoad == nullptr) {
            plugin->destroy(plugin);
            throw std::runtime_error("the plug-in lacks audio ports, params, state or preset load");
        }
    }

public:
    bool activate(double sampleRate, uint32_t maxFrames, uint32_t minFrames = 1)
    {
        active = plugin->activate(plugin, sampleRate, minFrames, maxFrames);
        return active;
    }
    bool startProcessing()
    {
        processing = plugin->startProcessing(plugin);
        return processing;
    }
    void stopProcessing()
    {
        plugin->stopProcessing(plugin);
        processing = false;
    }
    // Also ends processing, as some hosts rely on.
    void deactivate()
    {
        plugin->deactivate(plugin);
        active = processing = false;
    }
    void reset() { plugin->reset(plugin); }

    // Activated and processing, as before a host's first block.
    void start(double sampleRate, uint32_t maxFrames)
    {
        if (!activate(sampleRate, maxFrames)) throw std::runtime_error("activate refused");
        if (!startProcessing()) throw std::runtime_error("start_processing refused");
    }

    // One block of stereo 32-bit audio; inputs and outputs may be the same
    // channels. Allocates nothing.
    int32_t process(float* const* inputs, float* const* outputs, uint32_t frames, const EventList* events = nullptr,
                     const TransportEvent* transport = nullptr)
    {
        const AudioBuffer in{const_cast<float**>(inputs), nullptr, 2, 0, 0};
        AudioBuffer out{const_cast<float**>(outputs), nullptr, 2, 0, 0};
        const Process block{steadyTime, frames, transport, &in, &out, 1, 1,
                            (events != nullptr ? events : &noEvents)->list(), sink.list()};
        steadyTime += frames;
        return plugin->process(plugin, &block);
    }

    void flush(const EventList& events) { params->flush(plugin, events.list(), sink.list()); }

    // The plug-in's current plain value, NaN when it refuses.
    double value(Id id) const
    {
        double v = 0.0;
        return params->getValue(plugin, id, &v) ? v : std::nan("");
    }

    // The state as saved through a stream that takes at most `largestWrite`
    // bytes a call; empty when save refuses.
    std::vector<uint8_t> save(size_t largestWrite = kNoLimit) const
    {
        MemoryOutputStream out(largestWrite);
        if (!state->save(plugin, out.stream())) return {};
        return out.bytes;
    }
    bool load(const std::vector<uint8_t>& bytes, size_t largestRead = kNoLimit)
    {
        MemoryInputStream in(bytes, largestRead);
        return state->load(plugin, in.stream());
    }

    // A factory program, by the key preset discovery lists it under.
    bool loadPreset(const char* key) { return presetLoad->fromLocation(plugin, kLocationPlugin, nullptr, key); }

    HostRecord host;
    const Plugin* plugin = nullptr;
    const AudioPorts* ports = nullptr;
    const Params* params = nullptr;
    const State* state = nullptr;
    const PresetLoad* presetLoad = nullptr;
    EventSink sink;
    bool active = false;
    bool processing = false;

private:
    int64_t steadyTime = 0;
    EventList noEvents;
};

}  // namespace claphost
