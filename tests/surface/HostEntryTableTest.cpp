// Every host-visible entry with its id, flags and group in each format,
// pinned: hosts keep ids in their sessions, so a change here breaks saved
// projects. The one description the framework builds is checked first, then
// what each built format reports from it.
#include <cstring>
#include <string>

#include "ClapFixture.h"
#include "HostSurface.h"
#include "PluginFactory.h"
#include "../support/Vst2Reference.h"
#include "Vst3Fixture.h"
#include "lv2/Lv2Ports.h"

namespace {

// VST 3's parameter flags and CLAP's, as hosts read them.
constexpr int32_t kVst3Automate = 0x1, kVst3ReadOnly = 0x2, kVst3List = 0x8, kVst3ProgramChange = 0x8000;
constexpr uint32_t kClapAutomate = claphost::kParamIsAutomatable, kClapStepped = claphost::kParamIsStepped,
                   kClapEnum = claphost::kParamIsEnum, kClapReadOnly = claphost::kParamIsReadOnly;
// Marks an entry that a format does not list. Real ids, indexes and ports in the table start at 0,
// so -1 cannot collide with one, and both tests skip a format's checks where its VST 2.4 or CLAP
// column holds it.
constexpr int32_t kNone = -1;

// One entry as the formats number it. The numbers can part ways: leaving out the program selector
// moves Gain Reduction from 13 in VST 3 to 12 in CLAP. The VST 3 and CLAP ids are also used as
// list positions when the built plug-ins are queried, so each id must equal its position there.
struct Row {
    const char* name;
    const char* group;
    int32_t vst2Index;  // its index among VST 2.4's parameters
    int32_t vst3Id;
    int32_t vst3Flags;
    // 0 is the root unit; other values count from 1 through the group list, so 3 is Filter.
    int32_t vst3Unit;
    int32_t clapId;
    uint32_t clapFlags;
    int32_t lv2Port;
};

// CLAP marks on/off controls as stepped enums, while the same rows carry only the automate flag in
// VST 3.
constexpr uint32_t kSwitch = kClapAutomate | kClapStepped | kClapEnum;
// Rows are looked up by id, so their order here is not itself checked. A new entry needs a row and
// new totals in both tests.
const Row kRows[] = {
    {"Volume", "Output", 0, 0, kVst3Automate, 1, 0, kClapAutomate, 4},
    {"Tube", "Saturation", 1, 1, kVst3Automate, 2, 1, kClapAutomate, 5},
    {"Mech", "Saturation", 2, 2, kVst3Automate, 2, 2, kClapAutomate, 6},
    {"Dist On", "Saturation", 3, 3, kVst3Automate, 2, 3, kSwitch, 7},
    {"Cutoff", "Filter", 4, 4, kVst3Automate, 3, 4, kClapAutomate, 8},
    {"Res", "Filter", 5, 5, kVst3Automate, 3, 5, kClapAutomate, 9},
    {"Filter On", "Filter", 6, 6, kVst3Automate, 3, 6, kSwitch, 10},
    {"Amount", "Compressor", 7, 7, kVst3Automate, 4, 7, kClapAutomate, 11},
    {"Phat Mode", "Compressor", 8, 8, kVst3Automate, 4, 8, kSwitch, 12},
    {"Comp On", "Compressor", 9, 9, kVst3Automate, 4, 9, kSwitch, 13},
    {"Mix", "Output", 10, 10, kVst3Automate, 1, 10, kClapAutomate, 14},
    // Enables the effect: never offered as a host's bypass, whose 1 means
    // the opposite.
    {"Master On", "Output", 11, 11, kVst3Automate, 1, 11, kSwitch, 15},
    // VST 3 chooses programs through a parameter on the root unit; CLAP
    // loads presets instead, and VST 2.4 and LV2 have their own ways.
    {"Program", "", kNone, 12, kVst3Automate | kVst3List | kVst3ProgramChange, 0, kNone, 0, kNone},
    {"Gain Reduction", "", kNone, 13, kVst3ReadOnly, 0, 12, kClapReadOnly, 16},
};

TEST(HostEntryTable, TheDescriptionListsEveryEntryOnce)
{
    const std::unique_ptr<kez::Plugin> plugin(kez::createPlugin());
    const kez::HostSurface vst3(*plugin, kez::EntryListing{.programSelector = true, .meters = true});
    const kez::HostSurface clap(*plugin, kez::EntryListing{.programSelector = false, .meters = true});
    const kez::HostSurface vst2(*plugin, kez::EntryListing{});
    // The totals catch an entry that has no row, which the loop below would never look up. Twelve
    // controls are common to all three; CLAP adds the meter for 13, and VST 3 adds the program
    // selector as well for 14.
    ASSERT_EQ(vst3.entries().size(), 14u);
    ASSERT_EQ(clap.entries().size(), 13u);
    ASSERT_EQ(vst2.entries().size(), 12u);
    const kez::lv2::PortLayout ports(*plugin);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const kez::HostEntry* entry = vst3.find(static_cast<uint32_t>(row.vst3Id));
        // Stops the test here, because the pointer is dereferenced next.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, row.name);
        EXPECT_EQ(entry->group, row.group);
        EXPECT_EQ(entry->groupNumber, row.vst3Unit);
        EXPECT_FALSE(entry->has(kez::kEntryAutomatable) && entry->has(kez::kEntryReadOnly));
        if (row.clapId != kNone) {
            EXPECT_EQ(clap.find(static_cast<uint32_t>(row.clapId))->name, row.name);
        }
        if (row.vst2Index != kNone) {
            EXPECT_EQ(vst2.find(static_cast<uint32_t>(row.vst2Index))->name, row.name);
        }
        switch (entry->role) {
        case kez::EntryRole::Control:
            // The index is added to the first port of the entry's own kind, so Volume at port 4
            // and Mix at port 14 must have indexes ten apart.
            EXPECT_EQ(static_cast<int32_t>(ports.firstControl()) + entry->index, row.lv2Port);
            break;
        case kez::EntryRole::Meter:
            EXPECT_EQ(static_cast<int32_t>(ports.firstMeter()) + entry->index, row.lv2Port);
            break;
        case kez::EntryRole::ProgramSelector:
            EXPECT_EQ(row.lv2Port, kNone);
            break;
        }
    }
    // The order matters as well as the names, since a group's place in this list gives its unit
    // number. Program and Gain Reduction sit on the root unit and add no group.
    EXPECT_EQ(vst3.groups(), (std::vector<std::string>{"Output", "Saturation", "Filter", "Compressor"}));
    // Exactly one control enables the effect, and it is Master On.
    int enabling = 0;
    for (const kez::HostEntry& entry : vst3.entries())
        if (entry.has(kez::kEntryEnablesEffect)) {
            ++enabling;
            EXPECT_EQ(entry.name, "Master On");
        }
    // Without this count the test would pass when no entry carries the flag, as the name check
    // above would never run.
    EXPECT_EQ(enabling, 1);
}

