// A VST 3 bundle as a host on Linux loads it: the binary for this machine
// inside the bundle, its three exported functions, the factory, and one
// instance set up, run and torn down in the order hosts use.
#pragma once

#include <dlfcn.h>
#include <sys/utsname.h>

#include <stdexcept>
#include <string>

#include "Vst3HostObjects.h"
#include "vst3/Vst3Records.h"

namespace vst3host {

using kez::vst3::AudioBusBuffers;
using kez::vst3::BusInfo;
using kez::vst3::ParameterInfo;
using kez::vst3::PClassInfo;
using kez::vst3::PClassInfo2;
using kez::vst3::PClassInfoW;
using kez::vst3::PFactoryInfo;
using kez::vst3::ProcessContext;
using kez::vst3::ProcessData;
using kez::vst3::ProcessSetup;
using kez::vst3::ProgramListInfo;
using kez::vst3::UnitInfo;

// Loads a plug-in binary with dlopen, or takes functions already linked in, and drives the objects
// behind it through numbered slots. Module enters the binary and holds its factory. Instance uses
// that factory to build a processor and a controller, joins them through two proxies and copies
// the processor's state across. start() must succeed before process() is called, since it fixes
// the sample rate, block limit and stereo layout that process() relies on. Setup failures throw,
// and the destructors undo the steps in an order that keeps code and objects alive until their
// last call. A Module must therefore outlive its Instances.
inline constexpr uint64_t kStereo = 0x3;
inline constexpr uint64_t kMono = 0x80000;

// <bundle>/Contents/<machine>-linux/<bundle name without .vst3>.so, the
// machine as uname reports it.
inline std::string binaryInBundle(const std::string& bundle)
{
    // For "/tmp/Gain.vst3" the last slash is at 4, so the stem starts at 5 as "Gain.vst3", and
    // dropping five characters leaves "Gain". Without a slash, npos + 1 wraps to 0 and the whole
    // string is the name. The suffix is cut by length and not checked, so the path must end in
    // ".vst3" with no slash after it.
    utsname machine{};
    if (uname(&machine) != 0) throw std::runtime_error("uname failed");
    std::string stem = bundle.substr(bundle.find_last_of('/') + 1);
    stem = stem.substr(0, stem.size() - std::string(".vst3").size());
    return bundle + "/Contents/" + machine.machine + "-linux/" + stem + ".so";
}

// The three functions a module exports, wherever they were found.
struct ModuleExports {
    bool (*entry)(void*) = nullptr;
    bool (*exit)() = nullptr;
    void* (*getFactory)() = nullptr;
};

class Module {
public:
    // Hosts differ in their dlopen flags; RTLD_LOCAL without deep binding
    // lets a test interpose the plug-in's C library calls.
    explicit Module(const std::string& bundle, int flags = RTLD_LAZY | RTLD_LOCAL)
        : path(binaryInBundle(bundle)), handle(dlopen(path.c_str(), flags))
    {
        // dlerror describes the latest dl failure, so it is read before another dl call can
        // replace the message.
        if (handle == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
        // dlsym gives null for a missing symbol. That is left for enter() to judge, so a loaded
        // and a linked module pass the same check.
        ModuleExports found;
        found.entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        found.exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
        found.getFactory = reinterpret_cast<void* (*)()>(dlsym(handle, "GetPluginFactory"));
        enter(found);
    }
    // A module linked into the host itself, as the fuzz targets hold it:
    // entered and left the same way, with nothing to open or close.
    explicit Module(const ModuleExports& linked) : path("(linked)"), handle(nullptr) { enter(linked); }
    ~Module()
    {
        // The order matters: the factory's code and the exit function both live in the library, so
        // the factory is released first, exit runs next and the library is closed last. The name
        // exit here is the member pointer, not the C library function.
        call<uint32_t>(factory, slot::release);
        exit();
        if (handle != nullptr) dlclose(handle);
    }
    // A copy would release the factory, run the exit function and close the handle a second time.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The first class of the given category, as a host picks the effect.
    Iid classOf(const char* category) const
    {
        // A class whose info cannot be read is skipped rather than ending the search. The category
        // must match in full, and with several matches the lowest index wins.
        const int32_t count = call<int32_t>(factory, slot::countClasses);
        for (int32_t i = 0; i < count; ++i) {
            PClassInfo info{};
            if (call<tresult>(factory, slot::getClassInfo, i, &info) != kResultOk) continue;
            if (std::string(info.category) != category) continue;
            Iid id{};
            std::memcpy(id.bytes, info.cid, 16);
            return id;
        }
        throw std::runtime_error(std::string("no class of category ") + category);
    }

    // A new object of the class, seen as `interface`; null when refused.
    void* create(const Iid& cid, const Iid& interface, tresult* result = nullptr) const
    {
        // On success the caller owns one reference and must release it. Whatever a failing factory
        // left in object is dropped, so a non-null return also means kResultOk. Pass result to
        // learn which code a refusal gave.
        void* object = nullptr;
        const tresult r = call<tresult>(factory, slot::createInstance, cid.bytes, interface.bytes, &object);
        if (result != nullptr) *result = r;
        return r == kResultOk ? object : nullptr;
    }

    // Must stay declared before handle: members are initialized in declaration order, and dlopen
    // reads this path.
    std::string path;
    // Null for a linked module, which then also gets null as the argument of its entry function.
    void* handle;
    // Holds the reference obtained in enter(), given back in the destructor.
    void* factory = nullptr;
    bool (*entry)(void*) = nullptr;
    bool (*exit)() = nullptr;

private:
    void enter(const ModuleExports& exports)
    {
        // A constructor that throws never reaches the destructor, so each failure below has to
        // close the library itself.
        auto close = [this] {
            if (handle != nullptr) dlclose(handle);
        };
        // All three are checked before the first is called, so a module lacking one is never
        // entered and needs no exit.
        if (exports.entry == nullptr || exports.exit == nullptr || exports.getFactory == nullptr) {
            close();
            throw std::runtime_error("the module lacks ModuleEntry, ModuleExit or GetPluginFactory");
        }
        entry = exports.entry;
        exit = exports.exit;
        // A refused entry is not paired with an exit; only the library is closed.
        if (!entry(handle)) {
            close();
            throw std::runtime_error("ModuleEntry refused");
        }
        factory = exports.getFactory();
        // By now the entry has succeeded, so exit has to run before the library goes.
        if (factory == nullptr) {
            exit();
            close();
            throw std::runtime_error("GetPluginFactory gave nothing");
        }
    }
};

// An interface obtained here carries its own reference, to be released apart from the one on
// object. Null covers both a refusal and a success that delivered no pointer.
inline void* queryInterface(void* object, const Iid& interface)
{
    void* answer = nullptr;
    return call<tresult>(object, slot::queryInterface, interface.bytes, &answer) == kResultOk ? answer : nullptr;
}

inline uint32_t release(void* object) { return call<uint32_t>(object, slot::release); }

// One effect instance: processor and controller, connected through proxies,
// the controller in step with the processor's state.
class Instance {
public:
    explicit Instance(const Module& module)
    {
        // The processor is found by category, but the controller's class comes from the processor
        // itself, so the two belong together even when the factory offers several controllers.
        component = module.create(module.classOf("Audio Module Class"), iid::IComponent);
        if (component == nullptr) throw std::runtime_error("the processor class cannot be created");
        if (call<tresult>(component, slot::initialize, &context) != kResultOk)
            throw std::runtime_error("the processor refused to initialize");
        Iid controllerClass{};
        if (call<tresult>(component, slot::getControllerClassId, controllerClass.bytes) != kResultOk)
            throw std::runtime_error("no controller class");
        controller = module.create(controllerClass, iid::IEditController);
        if (controller == nullptr) throw std::runtime_error("the controller class cannot be created");
        if (call<tresult>(controller, slot::initialize, &context) != kResultOk)
            throw std::runtime_error("the controller refused to initialize");
        if (call<tresult>(controller, slot::setComponentHandler, &handler) != kResultOk)
            throw std::runtime_error("the controller refused the component handler");
        // This is another interface of the component, not a second object, and it holds a separate
        // reference.
        processor = queryInterface(component, iid::IAudioProcessor);
        if (processor == nullptr) throw std::runtime_error("the processor offers no IAudioProcessor");
        componentPoint = queryInterface(component, iid::IConnectionPoint);
        controllerPoint = queryInterface(controller, iid::IConnectionPoint);
        if (componentPoint == nullptr || controllerPoint == nullptr)
            throw std::runtime_error("processor or controller offers no IConnectionPoint");
        // The proxies cross over: the processor is handed the one that leads to the controller,
        // and the reverse. Both targets are set before either connect, so a message sent during
        // connect already has somewhere to go.
        toController.target = controllerPoint;
        toProcessor.target = componentPoint;
        if (call<tresult>(componentPoint, slot::connect, &toController) != kResultOk ||
            call<tresult>(controllerPoint, slot::connect, &toProcessor) != kResultOk)
            throw std::runtime_error("connecting processor and controller failed");
        // Comes last, when the controller is initialized and has its handler and connection.
        syncController();
    }

