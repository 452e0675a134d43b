// The VST 3 module as a careless host drives it, through GetPluginFactory
// and the interfaces only: state of any bytes read in pieces of any size,
// parameter queues with any ids, values (NaN and infinities included),
// offsets inside, at and past the block and any point counts, text entry of
// any characters, and set-ups at any rate and block size.
//
// After every step each parameter the controller shows is a normalized
// value in 0..1, and every sample of every block is finite and within +-2;
// at the end the state the processor saves loads back to the same bytes.
#include <algorithm>
#include <cstring>
#include <memory>

#include "SurfaceAudio.h"
#include "SurfaceScript.h"
#include "Vst3FuzzQueues.h"
#include "Vst3Module.h"
#include "vst3/Vst3Interfaces.h"

extern "C" {
bool ModuleEntry(void*);
bool ModuleExit();
kez::vst3::IPluginFactory* GetPluginFactory();
}

using namespace fuzz;
using namespace vst3host;

namespace {

const Module& module()
{
    static const Module linked(ModuleExports{ModuleEntry, ModuleExit, [] { return static_cast<void*>(GetPluginFactory()); }});
    return linked;
}

// The ids the controller lists, asked once: every instance lists the same.
const std::vector<uint32_t>& ownIds(void* controller)
{
    static const std::vector<uint32_t> ids = [controller] {
        std::vector<uint32_t> found;
        const int32_t count = call<int32_t>(controller, slot::getParameterCount);
        for (int32_t i = 0; i < count; ++i) {
            ParameterInfo info{};
            if (call<tresult>(controller, slot::getParameterInfo, i, &info) == kResultOk) found.push_back(info.id);
        }
        return found;
    }();
    return ids;
}

class Session {
public:
    Session() : instance(module()), ids(ownIds(instance.controller)) { instance.start(44100.0, kLargestBlock); }

    void run(ScriptReader& in)
    {
        for (int steps = 0; steps < 64 && !in.done(); ++steps) {
            switch (in.step()) {
            case Step::End: return;
            case Step::Block: block(in); break;
            case Step::LoadBytes: {
                const std::vector<uint8_t> bytes = in.bytes(in.u16() % 4096);
                loadState(bytes, in.pieces());
                break;
            }
            case Step::ReloadEdited: reloadEdited(in); break;
            case Step::TextEntry: textEntry(in); break;
            case Step::ValueText: valueText(in); break;
            case Step::SetValue: {
                const uint32_t id = in.id(ids);
                call<tresult>(instance.controller, slot::setParamNormalized, id, in.value());
                break;
            }
            case Step::Restart: restart(in); break;
            case Step::ControllerState: controllerState(in); break;
            case Step::Count: break;
            }
            requireValuesNormalized();
        }
    }

    // What the processor saves loads back as the same bytes.
    void requireStateRoundTrip()
    {
        const std::vector<uint8_t> saved = state();
        HostStream again(saved);
        expect(call<tresult>(instance.component, slot::setState, &again) == kResultOk,
               "the processor refused the state it saved");
        expect(state() == saved, "a saved state loads back to different bytes");
    }

private:
    static constexpr int32_t kLargestBlock = 1024;

    void block(ScriptReader& in)
    {
        int32_t frames = 0;
        const uint8_t kind = in.byte() % 8;
        if (kind == 7)
            frames = maxBlock + 1 + in.byte();  // past what the set-up promised
        else if (kind > 0)
            frames = 1 + in.u16() % maxBlock;
        frames = static_cast<int32_t>(budget.take(static_cast<uint32_t>(frames)));
        const uint8_t layout = in.byte();
        AudioBlock audio(in, static_cast<uint32_t>(frames), (layout & 1) != 0);

        FuzzParameterChanges changes;
        const int queues = in.byte() % 12;
        for (int q = 0; q < queues && !in.done(); ++q) {
            FuzzQueue& queue = changes.add(in.id(ids));
            const uint8_t count = in.byte();
            const int points = count == 255 ? in.u16() % 2048 : count % 24;
            for (int p = 0; p < points && !in.done(); ++p) {
                const auto offset = static_cast<int32_t>(std::clamp<int64_t>(
                    in.timing(static_cast<uint32_t>(frames)), INT32_MIN, INT32_MAX));
                queue.points.push_back({offset, in.value()});
            }
            if (in.byte() % 8 == 7) queue.claimedCount = static_cast<int32_t>(in.u32());
        }
        if (in.byte() % 8 == 7) changes.claimedCount = static_cast<int32_t>(in.u32());

        FuzzParameterChanges reported;
        AudioBusBuffers inBus{};
        inBus.numChannels = 2;
        inBus.channelBuffers32 = audio.inputs();
        AudioBusBuffers outBus{};
        outBus.numChannels = 2;
        outBus.channelBuffers32 = audio.outputs();
        ProcessData data{};
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = reinterpret_cast<kez::vst3::IParameterChanges*>(&changes);
        data.outputParameterChanges =
            (layout & 2) != 0 ? nullptr : reinterpret_cast<kez::vst3::IParameterChanges*>(&reported);
        if (!instance.processing) return;  // a host only processes a started processor
        if (call<tresult>(instance.processor, slot::process, &data) != kResultOk) return;
        audio.requireOutputsValid();
        for (const FuzzQueue& queue : reported.queues)
            for (const FuzzPoint& point : queue.points)
                expect(point.value >= 0.0 && point.value <= 1.0, "a reported value is not normalized");
    }

