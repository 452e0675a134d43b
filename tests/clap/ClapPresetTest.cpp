// The factory programs as a host finds them through preset discovery, under
// either factory id, and loads them through the preset-load extension.
#include <cstring>

#include "ClapFixture.h"
#include "ClapHostPresetDiscovery.h"

namespace {

using namespace claptest;

// In program order: a name's index is the program's number and, written in decimal, the preset's
// key. The length also serves as the expected number of presets.
const char* const kProgramNames[] = {"Clean", "Warmth", "Drum Crush", "Phat Bus", "Mech Bite", "Dark Ritual"};

// What a host's indexer hears: the locations a provider declares and the
// presets it reports, each with its plug-in ids and flags.
struct Preset {
    // Copies of the provider's strings, which need not stay valid once the callback has returned.
    std::string name, key;
    std::vector<std::pair<std::string, std::string>> pluginIds;
    uint32_t flags = 0;
};

// Keeps only whether the location pointer was null, since a preset inside the plug-in has no path
// to name.
struct Location {
    uint32_t flags;
    std::string name;
    uint32_t kind;
    bool locationIsNull;
};

// The host's side of the indexer as a C struct of function pointers. The lambdas capture nothing,
// so that they convert to plain pointers, and find their object again through indexerData.
class Indexer {
public:
    Indexer()
    {
        record.indexerData = this;
        record.declareFiletype = [](const PresetIndexer*, const void*) { return true; };
        record.declareLocation = [](const PresetIndexer* i, const PresetLocation* l) {
            // A null name is stored as a visible text, since building a std::string from a null
            // pointer is undefined.
            self(i).locations.push_back({l->flags, l->name != nullptr ? l->name : "<null>", l->kind,
                                         l->location == nullptr});
            return true;
        };
        record.declareSoundpack = [](const PresetIndexer*, const void*) { return true; };
        record.getExtension = [](const PresetIndexer*, const char*) -> const void* { return nullptr; };
    }
    // A copied record would still carry the address of the first object in indexerData, and its
    // callbacks would write there.
    Indexer(const Indexer&) = delete;
    Indexer& operator=(const Indexer&) = delete;

    // The trailing nulls are the data pointer and the callbacks. The constructor's body fills them
    // in, which runs after this initialiser.
    PresetIndexer record{{1, 2, 10}, "grumwell-test-indexer", "", "", "1.0.0", nullptr,
                         nullptr,    nullptr,                 nullptr, nullptr};
    std::vector<Location> locations;

private:
    static Indexer& self(const PresetIndexer* i) { return *static_cast<Indexer*>(i->indexerData); }
};

// Collects what a provider reports and counts calls that break the order: beginPreset has to come
// first and return true before details of that preset may follow.
class Receiver {
public:
    // The default limit is never reached, so a receiver made without an argument takes all
    // presets.
    explicit Receiver(size_t acceptPresets = SIZE_MAX) : accept(acceptPresets)
    {
        record.receiverData = this;
        record.onError = [](const MetadataReceiver* r, int32_t, const char*) { ++self(r).errors; };
        record.beginPreset = [](const MetadataReceiver* r, const char* name, const char* key) {
            Receiver& me = self(r);
            // Looks at the answer to the previous beginPreset and so must run before the next line
            // replaces it. With a limit of 2, the calls at sizes 0 and 1 are taken and the third
            // is refused at size 2. A fourth would still find refused set and count as stray.
            if (me.refused) ++me.strayCalls;
            me.refused = me.presets.size() == me.accept;
            if (me.refused) return false;
            me.presets.push_back({name != nullptr ? name : "<null>", key != nullptr ? key : "<null>", {}, 0});
            return true;
        };
        record.addPluginId = [](const MetadataReceiver* r, const UniversalPluginId* id) {
            // Goes through current(), so an id reported without an accepted preset is counted and
            // not stored.
            current(r).pluginIds.emplace_back(id->abi, id->id);
        };
        // The callbacks that do nothing are still set, because a provider may call any of them and
        // a null pointer would crash it.
        record.setSoundpackId = [](const MetadataReceiver*, const char*) {};
        record.setFlags = [](const MetadataReceiver* r, uint32_t flags) { current(r).flags = flags; };
        record.addCreator = [](const MetadataReceiver*, const char*) {};
        record.setDescription = [](const MetadataReceiver*, const char*) {};
        record.setTimestamps = [](const MetadataReceiver*, uint64_t, uint64_t) {};
        record.addFeature = [](const MetadataReceiver*, const char*) {};
        record.addExtraInfo = [](const MetadataReceiver*, const char*, const char*) {};
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    MetadataReceiver record{};
    std::vector<Preset> presets;
    int errors = 0;
    int strayCalls = 0;  // calls with no preset begun, or after the host refused one

private:
    static Receiver& self(const MetadataReceiver* r) { return *static_cast<Receiver*>(r->receiverData); }
    static Preset& current(const MetadataReceiver* r)
    {
        // Takes the writes of stray calls, so the callbacks always have a preset to write to. It
        // is shared by all receivers and its content is never checked.
        static Preset nowhere;
        Receiver& me = self(r);
        // After a refusal back() would still be the last accepted preset, and details of the
        // refused one would land in it. The empty check keeps back() from being called on an empty
        // vector.
        if (me.presets.empty() || me.refused) {
            ++me.strayCalls;
            return nowhere;
        }
        return me.presets.back();
    }
    size_t accept;
    bool refused = false;
};

class PresetDiscovery : public testing::TestWithParam<const char*> {
protected:
    // GetParam() is the factory id under test. The result is null when the entry does not answer
    // that id, so a caller has to check it before use.
    const PresetDiscoveryFactory* factory() const
    {
        return static_cast<const PresetDiscoveryFactory*>(module().entry->getFactory(GetParam()));
    }
};

TEST_P(PresetDiscovery, OneProviderWithOneLocationOfSixPresets)
{
    const PresetDiscoveryFactory* f = factory();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->count(f), 1u);
    const PresetProviderDescriptor* desc = f->getDescriptor(f, 0);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->version.major, 1u);
    EXPECT_EQ(desc->version.minor, 2u);
    EXPECT_EQ(desc->version.revision, 10u);
    EXPECT_STREQ(desc->id, "com.mirovaset.grumwell.presets");
    EXPECT_STREQ(desc->name, "Grumwell factory programs");
    EXPECT_STREQ(desc->vendor, "mirovaset");
    EXPECT_EQ(f->getDescriptor(f, 1), nullptr);

