// Our own declarations of the CLAP preset discovery records: how a host
// indexes the presets a plug-in file holds, possibly in another thread or
// process, without creating an instance. Every function is thread-safe.
#pragma once

#include "ClapAbi.h"

namespace kez::clap {

// Fixes the memory layout that host and plug-in share while presets are indexed. Control passes
// from factory to provider to host: the factory's create ties a new provider to the host's
// indexer, init declares locations to that indexer, and getMetadata then reports the presets of
// one location through a receiver. Both sides find members by position, so their order and types
// must stay as they are; the static_asserts stop the build when a size or a checked offset shifts.
inline constexpr const char* kPresetDiscoveryFactoryId = "clap.preset-discovery-factory/2";
// The same factory under its draft name, for hosts that still ask for it.
inline constexpr const char* kPresetDiscoveryFactoryDraftId = "clap.preset-discovery-factory/draft-2";

// The provider sets this on the location it declares and again on the presets it lists, through
// setFlags.
inline constexpr uint32_t kPresetIsFactoryContent = 1u << 0;

struct PresetProviderDescriptor {
    Version version;
    const char* id;
    const char* name;
    const char* vendor;
};
// The first figure holds for 8-byte pointers, the second for 4-byte ones. The 12 bytes of version
// are padded to 16 before an 8-byte pointer, and three pointers make 40; with 4-byte pointers
// nothing is padded and 12 + 3 * 4 = 24.
static_assert(sizeof(PresetProviderDescriptor) == wordOffset(40, 24));
static_assert(offsetof(PresetProviderDescriptor, id) == wordOffset(16, 12) &&
              offsetof(PresetProviderDescriptor, vendor) == wordOffset(32, 20));

// The host hands kind and location back to getMetadata to say which presets it wants listed. With
// 8-byte pointers each 32-bit field is followed by 4 bytes of padding, which puts kind at 16 and
// location at 24.
struct PresetLocation {
    uint32_t flags;
    const char* name;
    uint32_t kind;
    const char* location;  // null for presets inside the plug-in file
};
static_assert(sizeof(PresetLocation) == wordOffset(32, 16));
static_assert(offsetof(PresetLocation, name) == wordOffset(8, 4) &&
              offsetof(PresetLocation, kind) == wordOffset(16, 8) &&
              offsetof(PresetLocation, location) == wordOffset(24, 12));

// Only pointers to these two are used, so they can stay incomplete; the indexer functions that
// take them must still be declared, or the members after them would move.
struct PresetFiletype;
struct PresetSoundpack;

// The host's.
struct PresetIndexer {
    Version version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* versionText;
    // The host's own pointer: the plug-in leaves it alone and passes the whole indexer back as the
    // first argument of each call.
    void* indexerData;
    bool (*declareFiletype)(const PresetIndexer* indexer, const PresetFiletype* filetype);
    bool (*declareLocation)(const PresetIndexer* indexer, const PresetLocation* location);
    bool (*declareSoundpack)(const PresetIndexer* indexer, const PresetSoundpack* soundpack);
    const void* (*getExtension)(const PresetIndexer* indexer, const char* extensionId);
};
static_assert(sizeof(PresetIndexer) == wordOffset(88, 48));
static_assert(offsetof(PresetIndexer, indexerData) == wordOffset(48, 28) &&
              offsetof(PresetIndexer, declareLocation) == wordOffset(64, 36) &&
              offsetof(PresetIndexer, getExtension) == wordOffset(80, 44));

struct UniversalPluginId {
    const char* abi;  // "clap"
    const char* id;
};
static_assert(sizeof(UniversalPluginId) == wordOffset(16, 8));

// The host's; each function takes the receiver first.
struct PresetMetadataReceiver {
    void* receiverData;
    void (*onError)(const PresetMetadataReceiver* receiver, int32_t osError, const char* message);
    // False: stop listing presets.
    bool (*beginPreset)(const PresetMetadataReceiver* receiver, const char* name, const char* loadKey);
    // This and the setters below describe the preset begun last, so they may be called only after
    // beginPreset has returned true for it.
    void (*addPluginId)(const PresetMetadataReceiver* receiver, const UniversalPluginId* pluginId);
    void (*setSoundpackId)(const PresetMetadataReceiver* receiver, const char* soundpackId);
    void (*setFlags)(const PresetMetadataReceiver* receiver, uint32_t flags);
    void (*addCreator)(const PresetMetadataReceiver* receiver, const char* creator);
    void (*setDescription)(const PresetMetadataReceiver* receiver, const char* description);
    void (*setTimestamps)(const PresetMetadataReceiver* receiver, uint64_t created, uint64_t modified);
    void (*addFeature)(const PresetMetadataReceiver* receiver, const char* feature);
    void (*addExtraInfo)(const PresetMetadataReceiver* receiver, const char* key, const char* value);
};
static_assert(sizeof(PresetMetadataReceiver) == wordOffset(88, 44));
static_assert(offsetof(PresetMetadataReceiver, beginPreset) == wordOffset(16, 8) &&
              offsetof(PresetMetadataReceiver, setFlags) == wordOffset(40, 20) &&
              offsetof(PresetMetadataReceiver, addExtraInfo) == wordOffset(80, 40));

struct PresetProvider {
    const PresetProviderDescriptor* desc;
    void* providerData;
    // Declares the provider's locations to the indexer.
    bool (*init)(const PresetProvider* provider);
    // Ends the provider's life, record included: the pointer that create returned must not be used
    // afterwards.
    void (*destroy)(const PresetProvider* provider);
    bool (*getMetadata)(const PresetProvider* provider, uint32_t locationKind, const char* location,
                        const PresetMetadataReceiver* receiver);
    const void* (*getExtension)(const PresetProvider* provider, const char* extensionId);
};
static_assert(sizeof(PresetProvider) == wordOffset(48, 24));
static_assert(offsetof(PresetProvider, init) == wordOffset(16, 8) &&
              offsetof(PresetProvider, getMetadata) == wordOffset(32, 16));

struct PresetDiscoveryFactory {
    uint32_t (*count)(const PresetDiscoveryFactory* factory);
    // Indexes run from 0 to count - 1; one outside that range gives null.
    const PresetProviderDescriptor* (*getDescriptor)(const PresetDiscoveryFactory* factory, uint32_t index);
    // Must not call the indexer yet.
    const PresetProvider* (*create)(const PresetDiscoveryFactory* factory, const PresetIndexer* indexer,
                                    const char* providerId);
};
static_assert(sizeof(PresetDiscoveryFactory) == wordOffset(24, 12));

}  // namespace kez::clap
