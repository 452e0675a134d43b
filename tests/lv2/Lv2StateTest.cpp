// A host's session: the state saved from one instance restores every
// parameter of another exactly, also when the host leaves the ports alone;
// a damaged state changes nothing; without a URID map there is no state but
// the plug-in runs.
#include <gtest/gtest.h>

#include <lv2/state/state.h>

#include <cstring>
#include <string>
#include <vector>

#include "Lv2Host.h"

namespace {

constexpr double kRate = 44100.0;

struct Instance {
    Instance(lv2host::Bundle& b, const LV2_Feature* const* features)
        : ports(lilv_plugin_get_num_ports(b.plugin)),
          instance(lilv_plugin_instantiate(b.plugin, kRate, features))
    {
        std::vector<float> minimum(ports.size()), maximum(ports.size());
        lilv_plugin_get_port_ranges_float(b.plugin, minimum.data(), maximum.data(), ports.data());
        for (uint32_t p = 0; p < 4; ++p) lilv_instance_connect_port(instance, p, &audio[p]);
        for (uint32_t p = 4; p < ports.size(); ++p) lilv_instance_connect_port(instance, p, &ports[p]);
        lilv_instance_activate(instance);
    }
    ~Instance()
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void run() { lilv_instance_run(instance, 1); }
    const LV2_State_Interface& state() const
    {
        return *static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    }

    std::vector<float> ports;  // control values by port index; the audio ports use `audio`
    float audio[4] = {0.25f, -0.25f, 0.0f, 0.0f};
    LilvInstance* instance;
};

// What a host's store keeps: one property.
struct Stored {
    uint32_t key = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> bytes;
    int stores = 0;
};

LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                       uint32_t flags)
{
    auto& s = *static_cast<Stored*>(handle);
    s.key = key;
    s.type = type;
    s.flags = flags;
    s.bytes.assign(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
    ++s.stores;
    return LV2_STATE_SUCCESS;
}

const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    auto& s = *static_cast<Stored*>(handle);
    if (s.stores == 0 || key != s.key) return nullptr;
    *size = s.bytes.size();
    *type = s.type;
    *flags = s.flags;
    return s.bytes.data();
}

Stored save(Instance& instance)
{
    Stored saved;
    EXPECT_EQ(instance.state().save(instance.instance->lv2_handle, store, &saved, 0, nullptr), LV2_STATE_SUCCESS);
    return saved;
}

// Every control port away from its default: a switch flipped, anything else
// moved to 37 % of its range.
void moveEveryControl(lv2host::Bundle& b, Instance& instance)
{
    std::vector<float> minimum(instance.ports.size()), maximum(instance.ports.size()), defaults(instance.ports.size());
    lilv_plugin_get_port_ranges_float(b.plugin, minimum.data(), maximum.data(), defaults.data());
    for (size_t p = 4; p < instance.ports.size(); ++p) {
        const bool toggle = maximum[p] - minimum[p] == 1.0f && minimum[p] == 0.0f;
        instance.ports[p] = toggle ? 1.0f - defaults[p] : minimum[p] + 0.37f * (maximum[p] - minimum[p]);
        ASSERT_NE(instance.ports[p], defaults[p]);
    }
}

struct RestoreCase {
    const char* name;
    bool hostRestoresPorts;
};

TEST(Lv2State, ASavedSessionRestoresEveryParameter)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    lv2host::UridMap urids;
    const LV2_Feature* features[] = {&urids.feature, nullptr};

    Instance original(b, features);
    const Stored untouched = save(original);
    moveEveryControl(b, original);
    original.run();
    const Stored saved = save(original);
    ASSERT_EQ(saved.stores, 1);
    EXPECT_EQ(saved.type, urids.id(LV2_ATOM__Chunk));
    EXPECT_EQ(saved.flags & (LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE), LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    ASSERT_GE(saved.bytes.size(), 4u);
    EXPECT_EQ(std::string(saved.bytes.begin(), saved.bytes.begin() + 4), "KEZP");
    ASSERT_NE(saved.bytes, untouched.bytes) << "the moved controls must show in the state";

    for (const RestoreCase& c : {RestoreCase{"ports and state", true}, RestoreCase{"state alone", false}}) {
        SCOPED_TRACE(c.name);
        Instance restored(b, features);
        restored.run();
        if (c.hostRestoresPorts) restored.ports = original.ports;
        Stored handle = saved;
        EXPECT_EQ(restored.state().restore(restored.instance->lv2_handle, retrieve, &handle, 0, nullptr),
                  LV2_STATE_SUCCESS);
        restored.run();
        EXPECT_EQ(save(restored).bytes, saved.bytes);
    }
}

TEST(Lv2State, ADamagedOrForeignStateChangesNothing)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    lv2host::UridMap urids;
    const LV2_Feature* features[] = {&urids.feature, nullptr};
    Instance source(b, features);
    moveEveryControl(b, source);
    source.run();
    const Stored good = save(source);

    Stored cut = good;
    cut.bytes.resize(good.bytes.size() / 2);
    Stored wrongType = good;
    wrongType.type = urids.id(LV2_ATOM__String);
    Stored foreign = good;
    foreign.bytes[0] = 'X';
    struct Case {
        const char* name;
        Stored stored;
    };
    for (Case& c : std::vector<Case>{{"cut in half", cut}, {"not a chunk", wrongType}, {"not ours", foreign}}) {
        SCOPED_TRACE(c.name);
        Instance target(b, features);
        target.run();
        const Stored before = save(target);
        EXPECT_NE(target.state().restore(target.instance->lv2_handle, retrieve, &c.stored, 0, nullptr),
                  LV2_STATE_SUCCESS);
        target.run();
        EXPECT_EQ(save(target).bytes, before.bytes);
    }
}

TEST(Lv2State, WithoutAUridMapThePluginRunsButKeepsNoState)
{
    lv2host::Bundle b(GRUMWELL_LV2_BUNDLE);
    Instance bare(b, nullptr);
    bare.run();
    EXPECT_NE(bare.audio[2], 0.0f) << "a running instance passes its input";
    Stored stored;
    EXPECT_EQ(bare.state().save(bare.instance->lv2_handle, store, &stored, 0, nullptr), LV2_STATE_ERR_NO_FEATURE);
    EXPECT_EQ(stored.stores, 0);
    EXPECT_EQ(bare.state().restore(bare.instance->lv2_handle, retrieve, &stored, 0, nullptr),
              LV2_STATE_ERR_NO_FEATURE);

    // A map handed to the save itself serves as well.
    lv2host::UridMap urids;
    const LV2_Feature* features[] = {&urids.feature, nullptr};
    EXPECT_EQ(bare.state().save(bare.instance->lv2_handle, store, &stored, 0, features), LV2_STATE_SUCCESS);
    EXPECT_EQ(stored.stores, 1);
}

}  // namespace
