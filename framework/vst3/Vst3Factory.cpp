#include "Vst3Factory.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "../PluginFactory.h"
#include "../Plugin.h"
#include "Vst3ClassIdentity.h"
#include "Vst3Controller.h"
#include "Vst3Processor.h"
#include "Vst3RefCount.h"
#include "Vst3Text.h"

namespace kez::vst3 {

namespace {

// The interface version our declarations follow; hosts only show it.
constexpr const char* kInterfaceVersion = "VST 3.7.14";

enum ClassIndex : int32_t { kProcessorClass, kControllerClass, kClassCount };

// What a host shows of a class, read from a short-lived instance of the
// plug-in: its name, vendor and version are set by its constructor.
struct ClassText {
    std::string name;
    std::string vendor;
    std::string version;
};

// The plug-in's integer version as Major.Minor.Sub: 1001 is 1.0.1.
std::string versionText(int32_t version)
{
    if (version < 0) version = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d", static_cast<int>(version / 1000), static_cast<int>(version / 100 % 10),
                  static_cast<int>(version % 100));
    return text;
}

ClassText describeClass(int32_t index)
{
    const std::unique_ptr<Plugin> plugin(createPlugin());
    ClassText text;
    text.name = plugin->effectName != nullptr ? plugin->effectName : "";
    if (index == kControllerClass) text.name += " Controller";
    text.vendor = plugin->vendorName != nullptr ? plugin->vendorName : "";
    text.version = versionText(plugin->version);
    return text;
}

const Tuid& classId(int32_t index)
{
    return index == kProcessorClass ? classIdentity().processorId : classIdentity().controllerId;
}

const char* category(int32_t index) { return index == kProcessorClass ? kAudioModuleClass : kComponentControllerClass; }

// The two classes can run apart; the subcategories describe the effect.
uint32_t classFlags(int32_t index) { return index == kProcessorClass ? kComponentDistributable : 0; }

const char* subCategories(int32_t index) { return index == kProcessorClass ? classIdentity().subCategories : ""; }

bool validClass(int32_t index) { return index >= 0 && index < kClassCount; }

class Factory final : public IPluginFactory3 {
public:
    constexpr Factory() = default;

    tresult queryInterface(const char* iid, void** object) override
    {
        if (object == nullptr) return kInvalidArgument;
        *object = nullptr;
        if (offerInterface(iid, kFUnknownIid, this, object) || offerInterface(iid, kIPluginFactoryIid, this, object) ||
            offerInterface(iid, kIPluginFactory2Iid, this, object) ||
            offerInterface(iid, kIPluginFactory3Iid, this, object))
            return kResultOk;
        return kNoInterface;
    }
    uint32_t addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t release() override
    {
        uint32_t count = references.load(std::memory_order_relaxed);
        while (count > 0 && !references.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
        }
        return count > 0 ? count - 1 : 0;
    }

    tresult getFactoryInfo(PFactoryInfo* info) override
    {
        if (info == nullptr) return kInvalidArgument;
        try {
            const ClassText text = describeClass(kProcessorClass);
            std::memset(info, 0, sizeof *info);
            copyText(info->vendor, sizeof info->vendor, text.vendor.c_str());
            info->flags = kFactoryUnicode;
            return kResultOk;
        } catch (...) {
            return kOutOfMemory;
        }
    }

    int32_t countClasses() override { return kClassCount; }

    tresult getClassInfo(int32_t index, PClassInfo* info) override
    {
        if (info == nullptr || !validClass(index)) return kInvalidArgument;
        try {
            const ClassText text = describeClass(index);
            std::memset(info, 0, sizeof *info);
            std::memcpy(info->cid, classId(index).bytes, sizeof info->cid);
            info->cardinality = kManyInstances;
            copyText(info->category, sizeof info->category, category(index));
            copyText(info->name, sizeof info->name, text.name.c_str());
            return kResultOk;
        } catch (...) {
            return kOutOfMemory;
        }
    }

    tresult getClassInfo2(int32_t index, PClassInfo2* info) override
    {
        if (info == nullptr || !validClass(index)) return kInvalidArgument;
        try {
            const ClassText text = describeClass(index);
            std::memset(info, 0, sizeof *info);
            std::memcpy(info->cid, classId(index).bytes, sizeof info->cid);
            info->cardinality = kManyInstances;
            copyText(info->category, sizeof info->category, category(index));
            copyText(info->name, sizeof info->name, text.name.c_str());
            info->classFlags = classFlags(index);
            copyText(info->subCategories, sizeof info->subCategories, subCategories(index));
            copyText(info->vendor, sizeof info->vendor, text.vendor.c_str());
            copyText(info->version, sizeof info->version, text.version.c_str());
            copyText(info->interfaceVersion, sizeof info->interfaceVersion, kInterfaceVersion);
            return kResultOk;
        } catch (...) {
            return kOutOfMemory;
        }
    }

    tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) override
    {
        if (info == nullptr || !validClass(index)) return kInvalidArgument;
        try {
            const ClassText text = describeClass(index);
            std::memset(info, 0, sizeof *info);
            std::memcpy(info->cid, classId(index).bytes, sizeof info->cid);
            info->cardinality = kManyInstances;
            copyText(info->category, sizeof info->category, category(index));
            copyUtf16(info->name, std::size(info->name), text.name.c_str());
            info->classFlags = classFlags(index);
            copyText(info->subCategories, sizeof info->subCategories, subCategories(index));
            copyUtf16(info->vendor, std::size(info->vendor), text.vendor.c_str());
            copyUtf16(info->version, std::size(info->version), text.version.c_str());
            copyUtf16(info->interfaceVersion, std::size(info->interfaceVersion), kInterfaceVersion);
            return kResultOk;
        } catch (...) {
            return kOutOfMemory;
        }
    }

    tresult createInstance(const char* cid, const char* iid, void** object) override
    {
        if (object == nullptr) return kInvalidArgument;
        *object = nullptr;
        if (cid == nullptr || iid == nullptr) return kInvalidArgument;
        FUnknown* instance = nullptr;
        try {
            const bool processor = sameTuid(cid, classIdentity().processorId);
            if (!processor && !sameTuid(cid, classIdentity().controllerId)) return kNoInterface;
            std::unique_ptr<Plugin> plugin(createPlugin());
            if (plugin == nullptr) return kInternalError;
            if (processor) {
                if (!Processor::supports(*plugin)) return kInternalError;
                instance = static_cast<IComponent*>(Processor::create(std::move(plugin)));
            } else {
                instance = static_cast<IEditController*>(Controller::create(std::move(plugin)));
            }
        } catch (...) {
            return kOutOfMemory;  // the constructors have released what they built
        }
        const tresult result = instance->queryInterface(iid, object);
        instance->release();
        return result;
    }

    // The host context offers nothing the classes need.
    tresult setHostContext(FUnknown*) override { return kResultOk; }

private:
    std::atomic<uint32_t> references{0};
};

constinit Factory factory;

}  // namespace

IPluginFactory3* moduleFactory()
{
    factory.addRef();
    return &factory;
}

}  // namespace kez::vst3