    ~Instance()
    {
        // Only what start() achieved is undone, and processing stops before the component is
        // deactivated.
        if (processing) call<tresult>(processor, slot::setProcessing, uint8_t{0});
        if (active) call<tresult>(component, slot::setActive, uint8_t{0});
        // Each side gets back the very proxy it was connected with, while both objects are still
        // initialized.
        call<tresult>(componentPoint, slot::disconnect, &toController);
        call<tresult>(controllerPoint, slot::disconnect, &toProcessor);
        release(componentPoint);
        release(controllerPoint);
        // The cast makes call() deduce a pointer argument; a bare nullptr would deduce
        // std::nullptr_t and build a different function type.
        call<tresult>(controller, slot::setComponentHandler, static_cast<void*>(nullptr));
        call<tresult>(controller, slot::terminate);
        release(controller);
        // The component's own reference keeps the object alive for the terminate call that
        // follows.
        release(processor);
        call<tresult>(component, slot::terminate);
        release(component);
    }
    // The plug-in is given addresses of this object's members, which a copy would not share.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The processor's state handed to the controller, as after a load.
    void syncController()
    {
        HostStream state;
        if (call<tresult>(component, slot::getState, &state) != kResultOk)
            throw std::runtime_error("getState failed");
        // Writing leaves the position at the end of the data; without the rewind the controller
        // would read nothing.
        state.position = 0;
        call<tresult>(controller, slot::setComponentState, &state);
    }