    std::vector<uint8_t> state()
    {
        HostStream saved;
        expect(call<tresult>(instance.component, slot::getState, &saved) == kResultOk, "getState failed");
        return saved.bytes;
    }

    // As a host restores a project: the processor's state, then the same
    // bytes to the controller.
    void loadState(const std::vector<uint8_t>& bytes, const std::vector<int32_t>& pieces)
    {
        HostStream toProcessor(bytes);
        toProcessor.pieces = pieces;
        call<tresult>(instance.component, slot::setState, &toProcessor);
        HostStream toController(bytes);
        toController.pieces = pieces;
        call<tresult>(instance.controller, slot::setComponentState, &toController);
    }

    void reloadEdited(ScriptReader& in)
    {
        std::vector<uint8_t> bytes = state();
        const int edits = in.byte() % 4;
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const size_t at = in.u16() % bytes.size();
            bytes[at] ^= in.byte();
        }
        const uint16_t cut = in.u16();
        if (cut != 0 && cut < bytes.size()) bytes.resize(cut);
        loadState(bytes, in.pieces());
    }

    void textEntry(ScriptReader& in)
    {
        const uint32_t id = in.id(ids);
        const bool wide = (in.byte() & 1) != 0;
        const std::vector<uint8_t> bytes = in.bytes(in.byte() % 64);
        // Exactly as long as the text, so that reading past its end shows.
        auto text = std::make_unique<char16_t[]>(bytes.size() + 1);
        size_t length = 0;
        for (size_t i = 0; i < bytes.size(); i += wide ? 2 : 1) {
            const auto high = wide && i + 1 < bytes.size() ? bytes[i + 1] : uint8_t{0};
            text[length++] = static_cast<char16_t>(bytes[i] | high << 8);
        }
        text[length] = 0;
        double value = -1.0;
        if (call<tresult>(instance.controller, slot::getParamValueByString, id, text.get(), &value) == kResultOk)
            expect(value >= 0.0 && value <= 1.0, "text entry gave a value outside 0..1");
    }

    void valueText(ScriptReader& in)
    {
        const uint32_t id = in.id(ids);
        const double value = in.value();
        auto text = std::make_unique<char16_t[]>(128);
        std::fill_n(text.get(), 128, u'\xFFFF');
        if (call<tresult>(instance.controller, slot::getParamStringByValue, id, value, text.get()) == kResultOk)
            expect(std::find(text.get(), text.get() + 128, u'\0') != text.get() + 128,
                   "a value's text has no end within 128 characters");
    }

    // Stopped, set up again and restarted, as hosts do on a change of rate
    // or block size; a refused set-up leaves the processor stopped.
    void restart(ScriptReader& in)
    {
        const double rate = in.value(8000.0, 192000.0);
        maxBlock = 1 + in.u16() % kLargestBlock;
        if (instance.processing) call<tresult>(instance.processor, slot::setProcessing, uint8_t{0});
        if (instance.active) call<tresult>(instance.component, slot::setActive, uint8_t{0});
        instance.processing = instance.active = false;
        ProcessSetup setup{0, 0, maxBlock, rate};
        if (call<tresult>(instance.processor, slot::setupProcessing, &setup) != kResultOk) return;
        instance.active = call<tresult>(instance.component, slot::setActive, uint8_t{1}) == kResultOk;
        if (instance.active)
            instance.processing = call<tresult>(instance.processor, slot::setProcessing, uint8_t{1}) == kResultOk;
    }

    void controllerState(ScriptReader& in)
    {
        HostStream bytes(in.bytes(in.u16() % 1024));
        bytes.pieces = in.pieces();
        call<tresult>(instance.controller, slot::setControllerState, &bytes);
        HostStream saved;
        call<tresult>(instance.controller, slot::getControllerState, &saved);
    }

    void requireValuesNormalized()
    {
        for (const uint32_t id : ids) {
            const double v = call<double>(instance.controller, slot::getParamNormalized, id);
            expect(v >= 0.0 && v <= 1.0, "the controller shows a value outside 0..1 or NaN");
        }
    }

    Instance instance;
    const std::vector<uint32_t>& ids;
    int32_t maxBlock = kLargestBlock;
    FrameBudget budget;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptReader in(data, size);
    Session session;
    session.run(in);
    session.requireStateRoundTrip();
    return 0;
}
