// The factory programs as presets inside the plug-in file: a host indexes
// them through the preset discovery factory, without an instance, and loads
// one into an instance by its program number, as a VST 2.4 program change.
#include <cstring>
#include <memory>
#include <string>

#include "../PluginFactory.h"
#include "../PluginIdentity.h"
#include "ClapFactories.h"
#include "ClapInstance.h"

namespace kez::clap {

namespace {

// Serves two separate paths that meet in the load key, a program's number as text. While indexing,
// the host creates a provider, whose init declares one location inside the plug-in file and whose
// getMetadata lists each program with its key. When loading, the host gives that same location and
// key to fromLocation, which turns the key back into a number and switches the instance's program.
// The paths share no state, so both must build keys with loadKey for a listed preset to be
// loadable.
constexpr const char* kLocationName = "Factory";

// The load key of program `index`, and back. Only the exact spelling of an
// existing program's number is one.
std::string loadKey(int32_t index) { return std::to_string(index); }

// Compares spellings instead of parsing, so nothing but loadKey's own output matches: with 4
// programs "2" gives 2, while "02", "+2", "2 " and "4" give -1.
int32_t programFromKey(const char* key, int32_t numPrograms)
{
    // Comparing a std::string with a null pointer is undefined, so null must be turned away before
    // the loop.
    if (key == nullptr) return -1;
    for (int32_t i = 0; i < numPrograms; ++i)
        if (loadKey(i) == key) return i;
    return -1;
}

bool fromLocation(const PluginRecord* record, uint32_t kind, const char* location, const char* key)
{
    Instance& instance = instanceOf(record);
    try {
        // The key is looked up only for the one location providerInit declares, kind plug-in with
        // a null location; another kind or a path falls to -1 and is refused like an unknown key.
        const int32_t program = kind == kLocationPlugin && location == nullptr
                                    ? programFromKey(key, instance.plugin->numPrograms())
                                    : -1;
        if (program < 0) {
            const HostPresetLoad* host = instance.hostPresetLoad;
            if (host != nullptr && host->onError != nullptr)
                host->onError(instance.host, kind, location, key, 0, "no factory program has this load key");
            return false;
        }
        instance.plugin->setProgram(program);
        // Comes after setProgram, since a host that rescans at once must read the new program's
        // values, and before the host is told that the load is done.
        valuesChangedOutside(instance);
        const HostPresetLoad* host = instance.hostPresetLoad;
        if (host != nullptr && host->loaded != nullptr) host->loaded(instance.host, kind, location, key);
        return true;
    } catch (...) {
        // The keys built for the comparison are strings and may throw; the exception must not
        // cross into the host, which sees a plain failure.
        return false;
    }
}

// The discovery side, which needs no instance of the host's.

const PresetProviderDescriptor& providerDescriptor()
{
    static const std::string id = std::string(pluginIdentity().clapId) + ".presets";
    static const std::string name = std::string(pluginIdentity().name) + " factory programs";
    // The descriptor keeps bare pointers into the two strings above, so they must be static too
    // and be built first. A plug-in id of "a.b" gives the provider id "a.b.presets".
    static const PresetProviderDescriptor descriptor{kVersion, id.c_str(), name.c_str(), pluginIdentity().vendor};
    return descriptor;
}

// One heap block holds both the record the host sees and the indexer kept for init; providerData
// points back to the whole of it.
struct Provider {
    PresetProvider record{};
    const PresetIndexer* indexer = nullptr;
};

const PresetIndexer* indexerOf(const PresetProvider* provider)
{
    return static_cast<const Provider*>(provider->providerData)->indexer;
}

bool providerInit(const PresetProvider* provider)
{
    const PresetIndexer* indexer = indexerOf(provider);
    if (indexer == nullptr || indexer->declareLocation == nullptr) return false;
    // This record lives on the stack and is gone once declareLocation returns, though the name it
    // points to is a literal and lasts.
    const PresetLocation location{kPresetIsFactoryContent, kLocationName, kLocationPlugin, nullptr};
    return indexer->declareLocation(indexer, &location);
}

void providerDestroy(const PresetProvider* provider) { delete static_cast<Provider*>(provider->providerData); }

bool getMetadata(const PresetProvider*, uint32_t kind, const char* location, const PresetMetadataReceiver* receiver)
{
    if (receiver == nullptr || receiver->beginPreset == nullptr) return false;
    if (kind != kLocationPlugin || location != nullptr) return false;
    try {
        // The program names are the effect's: an instance of our own tells them.
        const std::unique_ptr<Plugin> plugin(createPlugin());
        // Both this record and the names and keys passed below last only for the calls that
        // receive them, at most until this function returns, when the temporary plug-in goes too.
        const UniversalPluginId pluginId{"clap", pluginDescriptor().id};
        for (int32_t i = 0; i < plugin->numPrograms(); ++i) {
            // A false return is the host's wish to stop, not an error, so the listing ends early
            // and the function still returns true.
            if (!receiver->beginPreset(receiver, plugin->program(i).name.c_str(), loadKey(i).c_str())) break;
            if (receiver->addPluginId != nullptr) receiver->addPluginId(receiver, &pluginId);
            if (receiver->setFlags != nullptr) receiver->setFlags(receiver, kPresetIsFactoryContent);
        }
        return true;
    } catch (...) {
        // Presets reported before the exception are not taken back; the false return tells the
        // host that the listing is incomplete.
        if (receiver->onError != nullptr) receiver->onError(receiver, 0, "out of memory");
        return false;
    }
}

const void* providerExtension(const PresetProvider*, const char*) { return nullptr; }

uint32_t providerCount(const PresetDiscoveryFactory*) { return 1; }

const PresetProviderDescriptor* providerAt(const PresetDiscoveryFactory*, uint32_t index)
{
    try {
        // The first call builds the descriptor's strings and may run out of memory, hence the try;
        // if it does, the next call tries again.
        return index == 0 ? &providerDescriptor() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

const PresetProvider* createProvider(const PresetDiscoveryFactory*, const PresetIndexer* indexer, const char* id)
{
    try {
        // The null test must come first, as strcmp may not be given a null pointer.
        if (id == nullptr || std::strcmp(id, providerDescriptor().id) != 0) return nullptr;
        auto provider = std::make_unique<Provider>();
        // Only stored here, even when null: providerInit is the first to call it, and fails if it
        // is missing.
        provider->indexer = indexer;
        provider->record.desc = &providerDescriptor();
        provider->record.providerData = provider.get();
        provider->record.init = providerInit;
        provider->record.destroy = providerDestroy;
        provider->record.getMetadata = getMetadata;
        provider->record.getExtension = providerExtension;
        // Ownership passes to the host here, and providerDestroy is what frees the block. Until
        // this line the unique_ptr holds it, so an exception leaks nothing.
        return &provider.release()->record;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

// Filled by position, so the functions must follow the order of the struct's members. The extern
// declaration in the included header gives this const external linkage.
const PresetLoadExtension kPresetLoad{fromLocation};

const PresetDiscoveryFactory kPresetDiscoveryFactory{providerCount, providerAt, createProvider};

}  // namespace kez::clap
