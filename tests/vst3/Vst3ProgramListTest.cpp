// The factory programs as hosts list and choose them: the controller's root
// unit and its program list, named as the VST 2.4 library names its
// programs, and a choice through the program-change parameter that the
// processor reports back as the program's values.
#include <algorithm>
#include <cstring>

#include "PluginLibrary.h"
#include "Vst3Fixture.h"

namespace {

using namespace vst3test;

intptr_t vst2Host(kez::vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == kez::vst::audioMasterVersion ? 2400 : 0;
}

// The VST 2.4 library, opened for its program names and values.
struct Vst2 {
    Vst2() : library(GRUMWELL_LIBRARY), effect(library.open(vst2Host)) {}
    ~Vst2() { host::dispatch(effect, kez::vst::effClose); }
    Vst2(const Vst2&) = delete;
    Vst2& operator=(const Vst2&) = delete;

    std::string programName(int32_t index)
    {
        char name[64] = {};
        host::dispatch(effect, kez::vst::effGetProgramNameIndexed, index, 0, name);
        return name;
    }

    host::PluginLibrary library;
    kez::vst::AEffect* effect;
};

// IUnitInfo as the host reaches it: on the controller, as a separate pointer.
struct Units {
    explicit Units(const Instance& fx) : units(queryInterface(fx.controller, iid::IUnitInfo)) {}
    ~Units()
    {
        if (units != nullptr) release(units);
    }
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    std::string programName(int32_t listId, int32_t index, tresult* result = nullptr) const
    {
        char16_t name[128];
        std::fill(std::begin(name), std::end(name), u'#');
        const tresult r = call<tresult>(units, slot::getProgramName, listId, index, name);
        if (result != nullptr) *result = r;
        return r == kResultOk ? ascii(name) : "<refused>";
    }

    void* units;
};

// The host finds the list through the program-change parameter's unit, then
// names every program from it.
TEST(Vst3ProgramList, TheRootUnitListsTheFactoryProgramsByName)
{
    Instance fx(bundle());
    const Units unitInfo(fx);
    void* const units = unitInfo.units;
    ASSERT_NE(units, nullptr) << "the controller offers no IUnitInfo";

    ParameterInfo program{};
    ASSERT_EQ(call<tresult>(fx.controller, slot::getParameterInfo, static_cast<int32_t>(kProgram), &program),
              kResultOk);
    ASSERT_EQ(call<int32_t>(units, slot::getUnitCount), 5) << "the root and one unit per group";
    UnitInfo root{};
    std::memset(&root, 0x55, sizeof root);
    ASSERT_EQ(call<tresult>(units, slot::getUnitInfo, 0, &root), kResultOk);
    EXPECT_EQ(root.id, program.unitId) << "the program parameter belongs to the root unit";
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.parentUnitId, -1);
    EXPECT_EQ(ascii(root.name), "Root");
    EXPECT_NE(root.programListId, -1) << "the root unit has a program list";

    ASSERT_EQ(call<int32_t>(units, slot::getProgramListCount), 1);
    ProgramListInfo list{};
    std::memset(&list, 0x55, sizeof list);
    ASSERT_EQ(call<tresult>(units, slot::getProgramListInfo, 0, &list), kResultOk);
    EXPECT_EQ(list.id, root.programListId);
    EXPECT_EQ(list.programCount, grumwell::kNumPrograms);
    EXPECT_EQ(list.programCount, program.stepCount + 1) << "one step of the parameter per program";
    EXPECT_EQ(ascii(list.name), "Factory Programs");

    Vst2 vst2;
    for (int32_t p = 0; p < list.programCount; ++p) {
        EXPECT_EQ(unitInfo.programName(list.id, p), vst2.programName(p)) << "program " << p;
        EXPECT_EQ(unitInfo.programName(list.id, p), grumwell::kPrograms[p].name);
    }
}

// Each group of controls is a unit under the root, with no program list of
// its own, in the order the groups first appear.
TEST(Vst3ProgramList, EachGroupIsAUnitUnderTheRoot)
{
    Instance fx(bundle());
    const Units unitInfo(fx);
    ASSERT_NE(unitInfo.units, nullptr);
    const char* const names[] = {"Output", "Saturation", "Filter", "Compressor"};
    for (int32_t id = 1; id <= 4; ++id) {
        UnitInfo unit{};
        std::memset(&unit, 0x55, sizeof unit);
        ASSERT_EQ(call<tresult>(unitInfo.units, slot::getUnitInfo, id, &unit), kResultOk);
        EXPECT_EQ(unit.id, id);
        EXPECT_EQ(unit.parentUnitId, 0);
        EXPECT_EQ(ascii(unit.name), names[id - 1]);
        EXPECT_EQ(unit.programListId, -1);
    }
}

