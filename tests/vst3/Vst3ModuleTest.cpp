// The module as a host scans it: the library file, the factory's classes,
// what each object answers, and that every reference a host lends comes back.
#include <set>

#include "ElfFile.h"
#include "Vst3Fixture.h"

namespace {

using namespace vst3test;

// Chosen once; hosts store them in projects and presets, so they never change.
constexpr const char* kProcessorClassId = "50D25715E8CC7AAD12C146DC6B009D2E";
constexpr const char* kControllerClassId = "90B6697C5D63E463402D2C58C00ABE0C";

TEST(Vst3Module, LibraryExportsOnlyTheModuleFunctionsAndNeedsOnlyLibcAndLibm)
{
    const host::ElfFile elf(bundle().path.c_str());
    // A process can load only a library of its own word size, so the ELF class has to match the
    // pointer width this test was built with.
    EXPECT_EQ(elf.is64Bit(), sizeof(void*) == 8);
    std::set<std::string> exported;
    for (const host::ElfFile::Symbol& s : elf.dynamicSymbols()) {
        // In ELF, binding 1 is global, 2 is weak and 10 is GNU unique. Other modules can link to
        // all three, so a weak symbol from an inline function or template counts as an export just
        // as a plain function does. Undefined symbols are imports and stay out of the set.
        const bool global = s.binding == 1 || s.binding == 2 || s.binding == 10;
        if (global && s.defined) exported.insert(s.name);
    }
    EXPECT_EQ(exported, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}));
    // A multiset keeps duplicates, so a library listed twice fails the comparison below.
    std::multiset<std::string> needed;
    for (const std::string& name : elf.neededLibraries()) {
#ifdef GRUMWELL_SANITIZED
        // Sanitizer builds bring in their runtime as a shared library. The match is on the prefix
        // because a version suffix follows the name.
        if (name.rfind("libasan.so", 0) == 0 || name.rfind("libubsan.so", 0) == 0 ||
            name.rfind("libtsan.so", 0) == 0)
            continue;
#endif
        needed.insert(name);
    }
    // The match is exact: a shared C++ runtime such as libstdc++ among the dependencies fails
    // here.
    EXPECT_EQ(needed, (std::multiset<std::string>{"libc.so.6", "libm.so.6"}));
}

TEST(Vst3Module, EntryAndExitPairUp)
{
    const Module& module = bundle();
    // The module is shared by the whole test program, so this extra entry is paired with its own
    // exit.
    EXPECT_TRUE(module.entry(module.handle));
    EXPECT_TRUE(module.exit());
}

