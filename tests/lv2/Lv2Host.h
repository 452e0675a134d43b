// What the LV2 tests share: a URID map as a host keeps one, the loaded
// bundle as lilv sees it, and one instance driven as a host drives it, with
// its port values saved and restored through lilv's own state functions.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Signals.h"

namespace lv2host {

class UridMap {
public:
    UridMap() : feature{LV2_URID__map, &map} {}
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID_Map map{this, &UridMap::lookUp};
    LV2_URID_Unmap unmap{this, &UridMap::uriOf};
    LV2_Feature feature;

    LV2_URID id(const char* uri) { return lookUp(this, uri); }

private:
    static const char* uriOf(LV2_URID_Unmap_Handle handle, LV2_URID id)
    {
        auto& self = *static_cast<UridMap*>(handle);
        return id >= 1 && id <= self.uris.size() ? self.uris[id - 1].c_str() : nullptr;
    }

    static LV2_URID lookUp(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*>(handle);
        for (size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        self.uris.emplace_back(uri);
        return static_cast<LV2_URID>(self.uris.size());
    }
    std::vector<std::string> uris;
};

class Bundle {
public:
    explicit Bundle(const char* directory) : world(lilv_world_new())
    {
        const std::string uri = "file://" + std::string(directory) + "/";
        LilvNode* bundle = lilv_new_uri(world, uri.c_str());
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* pluginUri = lilv_new_uri(world, GRUMWELL_LV2_URI);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
        lilv_node_free(pluginUri);
        if (plugin == nullptr) {
            lilv_world_free(world);
            throw std::runtime_error("the bundle holds no plug-in " GRUMWELL_LV2_URI);
        }
    }
    ~Bundle() { lilv_world_free(world); }
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    uint32_t numPorts() const { return lilv_plugin_get_num_ports(plugin); }

    bool isInput(uint32_t index) const
    {
        LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
        const bool is = lilv_port_is_a(plugin, lilv_plugin_get_port_by_index(plugin, index), input);
        lilv_node_free(input);
        return is;
    }

    // Every port's declared default, by index; 0 for the audio ports.
    std::vector<float> defaults() const
    {
        std::vector<float> minimum(numPorts()), maximum(numPorts()), values(numPorts());
        lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), values.data());
        for (float& v : values)
            if (v != v) v = 0.0f;  // no default: an audio port
        return values;
    }

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
};

struct Render {
    std::vector<float> left, right;
};

// Samples whose bits differ between two renders of the same length.
inline size_t differingSamples(const Render& a, const Render& b)
{
    size_t count = 0;
    for (size_t i = 0; i < a.left.size(); ++i) {
        count += std::memcmp(&a.left[i], &b.left[i], sizeof(float)) != 0;
        count += std::memcmp(&a.right[i], &b.right[i], sizeof(float)) != 0;
    }
    return count;
}

// One instance, as a host keeps it: a value for each port (control ports
// read from it, meters write into it), connected at instantiation and
// activated, offered the host's URID map as hosts with sessions do.
class Host {
public:
    Host(Bundle& b, UridMap& map, double rate = 48000.0)
        : bundle(b), urids(map), ports(b.defaults()), instance(lilv_plugin_instantiate(b.plugin, rate, features))
    {
        if (instance == nullptr) throw std::runtime_error("no instance");
        for (uint32_t p = kAudioPorts; p < ports.size(); ++p) lilv_instance_connect_port(instance, p, &ports[p]);
        connectAudio(1);
        lilv_instance_activate(instance);
    }
    ~Host()
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    float& port(const char* symbol) { return ports[index(symbol)]; }

    uint32_t index(const char* symbol) const
    {
        LilvNode* node = lilv_new_string(bundle.world, symbol);
        const LilvPort* found = lilv_plugin_get_port_by_symbol(bundle.plugin, node);
        lilv_node_free(node);
        if (found == nullptr) throw std::runtime_error(std::string("no port ") + symbol);
        return lilv_port_get_index(bundle.plugin, found);
    }