TEST(Vst3ProgramList, WhatNamesNoUnitOrProgramIsRefused)
{
    Instance fx(bundle());
    const Units unitInfo(fx);
    void* const units = unitInfo.units;
    ASSERT_NE(units, nullptr);
    UnitInfo root{};
    ASSERT_EQ(call<tresult>(units, slot::getUnitInfo, 0, &root), kResultOk);
    const int32_t listId = root.programListId;

    struct Case {
        int32_t listId;
        int32_t index;
    };
    const Case badNames[] = {{listId, -1}, {listId, grumwell::kNumPrograms}, {listId + 1, 0}, {-1, 0}};
    for (const Case& c : badNames) {
        tresult result = kResultOk;
        EXPECT_EQ(unitInfo.programName(c.listId, c.index, &result), "<refused>") << c.listId << ", " << c.index;
        EXPECT_EQ(result, kResultFalse) << c.listId << ", " << c.index;
    }
    UnitInfo unit{};
    ProgramListInfo list{};
    EXPECT_EQ(call<tresult>(units, slot::getUnitInfo, 5, &unit), kResultFalse);
    EXPECT_EQ(call<tresult>(units, slot::getUnitInfo, -1, &unit), kResultFalse);
    EXPECT_EQ(call<tresult>(units, slot::getProgramListInfo, 1, &list), kResultFalse);
    EXPECT_EQ(call<tresult>(units, slot::getProgramListInfo, -1, &list), kResultFalse);

    // The rest of the interface: no attributes, no pitch names, one unit
    // that owns both buses, and program data that only the plug-in has.
    char16_t text[128] = {};
    EXPECT_EQ(call<tresult>(units, slot::getProgramInfo, listId, 0, "name", text), kResultFalse);
    EXPECT_EQ(call<tresult>(units, slot::hasProgramPitchNames, listId, 0), kResultFalse);
    EXPECT_EQ(call<tresult>(units, slot::getProgramPitchName, listId, 0, int16_t{60}, text), kResultFalse);
    EXPECT_EQ(call<int32_t>(units, slot::getSelectedUnit), 0);
    EXPECT_EQ(call<tresult>(units, slot::selectUnit, 0), kResultOk);
    EXPECT_EQ(call<tresult>(units, slot::selectUnit, 4), kResultOk);
    EXPECT_EQ(call<tresult>(units, slot::selectUnit, 5), kResultFalse);
    int32_t owner = -7;
    EXPECT_EQ(call<tresult>(units, slot::getUnitByBus, 0, 1, 0, 1, &owner), kResultOk);
    EXPECT_EQ(owner, 0);
    EXPECT_EQ(call<tresult>(units, slot::getUnitByBus, 1, 0, 0, 0, &owner), kResultFalse) << "no event bus";
    EXPECT_EQ(call<tresult>(units, slot::getUnitByBus, 0, 0, 0, 2, &owner), kResultFalse) << "no third channel";
    HostStream data;
    EXPECT_EQ(call<tresult>(units, slot::setUnitProgramData, listId, 0, &data), kNotImplemented);
    EXPECT_EQ(fx.handler.calls, 0) << "reading the list tells the host nothing";
}

// Hosts that ask the processor too are sent to the controller.
TEST(Vst3ProgramList, OnlyTheControllerHasUnits)
{
    Instance fx(bundle());
    void* units = nullptr;
    EXPECT_EQ(call<tresult>(fx.component, slot::queryInterface, iid::IUnitInfo.bytes, &units), kNoInterface);
    EXPECT_EQ(units, nullptr);
}

// The block that loads a program tells the host the program's values, as
// any value the plug-in changes itself, so that the host's controls and the
// controller follow; values the host sent beside it stay on top. Other
// blocks report only the meter.
TEST(Vst3ProgramList, AChoiceIsReportedBackAsTheProgramsValues)
{
    Vst2 vst2;
    for (int32_t p = 0; p < grumwell::kNumPrograms; ++p) {
        SCOPED_TRACE(grumwell::kPrograms[p].name);
        Instance fx(bundle());
        fx.start(44100.0, 256);
        std::vector<float> left(64, 0.1f), right(64, -0.1f);
        float* channels[2] = {left.data(), right.data()};
        HostParameterChanges changes, reported;
        changes.add(kProgram, 0, p / 5.0);
        changes.add(kMix, 0, 0.25);
        ASSERT_EQ(fx.process(channels, channels, 64, &changes, nullptr, &reported), kResultOk);

        host::dispatch(vst2.effect, kez::vst::effSetProgram, 0, p);
        for (uint32_t id = 0; id < kNumParameters; ++id) {
            const HostQueue* queue = reportFor(reported, id);
            ASSERT_NE(queue, nullptr) << "parameter " << id;
            ASSERT_EQ(queue->count, 1) << "parameter " << id;
            EXPECT_EQ(queue->offsets[0], 0);
            const double expected =
                id == kMix ? 0.25 : vst2.effect->getParameter(vst2.effect, static_cast<int32_t>(id));
            EXPECT_EQ(queue->values[0], expected) << "parameter " << id;
        }
        EXPECT_EQ(reportFor(reported, kProgram), nullptr) << "the host chose the program itself";

        changes.clear();
        reported.clear();
        ASSERT_EQ(fx.process(channels, channels, 64, &changes, nullptr, &reported), kResultOk);
        ASSERT_EQ(reported.count, 1) << "without a program, only the meter";
        EXPECT_EQ(reported.queues[0].id, kGainReduction);
        EXPECT_EQ(fx.handler.calls, 0);
    }
}

}  // namespace
