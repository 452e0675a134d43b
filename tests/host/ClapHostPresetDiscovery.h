// The CLAP preset discovery records: the factory a host indexes presets
// through, the provider it creates, and the indexer and metadata receiver
// the host hands over. Written down on their own from the published layout,
// like ClapHostAbi.h; file types and sound packs stay opaque, since
// presets kept inside the plug-in need neither.
#pragma once

#include "ClapHostAbi.h"

namespace claphost {

// Asked of Entry::getFactory like kPluginFactoryId, not of a plug-in's getExtension, so a host can
// index presets without creating an instance.
inline constexpr const char* kPresetDiscoveryFactoryId = "clap.preset-discovery-factory/2";
inline constexpr const char* kPresetDiscoveryFactoryDraftId = "clap.preset-discovery-factory/draft-2";

// An id together with the plug-in format it belongs to, as ids of different formats could
// otherwise be confused.
struct UniversalPluginId {
    const char* abi;
    const char* id;
};
CLAPHOST_AT(UniversalPluginId, id, 8, 4);
CLAPHOST_SIZE(UniversalPluginId, 16, 8);

inline constexpr uint32_t kPresetIsFactoryContent = 0x1;

// On 64-bit both flags and kind are followed by 4 bytes of padding, so the members step by 8 up to
// 32 bytes; on armhf they step by 4 up to 16.
struct PresetLocation {
    uint32_t flags;
    const char* name;
    // Takes the location kinds of ClapHostExtensions.h; for presets inside the plug-in, location
    // is null.
    uint32_t kind;
    const char* location;
};
CLAPHOST_AT(PresetLocation, name, 8, 4);
CLAPHOST_AT(PresetLocation, kind, 16, 8);
CLAPHOST_AT(PresetLocation, location, 24, 12);
CLAPHOST_SIZE(PresetLocation, 32, 16);

// The same size as Host, 88 and 48 bytes, but the data pointer comes after the strings instead of
// right after the version. The size check can't tell the two apart; the offsets can.
struct PresetIndexer {
    Version version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* versionText;
    void* indexerData;
    // The record behind the pointer has no declaration here, so a host can count or refuse the
    // call but not read what was declared.
    bool (*declareFiletype)(const PresetIndexer*, const void* filetype);
    bool (*declareLocation)(const PresetIndexer*, const PresetLocation*);
    bool (*declareSoundpack)(const PresetIndexer*, const void* soundpack);
    const void* (*getExtension)(const PresetIndexer*, const char* id);
};
CLAPHOST_AT(PresetIndexer, name, 16, 12);
CLAPHOST_AT(PresetIndexer, vendor, 24, 16);
CLAPHOST_AT(PresetIndexer, url, 32, 20);
CLAPHOST_AT(PresetIndexer, versionText, 40, 24);
CLAPHOST_AT(PresetIndexer, indexerData, 48, 28);
CLAPHOST_AT(PresetIndexer, declareFiletype, 56, 32);
CLAPHOST_AT(PresetIndexer, declareLocation, 64, 36);
CLAPHOST_AT(PresetIndexer, declareSoundpack, 72, 40);
CLAPHOST_AT(PresetIndexer, getExtension, 80, 44);
CLAPHOST_SIZE(PresetIndexer, 88, 48);

// The calls form a sequence: beginPreset opens a preset, and the setters and adders after it
// describe that one until the next beginPreset. Eleven pointer-sized members without padding put
// member n at 8n on 64-bit and 4n on armhf.
struct MetadataReceiver {
    void* receiverData;
    void (*onError)(const MetadataReceiver*, int32_t osError, const char* message);
    // A false result tells the provider to stop sending presets. The load key given here is what
    // PresetLoad::fromLocation later takes to load the preset.
    bool (*beginPreset)(const MetadataReceiver*, const char* name, const char* loadKey);
    void (*addPluginId)(const MetadataReceiver*, const UniversalPluginId*);
    void (*setSoundpackId)(const MetadataReceiver*, const char* id);
    void (*setFlags)(const MetadataReceiver*, uint32_t flags);
    void (*addCreator)(const MetadataReceiver*, const char* creator);
    void (*setDescription)(const MetadataReceiver*, const char* description);
    // The 64-bit arguments do not affect the layout: the record holds just the function's address,
    // 4 bytes on armhf.
    void (*setTimestamps)(const MetadataReceiver*, uint64_t created, uint64_t modified);
    void (*addFeature)(const MetadataReceiver*, const char* feature);
    void (*addExtraInfo)(const MetadataReceiver*, const char* key, const char* value);
};
CLAPHOST_AT(MetadataReceiver, onError, 8, 4);
CLAPHOST_AT(MetadataReceiver, beginPreset, 16, 8);
CLAPHOST_AT(MetadataReceiver, addPluginId, 24, 12);
CLAPHOST_AT(MetadataReceiver, setSoundpackId, 32, 16);
CLAPHOST_AT(MetadataReceiver, setFlags, 40, 20);
CLAPHOST_AT(MetadataReceiver, addCreator, 48, 24);
CLAPHOST_AT(MetadataReceiver, setDescription, 56, 28);
CLAPHOST_AT(MetadataReceiver, setTimestamps, 64, 32);
CLAPHOST_AT(MetadataReceiver, addFeature, 72, 36);
CLAPHOST_AT(MetadataReceiver, addExtraInfo, 80, 40);
CLAPHOST_SIZE(MetadataReceiver, 88, 44);

// Three pointers after the Version: 16 + 3 * 8 = 40 bytes on 64-bit, 12 + 3 * 4 = 24 on armhf.
struct PresetProviderDescriptor {
    Version version;
    const char* id;
    const char* name;
    const char* vendor;
};
CLAPHOST_AT(PresetProviderDescriptor, id, 16, 12);
CLAPHOST_AT(PresetProviderDescriptor, name, 24, 16);
CLAPHOST_AT(PresetProviderDescriptor, vendor, 32, 20);
CLAPHOST_SIZE(PresetProviderDescriptor, 40, 24);

// Starts with init, in which the provider declares its locations to the indexer, and ends with
// destroy. The indexer given at creation therefore has to outlive the provider.
struct PresetProvider {
    const PresetProviderDescriptor* desc;
    void* providerData;
    bool (*init)(const PresetProvider*);
    void (*destroy)(const PresetProvider*);
    // Takes the kind and location as they were declared to the indexer, and reports through the
    // receiver before it returns.
    bool (*getMetadata)(const PresetProvider*, uint32_t locationKind, const char* location,
                        const MetadataReceiver* receiver);
    const void* (*getExtension)(const PresetProvider*, const char* id);
};
CLAPHOST_AT(PresetProvider, providerData, 8, 4);
CLAPHOST_AT(PresetProvider, init, 16, 8);
CLAPHOST_AT(PresetProvider, destroy, 24, 12);
CLAPHOST_AT(PresetProvider, getMetadata, 32, 16);
CLAPHOST_AT(PresetProvider, getExtension, 40, 20);
CLAPHOST_SIZE(PresetProvider, 48, 24);

// A host walks count and getDescriptor by index, then passes the id of a descriptor to create.
struct PresetDiscoveryFactory {
    uint32_t (*count)(const PresetDiscoveryFactory*);
    const PresetProviderDescriptor* (*getDescriptor)(const PresetDiscoveryFactory*, uint32_t index);
    // The provider comes back uninitialised, or null for an id the factory doesn't know.
    const PresetProvider* (*create)(const PresetDiscoveryFactory*, const PresetIndexer*, const char* providerId);
};
CLAPHOST_AT(PresetDiscoveryFactory, getDescriptor, 8, 4);
CLAPHOST_AT(PresetDiscoveryFactory, create, 16, 8);
CLAPHOST_SIZE(PresetDiscoveryFactory, 24, 12);

}  // namespace claphost