TEST(Vst3Module, FactoryDescribesTheProcessorAndItsController)
{
    // Borrowed from the shared module, so this test doesn't release it.
    void* factory = bundle().factory;
    PFactoryInfo factoryInfo{};
    ASSERT_EQ(call<tresult>(factory, slot::getFactoryInfo, &factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "mirovaset");
    EXPECT_EQ(factoryInfo.flags, 16) << "texts in Unicode";
    // The loop below asks for classes 0 and 1, so a wrong count ends the test here.
    ASSERT_EQ(call<int32_t>(factory, slot::countClasses), 2);

    // One row per class, in the order the factory numbers them. Flag 1 is VST 3's kDistributable,
    // which lets a host run the processor apart from its controller.
    struct Expected {
        const char* id;
        const char* category;
        const char* name;
        uint32_t flags;
        const char* subCategories;
    };
    const Expected expected[2] = {
        {kProcessorClassId, "Audio Module Class", "Grumwell", 1, "Fx|Distortion|Dynamics"},
        {kControllerClassId, "Component Controller Class", "Grumwell Controller", 0, ""},
    };
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        PClassInfo info{};
        ASSERT_EQ(call<tresult>(factory, slot::getClassInfo, i, &info), kResultOk);
        Iid id{};
        // The class id is 16 raw bytes with no terminator, so it is copied by length and compared
        // as hex text.
        std::memcpy(id.bytes, info.cid, 16);
        EXPECT_EQ(id.hex(), expected[i].id);
        EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ(info.category, expected[i].category);
        EXPECT_STREQ(info.name, expected[i].name);

        // The three generations of class info have to describe the same class, so the two later
        // ones are held to the id bytes of the first as well as to the row.
        PClassInfo2 info2{};
        ASSERT_EQ(call<tresult>(factory, slot::getClassInfo2, i, &info2), kResultOk);
        EXPECT_EQ(std::memcmp(info2.cid, info.cid, 16), 0);
        EXPECT_STREQ(info2.category, expected[i].category);
        EXPECT_STREQ(info2.name, expected[i].name);
        EXPECT_EQ(info2.classFlags, expected[i].flags);
        EXPECT_STREQ(info2.subCategories, expected[i].subCategories);
        // Checked apart from the table, so that an edit to the row can't turn the effect into an
        // instrument unnoticed.
        EXPECT_EQ(std::string(info2.subCategories).find("Instrument"), std::string::npos);
        EXPECT_STREQ(info2.vendor, "mirovaset");
        EXPECT_STREQ(info2.version, GRUMWELL_VERSION);

        PClassInfoW wide{};
        ASSERT_EQ(call<tresult>(factory, slot::getClassInfoUnicode, i, &wide), kResultOk);
        EXPECT_EQ(std::memcmp(wide.cid, info.cid, 16), 0);
        // In the Unicode struct the name, vendor and version are UTF-16 and go through ascii(),
        // while the category texts stay 8-bit and are compared directly.
        EXPECT_EQ(ascii(wide.name), expected[i].name);
        EXPECT_EQ(ascii(wide.vendor), "mirovaset");
        EXPECT_EQ(ascii(wide.version), GRUMWELL_VERSION);
        EXPECT_EQ(wide.classFlags, expected[i].flags);
        EXPECT_STREQ(wide.subCategories, expected[i].subCategories);
    }
    PClassInfo beyond{};
    EXPECT_EQ(call<tresult>(factory, slot::getClassInfo, 2, &beyond), kInvalidArgument);
    EXPECT_EQ(call<tresult>(factory, slot::getClassInfo2, -1, &beyond), kInvalidArgument);
}

// What each object hands out, and what it refuses: among the refusals the
// interfaces a host asks for that Grumwell has no use for.
TEST(Vst3Module, ObjectsAnswerTheirInterfacesAndRefuseOthers)
{
    const Module& module = bundle();
    struct Case {
        // A reference, so the class id it is bound to must outlive the table; both ids are locals
        // declared above.
        const Iid& cid;
        std::vector<Iid> offered, refused;
    };
    const Iid processorClass = Iid::fromHex(kProcessorClassId);
    const Iid controllerClass = Iid::fromHex(kControllerClassId);
    const Iid hostQueried[] = {Iid::fromHex("C127120870594098B9DD34B36BB0195E"),
                               Iid::fromHex("50553FD91D2C4C24B410F484C5FB9F3F")};
    const Case cases[] = {
        {processorClass,
         {iid::FUnknown, iid::IPluginBase, iid::IComponent, iid::IAudioProcessor, iid::IConnectionPoint},
         {iid::IEditController, iid::IPlugView, iid::IUnitInfo, iid::IPluginFactory, hostQueried[0]}},
        {controllerClass,
         {iid::FUnknown, iid::IPluginBase, iid::IEditController, iid::IUnitInfo, iid::IConnectionPoint},
         {iid::IComponent, iid::IAudioProcessor, iid::IPlugView, iid::IEditController2, hostQueried[0],
          hostQueried[1]}},
    };
    for (const Case& c : cases) {
        // This is the one reference the test owns for the object; the release at the end of the
        // loop body gives it back.
        void* object = module.create(c.cid, iid::FUnknown);
        ASSERT_NE(object, nullptr);
        for (const Iid& i : c.offered) {
            // A successful query adds a reference, so both face and identity have to be released
            // before the final count means anything.
            void* face = queryInterface(object, i);
            EXPECT_NE(face, nullptr) << i.hex();
            // The failure is already recorded; skipping on lets the remaining interfaces be
            // checked without a call through null.
            if (face == nullptr) continue;
            // Every interface leads back to the same object.
            void* identity = queryInterface(face, iid::FUnknown);
            EXPECT_EQ(identity, object) << i.hex();
            release(identity);
            release(face);
        }
        for (const Iid& i : c.refused) {
            // Starts as a non-null marker that is never dereferenced, so finding null afterwards
            // proves that the refusal itself cleared the pointer.
            void* face = reinterpret_cast<void*>(1);
            EXPECT_EQ(call<tresult>(object, slot::queryInterface, i.bytes, &face), kNoInterface) << i.hex();
            EXPECT_EQ(face, nullptr);
        }
        // release returns the count that remains. Anything above 0 means that a query, granted or
        // refused, left a reference behind.
        EXPECT_EQ(release(object), 0u) << "the references handed out all came back";
    }

    // Starts as success, so the expected code can only come from create. Two refusals follow: a
    // class the factory doesn't have, and a known class asked for an interface it lacks.
    tresult result = kResultOk;
    EXPECT_EQ(module.create(Iid::fromHex("0123456789ABCDEF0123456789ABCDEF"), iid::IComponent, &result), nullptr);
    EXPECT_EQ(result, kNoInterface);
    EXPECT_EQ(module.create(processorClass, iid::IEditController, &result), nullptr);
    EXPECT_EQ(result, kNoInterface);
}