    // Set-up, then switched on: what a host does before the first block.
    void start(double sampleRate, int32_t maxBlock)
    {
        // The two leading zeros are the processing mode and sample size that process() repeats in
        // each block. A frame count passed there must not exceed maxBlock.
        ProcessSetup setup{0, 0, maxBlock, sampleRate};
        if (call<tresult>(processor, slot::setupProcessing, &setup) != kResultOk)
            throw std::runtime_error("setupProcessing refused");
        // Audio input bus 0, then audio output bus 0. The uint8_t matters, because call() builds
        // the function's signature from the argument types.
        call<tresult>(component, slot::activateBus, 0, 0, 0, uint8_t{1});
        call<tresult>(component, slot::activateBus, 0, 1, 0, uint8_t{1});
        uint64_t in = kStereo, out = kStereo;
        // The arrangement is settled while the component is still inactive, as VST 3 requires.
        if (call<tresult>(processor, slot::setBusArrangements, &in, 1, &out, 1) != kResultTrue)
            throw std::runtime_error("stereo refused");
        if (call<tresult>(component, slot::setActive, uint8_t{1}) != kResultOk)
            throw std::runtime_error("setActive refused");
        // Set only after the call succeeded. If setProcessing is then refused, the destructor
        // deactivates the component without stopping processing that never began.
        active = true;
        if (call<tresult>(processor, slot::setProcessing, uint8_t{1}) != kResultOk)
            throw std::runtime_error("setProcessing refused");
        processing = true;
    }

    // One block; the changes are the block's parameter changes, and the
    // plug-in's own changes go to `reported`.
    tresult process(float** inputs, float** outputs, int32_t frames, HostParameterChanges* changes = nullptr,
                    ProcessContext* time = nullptr, HostParameterChanges* reported = nullptr)
    {
        // Two channels match the stereo arrangement from start(), so inputs and outputs must each
        // point to two buffers of at least `frames` samples.
        AudioBusBuffers in{};
        in.numChannels = 2;
        in.channelBuffers32 = inputs;
        AudioBusBuffers out{};
        out.numChannels = 2;
        out.channelBuffers32 = outputs;
        ProcessData data{};
        data.processMode = 0;
        data.symbolicSampleSize = 0;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        // The cast changes only the pointer's type, and null stays null, which tells the plug-in
        // that the block has no parameter changes.
        data.inputParameterChanges = reinterpret_cast<kez::vst3::IParameterChanges*>(changes);
        data.outputParameterChanges = reinterpret_cast<kez::vst3::IParameterChanges*>(reported);
        data.processContext = time;
        // The records are locals, so the plug-in may use them only during this call.
        return call<tresult>(processor, slot::process, &data);
    }

    // The host objects are members, so they are destroyed after the destructor body has made the
    // plug-in's last release.
    HostApplication context;
    HostComponentHandler handler;
    ConnectionProxy toController, toProcessor;
    void* component = nullptr;
    void* processor = nullptr;
    void* controller = nullptr;
    void* componentPoint = nullptr;
    void* controllerPoint = nullptr;
    bool active = false;
    bool processing = false;
};

}  // namespace vst3host
