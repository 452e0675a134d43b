// The plug-in file as a host's scanner reads it: the entry and its repeated
// init and deinit, the factories it answers, the one descriptor with its
// features, the extensions an instance offers, and its audio ports.
#include <cstring>

#include "ClapFixture.h"
#include "ClapHostPresetDiscovery.h"

namespace {

using namespace claptest;

// Used for both the entry and the descriptor, which therefore have to report the same version,
// 1.2.10. The checks are non-fatal, so one run shows every part that differs.
void expectVersion(const Version& v)
{
    EXPECT_EQ(v.major, 1u);
    EXPECT_EQ(v.minor, 2u);
    EXPECT_EQ(v.revision, 10u);
}

// Copies the null-terminated array into strings, so that a comparison looks at text and not at
// pointers. A null array gives an empty vector, which then fails the caller's comparison instead
// of crashing the test.
std::vector<std::string> features(const PluginDescriptor& desc)
{
    std::vector<std::string> out;
    for (const char* const* f = desc.features; f != nullptr && *f != nullptr; ++f) out.emplace_back(*f);
    return out;
}

// Hosts that also load a wrapper may init the entry twice and deinit it as
// often; the file keeps working until the last deinit and comes back after
// a new init. This test loads the file for itself, as a scanner does.
TEST(ClapEntry, InitAndDeinitNest)
{
    const Library library(GRUMWELL_CLAP_LIBRARY);
    const Entry& entry = *library.entry;
    expectVersion(entry.version);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(entry.init(library.path.c_str()));
        ASSERT_TRUE(entry.init(library.path.c_str()));
        entry.deinit();
        const auto* factory = static_cast<const PluginFactory*>(entry.getFactory(kPluginFactoryId));
        ASSERT_NE(factory, nullptr) << "one deinit of two ended the file";
        // The plug-in is handed a pointer to this record, so it has to outlive the instance.
        HostRecord host;
        const Plugin* plugin = factory->createPlugin(factory, host.record(), factory->getPluginDescriptor(factory, 0)->id);
        ASSERT_NE(plugin, nullptr);
        EXPECT_TRUE(plugin->init(plugin));
        // Instances go before the deinit that balances the last init, because plug-in code may not
        // be used after it.
        plugin->destroy(plugin);
        entry.deinit();
    }
}

TEST(ClapEntry, AnswersItsFactoriesOnly)
{
    const Entry& entry = *module().entry;
    for (const char* id : {kPluginFactoryId, kPresetDiscoveryFactoryId, kPresetDiscoveryFactoryDraftId})
        EXPECT_NE(entry.getFactory(id), nullptr) << id;
    // Near misses: a known name with another version suffix, one without its suffix, and the empty
    // string. A lookup that matched only the start of an id would answer some of these.
    for (const char* id : {"clap.plugin-factory/2", "clap.preset-discovery-factory", "", "clap.plugin-invalidation-factory/1"})
        EXPECT_EQ(entry.getFactory(id), nullptr) << id;
}

TEST(ClapFactory, DescribesOnePlugin)
{
    const PluginFactory* factory = module().factory;
    ASSERT_EQ(factory->getPluginCount(factory), 1u);
    // With a count of 1, index 1 is the first one past the end.
    EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);
    const PluginDescriptor* desc = factory->getPluginDescriptor(factory, 0);
    ASSERT_NE(desc, nullptr);
    expectVersion(desc->version);
    EXPECT_STREQ(desc->id, "com.mirovaset.grumwell");
    EXPECT_STREQ(desc->name, "Grumwell");
    EXPECT_STREQ(desc->vendor, "mirovaset");
    EXPECT_STREQ(desc->versionText, GRUMWELL_VERSION);
    for (const char* text : {desc->url, desc->manualUrl, desc->supportUrl, desc->description})
        EXPECT_NE(text, nullptr) << "optional texts are given, empty if need be";
    // Vector equality also checks order and length, so a feature added, dropped or moved in the
    // descriptor has to be changed here too.
    EXPECT_EQ(features(*desc), (std::vector<std::string>{"audio-effect", "distortion", "compressor", "stereo"}));

    HostRecord host;
    // One letter short of the real id, which catches a comparison that stops at the end of the
    // shorter string.
    EXPECT_EQ(factory->createPlugin(factory, host.record(), "com.mirovaset.grumwel"), nullptr);
    EXPECT_EQ(factory->createPlugin(factory, host.record(), ""), nullptr);
    const Instance fx(module());
    // Compares addresses: an instance has to point at the very descriptor the factory hands out,
    // not at an equal copy.
    EXPECT_EQ(fx.plugin->desc, desc);
}

TEST(ClapFactory, CreatingCallsNothingOnTheHost)
{
    const PluginFactory* factory = module().factory;
    HostRecord host;
    const Plugin* plugin = factory->createPlugin(factory, host.record(), module().pluginId());
    ASSERT_NE(plugin, nullptr);
    const HostCalls& calls = host.calls;
    // Summed before destroy, so that only creation is measured. A failure shows the total, not
    // which of the five calls was made.
    EXPECT_EQ(calls.rescans + calls.loaded + calls.restartRequests + calls.processRequests + calls.callbackRequests, 0);
    plugin->destroy(plugin);  // never initialised: a host may give up before init
}

TEST(ClapExtensions, OffersWhatItImplementsOnly)
{
    const Instance fx(module());
    // The preset-load extension is asked for under both its final and its draft id, as hosts may
    // know only one of them.
    for (const char* id : {kAudioPortsId, kParamsId, kStateId, kPresetLoadId, kPresetLoadDraftId, kGuiId,
                           kTimerSupportId, kPosixFdSupportId})
        EXPECT_NE(fx.plugin->getExtension(fx.plugin, id), nullptr) << id;
    for (const char* id : {"clap.latency", "clap.tail", "clap.render", "clap.note-ports",
                           "clap.state-context/2", "clap.audio-ports-config", ""})
        EXPECT_EQ(fx.plugin->getExtension(fx.plugin, id), nullptr) << id;
}

TEST(ClapAudioPorts, OneMainStereoPortEachWay)
{
    const Instance fx(module());
    for (bool isInput : {true, false}) {
        SCOPED_TRACE(isInput ? "input" : "output");
        ASSERT_EQ(fx.ports->count(fx.plugin, isInput), 1u);
        AudioPortInfo info;
        // Filled with a non-zero pattern so that a field the plug-in forgets to write can't pass
        // by luck: an untouched id would read 0xABABABAB, not the expected 0.
        std::memset(&info, 0xAB, sizeof info);
        ASSERT_TRUE(fx.ports->get(fx.plugin, 0, isInput, &info));
        EXPECT_EQ(info.id, 0u);
        EXPECT_STREQ(info.name, isInput ? "Input" : "Output");
        // Equality, not a bit test: any further flag set on the port fails here.
        EXPECT_EQ(info.flags, kPortIsMain);
        EXPECT_EQ(info.channelCount, 2u);
        ASSERT_NE(info.portType, nullptr);
        EXPECT_STREQ(info.portType, "stereo");
        // This is the id of the port in the other direction that may share its buffers. Both ports
        // have id 0, so 0 pairs input with output and permits processing in place.
        EXPECT_EQ(info.inPlacePair, 0u);
        EXPECT_FALSE(fx.ports->get(fx.plugin, 1, isInput, &info));
    }
}

}  // namespace
