// The host's opcodes: names, texts, settings, programs, chunks and events.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HostText.h"
#include "Vst2Adapter.h"

namespace kez::vst {

namespace {

// Both program-name functions fall back on this for a plug-in without programs, so the name at
// index 0 and the current name agree.
constexpr const char* kDefaultProgramName = "Default";

// The host's index is unchecked until it passes here. With 12 parameters, 0 to 11 pass while -1
// and 12 do not. Callers test this before parameter(index) or the entry list is read.
bool validParameter(const Plugin& plugin, int32_t index) { return index >= 0 && index < plugin.numParameters(); }

// Compares whole strings, case included: 1 is yes, -1 is a definite no and 0 means the question is
// unknown. The text must not be null, which the effCanDo case makes sure of.
intptr_t canDo(const Instance& instance, const char* text)
{
    const Plugin& plugin = *instance.plugin;
    const PluginFacts& facts = plugin.facts();
    // A synth counts as receiving MIDI even where receivesMidi is unset.
    // effGetNumMidiInputChannels uses the same condition, and the two answers must stay in step.
    const bool receives = facts.isSynth || facts.receivesMidi;
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)
        return receives ? 1 : -1;
    if (std::strcmp(text, "sendVstEvents") == 0 || std::strcmp(text, "sendVstMidiEvent") == 0)
        return facts.sendsMidi ? 1 : -1;
    if (std::strcmp(text, "receiveVstTimeInfo") == 0) return 1;
    if (std::strcmp(text, "bypass") == 0 || std::strcmp(text, "offline") == 0) return -1;
    // Hosts that ask send their content scale only to an editor that says so.
    if (std::strcmp(text, "supportsViewDpiScaling") == 0) return instance.editor != nullptr ? 1 : 0;
    return 0;
}

// Serves inputs and outputs alike, `input` choosing the count and the label prefix. A bad index or
// a null pointer gives 0 before anything is written.
intptr_t pinProperties(const Plugin& plugin, int32_t index, void* ptr, bool input)
{
    const int32_t count = input ? plugin.numInputs() : plugin.numOutputs();
    if (index < 0 || ptr == nullptr || index >= count) return 0;
    auto* pin = static_cast<VstPinProperties*>(ptr);
    // The host's memory may hold anything, so whatever is not set below reaches it as zero.
    std::memset(pin, 0, sizeof *pin);
    const char* prefix = input ? "In" : "Out";
    // Cutting a long pin number short is the intended bound, not an error.
    // Only gcc knows this warning; clang would warn about the pragma itself.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif
    // Indexes count from 0 but labels from 1: input 0 becomes "In 1" and, in the short form,
    // "In1".
    std::snprintf(pin->label, sizeof pin->label, "%s %d", prefix, index + 1);
    std::snprintf(pin->shortLabel, sizeof pin->shortLabel, "%s%d", prefix, index + 1);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    pin->flags = kVstPinIsActive;
    // Only the first pin of a pair carries the stereo flag, and only if its partner exists. Of
    // three pins, 0 is marked, 1 is odd, and 2 has no pin 3 to pair with.
    if (index % 2 == 0 && index + 1 < count) pin->flags |= kVstPinIsStereo;
    return 1;
}

// Fills the host's struct from the surface entry whose id equals the parameter index; an index
// without an entry gives 0 and leaves the struct alone.
intptr_t parameterProperties(const HostSurface& surface, int32_t index, void* ptr)
{
    // The sign is tested before the cast, which would turn -1 into a huge unsigned id.
    const HostEntry* entry = index >= 0 ? surface.find(static_cast<uint64_t>(index)) : nullptr;
    if (ptr == nullptr || entry == nullptr) return 0;
    auto* properties = static_cast<VstParameterProperties*>(ptr);
    std::memset(properties, 0, sizeof *properties);
    copyHostText(properties->label, entry->name.c_str(), kPropertyLabelLimit);
    copyHostText(properties->shortLabel, entry->name.c_str(), kPropertyShortLabelLimit);
    // The toggle is tested first, so an entry with both flags is reported as a switch without an
    // integer range. One with neither keeps flags at 0 from the memset.
    if (entry->has(kEntryToggle)) {
        properties->flags = kVstParameterIsSwitch;
    } else if (entry->has(kEntryStepped)) {
        // The range is inclusive and moves by one: low 0 and high 3 offer four values. The bounds
        // lose any fraction in the cast.
        properties->flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
        properties->minInteger = static_cast<int32_t>(entry->low);
        properties->maxInteger = static_cast<int32_t>(entry->high);
        properties->stepInteger = 1;
        properties->largeStepInteger = 1;
    }
    return 1;
}

// A number, with or without its unit, or a step's own text such as "On".
intptr_t textEntry(Plugin& plugin, const HostSurface& surface, int32_t index, const char* text)
{
    const HostEntry* entry = index >= 0 ? surface.find(static_cast<uint64_t>(index)) : nullptr;
    double plain = 0.0;
    // The parameter is set only after the text has parsed, so a refused text leaves its value
    // untouched.
    if (entry == nullptr || !surface.parse(*entry, text, plain)) return 0;
    plugin.setPlain(index, static_cast<float>(plain));
    return 1;
}

// Returns 1 for an index that exists even when ptr is null, so the answer does not depend on a
// buffer being given.
intptr_t programNameIndexed(const Plugin& plugin, int32_t index, void* ptr)
{
    if (index < 0) return 0;
    const bool none = plugin.numPrograms() == 0;
    // Without programs index 0 alone is accepted, under the default name. With 8 programs, 0 to 7
    // are.
    if (none ? index != 0 : index >= plugin.numPrograms()) return 0;
    if (ptr != nullptr)
        copyHostText(ptr, none ? kDefaultProgramName : plugin.program(index).name.c_str(), kProgramNameLimit);
    return 1;
}

// Writes a text in every case: a current program outside the list gives an empty name instead of
// leaving the host's buffer as it was. The caller has already ruled out a null ptr.
void currentProgramName(const Plugin& plugin, void* ptr)
{
    const char* name = "";
    if (plugin.numPrograms() == 0)
        name = kDefaultProgramName;
    else if (plugin.currentProgram() >= 0 && plugin.currentProgram() < plugin.numPrograms())
        name = plugin.program(plugin.currentProgram()).name.c_str();
    copyHostText(ptr, name, kProgramNameLimit);
}

// The meaning of index, value, ptr and opt changes with the opcode, so each case checks what it
// uses. Exceptions may leave here, because dispatcher catches them.
intptr_t dispatch(AEffect* effect, Instance& instance, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                  float opt)
{
    Plugin& plugin = *instance.plugin;
    const HostSurface& surface = instance.surface;
    switch (opcode) {
    case effClose:
        // `instance`, `plugin` and `surface` must not be used once this has run, hence the
        // immediate return.
        delete instanceOf(effect);
        return 0;
    case effSetProgram:
        plugin.setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram:
        return plugin.currentProgram();
    case effGetProgramName:
        if (ptr != nullptr) currentProgramName(plugin, ptr);
        return 0;
    case effGetParamLabel:
        if (ptr != nullptr && validParameter(plugin, index))
            copyHostText(ptr, plugin.parameter(index).unit.c_str(), kParameterTextLimit);
        return 0;
    case effGetParamDisplay:
        if (validParameter(plugin, index)) {
            // Indexing the entries by parameter number relies on the surface listing the
            // parameters first and in order.
            const HostEntry& entry = surface.entries()[static_cast<size_t>(index)];
            const std::string text = surface.text(entry, plugin.plainValue(index), false);
            if (ptr != nullptr) copyHostText(ptr, text.c_str(), kParameterTextLimit);
        }
        return 0;
    case effGetParamName:
        if (ptr != nullptr && validParameter(plugin, index))
            copyHostText(ptr, plugin.parameter(index).name.c_str(), kParameterTextLimit);
        return 0;
    case effSetSampleRate:
        // 0 whether the rate was taken or refused: the interface's answer for
        // this opcode is always 0, so a refusal is silent like every other.
        plugin.setSampleRate(static_cast<double>(opt));
        // The editor is given the rate the plug-in now holds, not `opt`, so after a refusal the
        // two still agree.
        if (instance.editor != nullptr) instance.editor->setSampleRate(plugin.sampleRate());
        return 0;
    case effSetBlockSize:
        plugin.setMaxBlockSize(static_cast<int32_t>(value));
        return 0;
    case effEditGetRect:
        return instance.editor != nullptr ? instance.editor->getRect(ptr) : 0;
    case effEditOpen:
        return instance.editor != nullptr ? instance.editor->open(ptr) : 0;
    case effEditClose:
        if (instance.editor != nullptr) instance.editor->close();
        return 0;
    case effEditIdle:
        if (instance.editor != nullptr) instance.editor->idle();
        return 0;
    case effVendorSpecific:
        // Index and value must both match before `opt` is read as a scale; other vendor calls get
        // 0.
        if (instance.editor == nullptr || index != kScaleVendorIndex || value != kScaleVendorValue) return 0;
        instance.editor->setScale(opt);
        return 1;
    case effMainsChanged:
        // Only switching on does anything; a value of 0 is answered without a call to the plug-in.
        if (value != 0) plugin.activate();
        return 0;
    case effGetChunk: {
        if (ptr == nullptr) return 0;
        // The host receives a pointer to these bytes and their count, not a copy, so the storage
        // behind the span has to outlive this call.
        const std::span<const uint8_t> chunk = plugin.getChunk();
        *static_cast<const void**>(ptr) = chunk.data();
        return static_cast<intptr_t>(chunk.size());
    }
    case effSetChunk:
        // Refused before the cast to size_t, where -1 would become an enormous length.
        if (value <= 0) return 0;
        return plugin.setChunk(static_cast<const uint8_t*>(ptr), static_cast<size_t>(value)) ? 1 : 0;
    case effProcessEvents:
        if (ptr != nullptr) receiveEvents(plugin, static_cast<const VstEvents*>(ptr));
        return 1;
    case effCanBeAutomated:
        // The range check comes first and stops parameter(index) from being reached with a bad
        // index.
        return validParameter(plugin, index) && plugin.parameter(index).automatable ? 1 : 0;
    case effString2Parameter:
        return textEntry(plugin, surface, index, static_cast<const char*>(ptr));
    case effGetProgramNameIndexed:
        return programNameIndexed(plugin, index, ptr);
    case effGetInputProperties:
        return pinProperties(plugin, index, ptr, true);
    case effGetOutputProperties:
        return pinProperties(plugin, index, ptr, false);
    case effGetPlugCategory:
        return plugin.facts().isSynth ? kPlugCategSynth : kPlugCategEffect;
    case effGetEffectName:
        if (ptr != nullptr) copyHostText(ptr, plugin.identity().name, kEffectNameLimit);
        return 1;
    case effGetVendorString:
        if (ptr != nullptr) copyHostText(ptr, plugin.identity().vendor, kVendorTextLimit);
        return 1;
    case effGetProductString:
        if (ptr != nullptr) copyHostText(ptr, plugin.identity().name, kVendorTextLimit);
        return 1;
    case effGetVendorVersion:
        return versionNumber(plugin.identity().version);
    case effCanDo:
        return ptr != nullptr ? canDo(instance, static_cast<const char*>(ptr)) : 0;
    case effGetTailSize:
        return plugin.facts().tail;
    case effGetParameterProperties:
        return parameterProperties(surface, index, ptr);
    case effGetVstVersion:
        return kVstVersion;
    case effSetProcessPrecision:
        // Only 32-bit processing is accepted, matching the float buffers processReplacing takes.
        return value == kVstProcessPrecision32 ? 1 : 0;
    case effGetNumMidiInputChannels:
        return plugin.facts().isSynth || plugin.facts().receivesMidi ? 16 : 0;
    case effGetNumMidiOutputChannels:
        return plugin.facts().sendsMidi ? 16 : 0;
    default:
        return 0;
    }
}

}  // namespace

// The host's entry for every opcode. It finds the instance behind the effect, turns away opcodes
// outside 1 to kLastEffectOpcode, and keeps exceptions from dispatch on this side of the call.
intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    Instance* instance = instanceOf(effect);
    if (instance == nullptr || opcode < 1 || opcode > kLastEffectOpcode) return 0;
    try {
        return dispatch(effect, *instance, opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;  // out of memory building a text or chunk: refuse, never unwind into the host
    }
}

}  // namespace kez::vst
