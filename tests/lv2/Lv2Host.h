// What the LV2 tests share: a URID map as a host keeps one, and the loaded
// bundle as lilv sees it.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lv2host {

class UridMap {
public:
    UridMap() : feature{LV2_URID__map, &map} {}
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID_Map map{this, &UridMap::lookUp};
    LV2_Feature feature;

    LV2_URID id(const char* uri) { return lookUp(this, uri); }

private:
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

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
};

}  // namespace lv2host
