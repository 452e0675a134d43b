/*
 * Tells the host which two classes the module holds and builds either one on request. The class
 * records come from the plug-in's identity and the class identifiers, through one template that
 * serves three record forms. Creation runs from a class identifier to a new plug-in, then to the
 * processor or controller that takes it over, and last to the interface the host asked for. A
 * single static factory does this, and its reference count is its only changing state.
 */
#include "Vst3Factory.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "../PluginFactory.h"
#include "../Plugin.h"
#include "../PluginIdentity.h"
#include "Vst3ClassIdentity.h"
#include "Vst3Controller.h"
#include "Vst3Processor.h"
#include "Vst3RefCount.h"
#include "Vst3Text.h"

namespace kez::vst3 {

namespace {

// The interface version our declarations follow; hosts only show it.
constexpr const char* kInterfaceVersion = "VST 3.7.14";

// The values are the indices the host passes in, so the count must stay last: with two classes, 0
// and 1 are valid. fillClassInfo treats whatever isn't the processor as the controller.
enum ClassIndex : int32_t { kProcessorClass, kControllerClass, kClassCount };

bool validClass(int32_t index) { return index >= 0 && index < kClassCount; }

// Copies ASCII text into a record's field, whichever character type the
// record uses.
void copyField(char* destination, size_t capacity, const std::string& text)
{
    copyText(destination, capacity, text.c_str());
}
void copyField(char16* destination, size_t capacity, const std::string& text)
{
    copyUtf16(destination, capacity, text.c_str());
}

// One class's record, in whichever of the three forms the host asks: the
// first carries only id, cardinality, category and name; the others add
// flags, subcategories, vendor and versions. The two classes can run apart;
// the subcategories describe the effect.
template <typename Info>
void fillClassInfo(Info& info, int32_t index)
{
    const PluginIdentity& identity = pluginIdentity();
    const bool processor = index == kProcessorClass;
    // Fields that a class or record form doesn't set then read as zero.
    std::memset(&info, 0, sizeof info);
    const Tuid& id = processor ? classIdentity().processorId : classIdentity().controllerId;
    // The identifier is raw bytes, so a text copy would stop at the first zero byte.
    std::memcpy(info.cid, id.bytes, sizeof info.cid);
    info.cardinality = kManyInstances;
    copyText(info.category, sizeof info.category, processor ? kAudioModuleClass : kComponentControllerClass);
    // std::size counts characters where sizeof would count bytes, twice as many for a char16
    // field. Joining the strings can throw, which classInfo catches.
    copyField(info.name, std::size(info.name), std::string(identity.name) + (processor ? "" : " Controller"));
    // PClassInfo lacks these fields, so the branch must be dropped at compile time.
    if constexpr (!std::is_same_v<Info, PClassInfo>) {
        info.classFlags = processor ? kComponentDistributable : 0;
        copyText(info.subCategories, sizeof info.subCategories, processor ? classIdentity().subCategories : "");
        copyField(info.vendor, std::size(info.vendor), identity.vendor);
        copyField(info.version, std::size(info.version), versionText(identity.version));
        copyField(info.interfaceVersion, std::size(info.interfaceVersion), kInterfaceVersion);
    }
}

class Factory final : public IPluginFactory3 {
public:
    constexpr Factory() = default;

    tresult queryInterface(const char* iid, void** object) override
    {
        if (object == nullptr) return kInvalidArgument;
        *object = nullptr;
        // The interfaces form a single inheritance chain, so one pointer serves all four
        // identifiers.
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
        // Stops at zero, where a plain subtraction would wrap around. A failed exchange reloads
        // the count, and a successful one leaves the old value in it: from 1 the result is 0, and
        // a further call also gives 0.
        while (count > 0 && !references.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
        }
        return count > 0 ? count - 1 : 0;
    }

    tresult getFactoryInfo(PFactoryInfo* info) override
    {
        if (info == nullptr) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        copyText(info->vendor, sizeof info->vendor, pluginIdentity().vendor);
        info->flags = kFactoryUnicode;
        return kResultOk;
    }

    int32_t countClasses() override { return kClassCount; }

    tresult getClassInfo(int32_t index, PClassInfo* info) override { return classInfo(index, info); }
    tresult getClassInfo2(int32_t index, PClassInfo2* info) override { return classInfo(index, info); }
    tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) override { return classInfo(index, info); }

    tresult createInstance(const char* cid, const char* iid, void** object) override
    {
        if (object == nullptr) return kInvalidArgument;
        *object = nullptr;
        if (cid == nullptr || iid == nullptr) return kInvalidArgument;
        FUnknown* instance = nullptr;
        try {
            const bool processor = sameTuid(cid, classIdentity().processorId);
            // An unknown identifier is turned away before a plug-in is built.
            if (!processor && !sameTuid(cid, classIdentity().controllerId)) return kNoInterface;
            std::unique_ptr<Plugin> plugin(createPlugin());
            if (plugin == nullptr) return kInternalError;
            if (processor) {
                if (!Processor::supports(*plugin)) return kInternalError;
                instance = static_cast<IComponent*>(Processor::create(std::move(plugin)));
            } else {
                // The controller inherits FUnknown through several interfaces, so the cast picks
                // one to avoid an ambiguous conversion.
                instance = static_cast<IEditController*>(Controller::create(std::move(plugin)));
            }
        } catch (...) {
            return kOutOfMemory;  // the constructors have released what they built
        }
        const tresult result = instance->queryInterface(iid, object);
        // Gives up the reference held since creation. After a successful query the host's own
        // reference keeps the instance alive; after a failed one nothing does.
        instance->release();
        return result;
    }

    // The host context offers nothing the classes need.
    tresult setHostContext(FUnknown*) override { return kResultOk; }

private:
    template <typename Info>
    static tresult classInfo(int32_t index, Info* info)
    {
        // fillClassInfo checks neither argument, so both are checked here.
        if (info == nullptr || !validClass(index)) return kInvalidArgument;
        try {
            fillClassInfo(*info, index);
            return kResultOk;
        } catch (...) {
            return kOutOfMemory;
        }
    }

    std::atomic<uint32_t> references{0};
};

// constinit demands constant initialization, so the factory is ready before any dynamic
// initializer runs. It relies on the constexpr constructor.
constinit Factory factory;

}  // namespace

IPluginFactory3* moduleFactory()
{
    factory.addRef();
    return &factory;
}

}  // namespace kez::vst3
