/*
 * Sorts an LV2 host's feature list into one UiFeatures. readUiFeatures walks the array up to its
 * null entry, matches URIs, and keeps the host's own pointers for the callbacks without copying
 * what they point to. The URID map and the options array are only noted on the way. They are read
 * together after the walk, where readOptions picks the scale and sample rate and numberOf decodes
 * each value.
 */
#include "Lv2UiFeatures.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cstring>

#include "../../ui/Editor.h"

namespace kez::lv2 {

namespace {

// An option's body as a number, whichever numeric atom type the host chose.
bool numberOf(const LV2_Options_Option& option, LV2_URID_Map& map, double& number)
{
    if (option.value == nullptr) return false;
    // Type and size must both match before the body is read through a cast pointer, so a float
    // option that claims 8 bytes is refused.
    if (option.type == map.map(map.handle, LV2_ATOM__Float) && option.size == sizeof(float)) {
        number = static_cast<double>(*static_cast<const float*>(option.value));
    } else if (option.type == map.map(map.handle, LV2_ATOM__Double) && option.size == sizeof(double)) {
        number = *static_cast<const double*>(option.value);
    } else if (option.type == map.map(map.handle, LV2_ATOM__Int) && option.size == sizeof(int32_t)) {
        number = static_cast<double>(*static_cast<const int32_t*>(option.value));
    } else {
        return false;
    }
    return number == number;  // a NaN says nothing
}

// Options are keyed by URIDs, so they can only be read with the host's map.
void readOptions(const LV2_Options_Option* options, LV2_URID_Map& map, UiFeatures& out)
{
    const LV2_URID scaleFactor = map.map(map.handle, LV2_UI__scaleFactor);
    const LV2_URID sampleRate = map.map(map.handle, LV2_PARAMETERS__sampleRate);
    // The list ends at an entry whose key is 0 and whose value is null; an entry with only one of
    // the two is still looked at.
    for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
        if (o->context != LV2_OPTIONS_INSTANCE) continue;
        double number = 0.0;
        if (!numberOf(*o, map, number)) continue;
        // A factor of 1.25 gives scale 1 and 1.5 gives 2.
        if (o->key == scaleFactor) out.scale = ui::editorScaleFor(number);
        if (o->key == sampleRate) out.sampleRate = number;
    }
}

}  // namespace

UiFeatures readUiFeatures(const LV2_Feature* const* features)
{
    UiFeatures out;
    if (features == nullptr) return out;
    LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
    for (const LV2_Feature* const* f = features; *f != nullptr; ++f) {
        const char* uri = (*f)->URI;
        void* data = (*f)->data;
        if (uri == nullptr) continue;
        if (std::strcmp(uri, LV2_UI__parent) == 0)
            out.parent = reinterpret_cast<unsigned long>(data);
        else if (std::strcmp(uri, LV2_UI__resize) == 0)
            out.resize = static_cast<const LV2UI_Resize*>(data);
        else if (std::strcmp(uri, LV2_UI__touch) == 0)
            out.touch = static_cast<const LV2UI_Touch*>(data);
        else if (std::strcmp(uri, LV2_URID__map) == 0)
            map = static_cast<LV2_URID_Map*>(data);
        else if (std::strcmp(uri, LV2_OPTIONS__options) == 0)
            options = static_cast<const LV2_Options_Option*>(data);
    }
    // Done after the walk because the host may list the options before the map they need.
    if (map != nullptr && map->map != nullptr && options != nullptr) readOptions(options, *map, out);
    return out;
}

}  // namespace kez::lv2
