// What the UI takes from the host's features: the window to embed in, the
// resize and touch callbacks, and the display scale from the options,
// whichever numeric type the host chose for it.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <string>
#include <vector>

#include "lv2/ui/Lv2UiFeatures.h"

namespace {

// A host's map: the n-th URI asked for is n.
struct UridMap {
    // The entry at index i owns id i + 1, and entries are only appended, so an id stays valid once
    // handed out.
    std::vector<std::string> uris;
    // The handle is this object's own address, so a copied or moved UridMap would still call into
    // the one it came from.
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri) {
                         return static_cast<UridMap*>(handle)->id(uri);
                     }};
    LV2_Feature feature{LV2_URID__map, &map};

    LV2_URID id(const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        // Appending before taking the size makes the first id 1; 0 is never handed out, as LV2
        // reserves it for no URID.
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }
};

// A host's options: the scale factor as a float or a double, among others
// the UI does not read.
struct Options {
    UridMap urids;
    // The option list points at these members instead of holding values, so they must outlive
    // every read of it.
    float scale = 1.0f;
    double scaleAsDouble = 1.0;
    double rate = 48000.0;
    std::vector<LV2_Options_Option> list;
    LV2_Feature feature{LV2_OPTIONS__options, nullptr};

    Options(float scaleFactor, bool asDouble) : scale(scaleFactor), scaleAsDouble(scaleFactor)
    {
        // Braces evaluate left to right, so sampleRate gets id 1 and Double 2; scaleFactor then
        // gets 3, and Float, if used, 4.
        list.push_back({LV2_OPTIONS_INSTANCE, 0, urids.id(LV2_PARAMETERS__sampleRate), sizeof(double),
                        urids.id(LV2_ATOM__Double), &rate});
        if (asDouble)
            list.push_back({LV2_OPTIONS_INSTANCE, 0, urids.id(LV2_UI__scaleFactor), sizeof(double),
                            urids.id(LV2_ATOM__Double), &scaleAsDouble});
        else
            list.push_back({LV2_OPTIONS_INSTANCE, 0, urids.id(LV2_UI__scaleFactor), sizeof(float),
                            urids.id(LV2_ATOM__Float), &scale});
        // The zero key and null value end the list, which carries no count.
        list.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        // Taken after the last push_back, since growth may move the array and leave an earlier
        // pointer dangling.
        feature.data = list.data();
    }
};

TEST(Lv2UiFeatures, TheScaleIsOneOrTwo)
{
    struct Case {
        float scaleFactor;
        int scale;
    };
    // The step to 2 lies above 1.25 and no higher than 1.5; 3.0 is held at 2 and 0.5 raised to 1.
    const Case cases[] = {{1.0f, 1}, {1.25f, 1}, {1.5f, 2}, {2.0f, 2}, {3.0f, 2}, {0.5f, 1}};
    for (const bool asDouble : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.scaleFactor) + (asDouble ? " as double" : " as float"));
            Options options(c.scaleFactor, asDouble);
            const LV2_Feature* features[] = {&options.urids.feature, &options.feature, nullptr};
            const kez::lv2::UiFeatures read = kez::lv2::readUiFeatures(features);
            EXPECT_EQ(read.scale, c.scale);
            EXPECT_EQ(read.sampleRate, 48000.0);
        }
}

TEST(Lv2UiFeatures, OptionsNeedTheMapAndNothingIsRequired)
{
    // The options ask for 2, so a result of 1 shows they went unread.
    Options options(2.0f, false);
    const LV2_Feature* withoutMap[] = {&options.feature, nullptr};
    EXPECT_EQ(kez::lv2::readUiFeatures(withoutMap).scale, 1);

    const kez::lv2::UiFeatures none = kez::lv2::readUiFeatures(nullptr);
    EXPECT_EQ(none.parent, 0u);
    EXPECT_EQ(none.resize, nullptr);
    EXPECT_EQ(none.touch, nullptr);
    EXPECT_EQ(none.scale, 1);
    EXPECT_EQ(none.sampleRate, 0.0);
}

TEST(Lv2UiFeatures, TheParentResizeAndTouchAreTakenAsGiven)
{
    LV2UI_Resize resize{nullptr, nullptr};
    LV2UI_Touch touch{nullptr, nullptr};
    // The data pointer carries the window number itself, not the address of one.
    LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t{0x2a00007})};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
    LV2_Feature unknown{"urn:test:unknown", nullptr};
    // The unknown feature comes first, so the reader has to pass over it to reach the others.
    const LV2_Feature* features[] = {&unknown, &parent, &resizeFeature, &touchFeature, nullptr};
    const kez::lv2::UiFeatures read = kez::lv2::readUiFeatures(features);
    EXPECT_EQ(read.parent, 0x2a00007u);
    EXPECT_EQ(read.resize, &resize);
    EXPECT_EQ(read.touch, &touch);
}

}  // namespace