    Indexer indexer;
    // A provider id that is not in the list gives null and no default provider.
    EXPECT_EQ(f->create(f, &indexer.record, "com.mirovaset.other"), nullptr);
    const PresetProvider* provider = f->create(f, &indexer.record, desc->id);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->desc, desc);
    // create may only build the provider. The indexer gets its declarations during init, which is
    // why the same list is counted again after it.
    EXPECT_TRUE(indexer.locations.empty()) << "the indexer is called before init";
    ASSERT_TRUE(provider->init(provider));
    ASSERT_EQ(indexer.locations.size(), 1u);
    EXPECT_EQ(indexer.locations[0].flags, kPresetIsFactoryContent);
    EXPECT_EQ(indexer.locations[0].name, "Factory");
    EXPECT_EQ(indexer.locations[0].kind, kLocationPlugin);
    EXPECT_TRUE(indexer.locations[0].locationIsNull);

    Receiver receiver;
    // Asks with the kind and the null location that were declared above, as a host would when it
    // reads a location.
    ASSERT_TRUE(provider->getMetadata(provider, kLocationPlugin, nullptr, &receiver.record));
    ASSERT_EQ(receiver.presets.size(), std::size(kProgramNames));
    for (size_t i = 0; i < receiver.presets.size(); ++i) {
        const Preset& p = receiver.presets[i];
        SCOPED_TRACE(kProgramNames[i]);
        EXPECT_EQ(p.name, kProgramNames[i]);
        EXPECT_EQ(p.key, std::to_string(i));
        // Fatal, because the lines below read the first element.
        ASSERT_EQ(p.pluginIds.size(), 1u);
        EXPECT_EQ(p.pluginIds[0].first, "clap");
        EXPECT_EQ(p.pluginIds[0].second, module().pluginId());
        EXPECT_EQ(p.flags, kPresetIsFactoryContent);
    }
    EXPECT_EQ(receiver.errors, 0);
    EXPECT_EQ(receiver.strayCalls, 0);

    // A host that wants no more presets says so by refusing one.
    Receiver enough(2);
    // The return value is left open: what counts is that after two presets and one refusal no
    // further call arrives.
    provider->getMetadata(provider, kLocationPlugin, nullptr, &enough.record);
    EXPECT_EQ(enough.presets.size(), 2u);
    EXPECT_EQ(enough.strayCalls, 0) << "the provider went on after a refusal";
    provider->destroy(provider);
}

INSTANTIATE_TEST_SUITE_P(UnderBothIds, PresetDiscovery,
                         testing::Values(kPresetDiscoveryFactoryId, kPresetDiscoveryFactoryDraftId),
                         [](const testing::TestParamInfo<const char*>& id) {
                             // The name generator is needed because the ids hold dots, dashes and
                             // slashes, which GoogleTest does not allow in test names. The two
                             // results must differ, since names within a suite have to be unique.
                             return std::string(id.param).find("draft") != std::string::npos ? "Draft" : "Final";
                         });