TEST(HostEntryTable, EachFormatReportsItsEntries)
{
    claptest::Vst2Reference vst2;
    vst3host::Instance vst3(vst3test::bundle());
    claphost::Instance clap(claptest::module());
    ASSERT_EQ(vst3host::call<int32_t>(vst3.controller, vst3host::slot::getParameterCount), 14);
    ASSERT_EQ(clap.params->count(clap.plugin), 13u);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        vst3host::ParameterInfo info{};
        // The argument is a position in the parameter list, not an id; comparing info.id
        // afterwards pins that the two agree.
        ASSERT_EQ(vst3host::call<vst3host::tresult>(vst3.controller, vst3host::slot::getParameterInfo, row.vst3Id,
                                                    &info),
                  vst3host::kResultOk);
        EXPECT_EQ(info.id, static_cast<uint32_t>(row.vst3Id));
        EXPECT_EQ(vst3test::ascii(info.title), row.name);
        EXPECT_EQ(info.flags, row.vst3Flags);
        EXPECT_EQ(info.unitId, row.vst3Unit);
        if (row.clapId != kNone) {
            claphost::ParamInfo clapInfo{};
            // Position again, so Gain Reduction is asked for at 12 and must report id 12.
            ASSERT_TRUE(clap.params->getInfo(clap.plugin, static_cast<uint32_t>(row.clapId), &clapInfo));
            EXPECT_EQ(clapInfo.id, static_cast<uint32_t>(row.clapId));
            // Compares the characters; EXPECT_EQ on C strings would compare addresses.
            EXPECT_STREQ(clapInfo.name, row.name);
            EXPECT_STREQ(clapInfo.module, row.group);
            EXPECT_EQ(clapInfo.flags, row.clapFlags);
        }
        if (row.vst2Index != kNone) {
            EXPECT_EQ(vst2.name(static_cast<uint32_t>(row.vst2Index)), row.name);
        }
    }
}

}  // namespace