// Terminate lets go of everything the host lent: its context, the component
// handler and the connection proxies.
TEST(Vst3Module, HostObjectsAreGivenBackAtTeardown)
{
    const Module& module = bundle();
    HostApplication context;
    HostComponentHandler handler;
    // One proxy per direction stands between the two objects, as in hosts that don't connect them
    // directly. Like the context and the handler, they live on the stack and count the references
    // taken on them.
    ConnectionProxy toController, toProcessor;

    void* component = module.create(Iid::fromHex(kProcessorClassId), iid::IComponent);
    void* controller = module.create(Iid::fromHex(kControllerClassId), iid::IEditController);
    ASSERT_NE(component, nullptr);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(call<tresult>(component, slot::initialize, &context), kResultOk);
    EXPECT_EQ(call<tresult>(controller, slot::initialize, &context), kResultOk);
    EXPECT_EQ(call<tresult>(controller, slot::setComponentHandler, &handler), kResultOk);
    // These are further references to the two objects, and must be released before the final
    // counts can reach 0.
    void* componentPoint = queryInterface(component, iid::IConnectionPoint);
    void* controllerPoint = queryInterface(controller, iid::IConnectionPoint);
    ASSERT_NE(componentPoint, nullptr);
    ASSERT_NE(controllerPoint, nullptr);
    EXPECT_EQ(call<tresult>(componentPoint, slot::connect, &toController), kResultOk);
    EXPECT_EQ(call<tresult>(controllerPoint, slot::connect, &toProcessor), kResultOk);
    // A refused second connect must not keep another reference either, or the proxy would end at 2
    // instead of 1.
    EXPECT_EQ(call<tresult>(componentPoint, slot::connect, &toController), kResultFalse) << "already connected";

    // Teardown without disconnect: terminate alone has to let go.
    release(componentPoint);
    release(controllerPoint);
    EXPECT_EQ(call<tresult>(controller, slot::terminate), kResultOk);
    EXPECT_EQ(call<tresult>(component, slot::terminate), kResultOk);
    // Read while both plug-in objects still exist, so it is terminate and not their destruction
    // that gave the references back. The 1 that remains is the test's own.
    EXPECT_EQ(handler.references, 1);
    EXPECT_EQ(toController.references, 1);
    EXPECT_EQ(toProcessor.references, 1);
    EXPECT_EQ(context.references, 1);
    EXPECT_EQ(release(controller), 0u);
    EXPECT_EQ(release(component), 0u);
    EXPECT_EQ(handler.calls, 0) << "nothing to report without an editor";
}

}  // namespace