// Loading a listed preset sets the program's values as VST 2.4 programs
// do, and tells the host: values to rescan, the preset loaded.
TEST(PresetLoad, EachKeySetsItsProgramAndTellsTheHost)
{
    for (int32_t program = 0; program < kProgramCount; ++program) {
        SCOPED_TRACE(kProgramNames[program]);
        // A new instance for each program, so the host's counters start at zero and the exact
        // counts below belong to this one load.
        Instance fx(module());
        ASSERT_TRUE(fx.loadPreset(key(program).c_str()));
        for (uint32_t id = 0; id < kParameterCount; ++id) {
            const double plain = grumwell::kPrograms[program].plainValues[id];
            EXPECT_EQ(fx.value(id), storedPlain(id, plain)) << parameterModel(id).name;
        }
        EXPECT_EQ(fx.host.calls.rescans, 1);
        // Only the values have changed. Flags that announce new names or ranges would make a host
        // read more than it needs to.
        EXPECT_EQ(fx.host.calls.rescanFlags, kRescanValues);
        EXPECT_EQ(fx.host.calls.loaded, 1);
        EXPECT_EQ(fx.host.calls.loadErrors, 0);
        EXPECT_EQ(fx.host.calls.lastKind, kLocationPlugin);
        EXPECT_TRUE(fx.host.calls.lastLocationWasNull);
        EXPECT_EQ(fx.host.calls.lastKey, key(program));
    }
}

TEST(PresetLoad, UnknownPresetsAreRefusedAndReported)
{
    struct Case {
        uint32_t kind;
        const char* location;
        const char* key;
    };
    // 6 is the first key past the six programs. "1x" begins with a valid number, so the whole key
    // has to be read. The last two use the valid key "1" with a file location and with a kind CLAP
    // does not define, so it is the location that must be refused.
    const Case cases[] = {
        {kLocationPlugin, nullptr, "6"},  {kLocationPlugin, nullptr, "-1"}, {kLocationPlugin, nullptr, "x"},
        {kLocationPlugin, nullptr, ""},   {kLocationPlugin, nullptr, "1x"}, {kLocationFile, "/tmp/Warmth", "1"},
        {7, nullptr, "1"},
    };
    Instance fx(module());
    // Starts from a program other than the first, so that falling back to program 0 or to the
    // defaults would change the saved state.
    ASSERT_TRUE(fx.loadPreset("3"));
    const std::vector<uint8_t> before = fx.save();
    int errors = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + ", key \"" + c.key + "\"");
        EXPECT_FALSE(fx.presetLoad->fromLocation(fx.plugin, c.kind, c.location, c.key));
        // Each refusal must report exactly one error, so the expected count rises by one per case.
        EXPECT_EQ(fx.host.calls.loadErrors, ++errors);
        EXPECT_EQ(fx.host.calls.lastKey, c.key);
        EXPECT_EQ(fx.host.calls.lastKind, c.kind);
        // Comparing the saved bytes covers the whole stored state, not only the values a host can
        // ask for.
        EXPECT_EQ(fx.save(), before);
    }
    // The one load counted is the preset "3" from the start.
    EXPECT_EQ(fx.host.calls.loaded, 1);
    EXPECT_FALSE(fx.presetLoad->fromLocation(fx.plugin, kLocationPlugin, nullptr, nullptr));
}

// Hosts that offer neither extension still load presets; the older id of
// the extension reaches the same loader.
TEST(PresetLoad, WorksWithoutHostExtensionsAndUnderTheDraftId)
{
    // With false the host offers neither extension, so the plug-in has to cope with finding none
    // before it reports anything.
    Instance quiet(module(), false);
    EXPECT_TRUE(quiet.loadPreset("5"));
    // A refusal has nobody to tell here either, and the sum of the counters below covers it.
    EXPECT_FALSE(quiet.loadPreset("9"));
    EXPECT_EQ(quiet.value(kCutoff), storedPlain(kCutoff, grumwell::kPrograms[5].plainValues[kCutoff]));
    EXPECT_EQ(quiet.host.calls.rescans + quiet.host.calls.loaded + quiet.host.calls.loadErrors, 0);

    Instance fx(module());
    const auto* draft = fx.extension<PresetLoad>(kPresetLoadDraftId);
    ASSERT_NE(draft, nullptr);
    EXPECT_TRUE(draft->fromLocation(fx.plugin, kLocationPlugin, nullptr, "2"));
    EXPECT_EQ(fx.value(kMech), storedPlain(kMech, grumwell::kPrograms[2].plainValues[kMech]));
    // A load through the older id reports to the host as well, just as one through the final id
    // does.
    EXPECT_EQ(fx.host.calls.loaded, 1);
}

}  // namespace
