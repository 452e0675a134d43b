// The state a host keeps in its session: the plug-in's own chunk, the same
// bytes the other formats store, under one key. The control ports carry the
// plain values as well; the chunk keeps each value exactly as it was held.
#include <span>

#include "Lv2Adapter.h"

namespace kez::lv2 {

namespace {

// The instance's own map, else one handed to this call; the keys must come
// from the host's map either way.
bool stateKeys(const Instance& instance, const LV2_Feature* const* features, LV2_URID& key, LV2_URID& type)
{
    key = instance.chunkKey;
    type = instance.chunkType;
    if (key != 0 && type != 0) return true;
    const LV2_URID_Map* map = findUridMap(features);
    if (map == nullptr) return false;
    key = map->map(map->handle, instance.keyUri.c_str());
    type = map->map(map->handle, LV2_ATOM__Chunk);
    return key != 0 && type != 0;
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const* features) noexcept
{
    if (handle == nullptr || store == nullptr) return LV2_STATE_ERR_UNKNOWN;
    auto& instance = *static_cast<Instance*>(handle);
    try {
        LV2_URID key = 0, type = 0;
        if (!stateKeys(instance, features, key, type)) return LV2_STATE_ERR_NO_FEATURE;
        const std::span<const uint8_t> chunk = instance.plugin->getChunk();
        // The chunk is little-endian by definition, so any machine can read it.
        return store(state, key, chunk.data(), chunk.size(), type, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

// All or nothing: a chunk that is not ours, or damaged, changes no value.
// Without a stored chunk the ports alone hold the settings, which is no error.
LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                         uint32_t, const LV2_Feature* const* features) noexcept
{
    if (handle == nullptr || retrieve == nullptr) return LV2_STATE_ERR_UNKNOWN;
    auto& instance = *static_cast<Instance*>(handle);
    try {
        LV2_URID key = 0, type = 0;
        if (!stateKeys(instance, features, key, type)) return LV2_STATE_ERR_NO_FEATURE;
        size_t size = 0;
        uint32_t storedType = 0;
        uint32_t flags = 0;
        const void* data = retrieve(state, key, &size, &storedType, &flags);
        if (data == nullptr) return LV2_STATE_SUCCESS;
        if (storedType != type) return LV2_STATE_ERR_BAD_TYPE;
        if (!instance.plugin->setChunk(static_cast<const uint8_t*>(data), size)) return LV2_STATE_ERR_UNKNOWN;
        return LV2_STATE_SUCCESS;
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

}  // namespace

const LV2_State_Interface kStateInterface = {save, restore};

}  // namespace kez::lv2