    // `frames` of a quiet tone through the instance.
    void run(uint32_t frames)
    {
        connectAudio(frames);
        for (uint32_t i = 0; i < frames; ++i) in[i] = in[frames + i] = 0.1f;
        lilv_instance_run(instance, frames);
    }

    // The signal through the instance in blocks of `block` frames;
    // `afterRun` sees the instance after each run.
    Render render(const corpus::StereoSignal& signal, uint32_t block,
                  const std::function<void(const Host&)>& afterRun = nullptr)
    {
        connectAudio(block);
        Render out{std::vector<float>(signal.left.size()), std::vector<float>(signal.left.size())};
        for (size_t start = 0; start < signal.left.size(); start += block) {
            const size_t n = std::min<size_t>(block, signal.left.size() - start);
            std::copy_n(signal.left.begin() + static_cast<long>(start), n, in.begin());
            std::copy_n(signal.right.begin() + static_cast<long>(start), n, in.begin() + block);
            lilv_instance_run(instance, static_cast<uint32_t>(n));
            if (afterRun) afterRun(*this);
            std::copy_n(out_.begin(), n, out.left.begin() + static_cast<long>(start));
            std::copy_n(out_.begin() + block, n, out.right.begin() + static_cast<long>(start));
        }
        return out;
    }

    // What a host writes into its session: the plug-in's state as lilv
    // takes it from the instance, as the text of a state file.
    std::string save()
    {
        floatType = urids.id(LV2_ATOM__Float);
        LilvState* state = lilv_state_new_from_instance(bundle.plugin, instance, &urids.map, nullptr, nullptr,
                                                        nullptr, nullptr, portValue, this, 0, features);
        if (state == nullptr) throw std::runtime_error("lilv took no state");
        char* text = lilv_state_to_string(bundle.world, &urids.map, &urids.unmap, state, "urn:test:session", nullptr);
        lilv_state_free(state);
        std::string saved = text != nullptr ? text : "";
        lilv_free(text);
        return saved;
    }

    // A session's state text read back and restored into this instance.
    void restore(const std::string& saved)
    {
        LilvState* state = lilv_state_new_from_string(bundle.world, &urids.map, saved.c_str());
        if (state == nullptr) throw std::runtime_error("lilv cannot read the state");
        restore(state);
        lilv_state_free(state);
    }

    void restore(const LilvState* state)
    {
        floatType = urids.id(LV2_ATOM__Float);
        lilv_state_restore(state, instance, setPortValue, this, 0, features);
    }

    static constexpr uint32_t kAudioPorts = 4;
    Bundle& bundle;
    UridMap& urids;
    const LV2_Feature* features[2] = {&urids.feature, nullptr};
    std::vector<float> ports;
    LilvInstance* instance;
    // Values the state held that are no port's float value.
    std::vector<std::string> strayValues;

private:
    void connectAudio(uint32_t frames)
    {
        in.assign(2 * static_cast<size_t>(frames), 0.0f);
        out_.assign(2 * static_cast<size_t>(frames), 0.0f);
        for (uint32_t c = 0; c < 2; ++c) {
            lilv_instance_connect_port(instance, c, &in[c * static_cast<size_t>(frames)]);
            lilv_instance_connect_port(instance, 2 + c, &out_[c * static_cast<size_t>(frames)]);
        }
    }

    static const void* portValue(const char* symbol, void* user, uint32_t* size, uint32_t* type)
    {
        auto& self = *static_cast<Host*>(user);
        *size = sizeof(float);
        *type = self.floatType;
        return &self.ports[self.index(symbol)];
    }

    static void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
    {
        auto& self = *static_cast<Host*>(user);
        if (size != sizeof(float) || type != self.floatType) {
            self.strayValues.emplace_back(symbol);
            return;
        }
        std::memcpy(&self.ports[self.index(symbol)], value, sizeof(float));
    }

    std::vector<float> in, out_;
    LV2_URID floatType = 0;
};

}  // namespace lv2host
