/*
 * Loads a plug-in library, obtains its instance record and wraps the VST calls on it in typed
 * methods. Most requests go out through dispatch, while the plug-in's own questions come back
 * through hostCallback, which finds the right PluginHost by a pointer stored in the record and
 * passes the question to answer. Both directions share sampleRate, blockSize and timeInfo, so
 * these must be current before a call that may make the plug-in ask. Audio runs between start and
 * stop, with process called once per block, and the destructor stops a run that is still open.
 */
#include "PluginHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace render {

using namespace kez::vst;

namespace {

// Host opcodes and plug-in opcodes that the framework's declarations leave
// out because the plug-in side never uses them.
constexpr int32_t audioMasterGetLanguage = 38;
constexpr int32_t effBeginSetProgram = 67;
constexpr int32_t effEndSetProgram = 68;
constexpr intptr_t kOfflineProcessLevel = 4;
constexpr intptr_t kEnglish = 1;

constexpr const char* kHostVendor = "mirovaset";
constexpr const char* kHostProduct = "grumwell-render";

// Texts the plug-in writes into our buffers: far larger than any limit a
// plug-in should respect, and cut to the buffer's end should it not.
constexpr size_t kTextBuffer = 512;

using EntryPoint = AEffect* (*)(audioMasterCallback);

// dlerror returns null when no error is pending and clears the error it reports, so the message
// has to be fetched once, straight after the failed call.
std::string libraryError()
{
    const char* message = dlerror();
    return message != nullptr ? message : "unknown loader error";
}

}  // namespace

PluginHost::PluginHost(const std::string& libraryPath)
{
    // Without a slash dlopen searches the system's library path instead of
    // opening the file the user named.
    const std::string path = libraryPath.find('/') == std::string::npos ? "./" + libraryPath : libraryPath;
    // Drops any error left by earlier loader calls, so that libraryError reports this load.
    dlerror();
    // RTLD_NOW resolves the library's functions here, so a missing one is a load error and not a
    // crash in mid-render. RTLD_LOCAL keeps its symbols from being used by libraries loaded later.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw HostError("cannot load plug-in library " + libraryPath + ": " + libraryError());

    void* symbol = dlsym(library, "VSTPluginMain");
    if (symbol == nullptr) symbol = dlsym(library, "main");  // older Linux plug-ins export this name
    if (symbol == nullptr) {
        // The destructor does not run when a constructor throws, so each failure after a
        // successful dlopen closes the library itself.
        dlclose(library);
        throw HostError(libraryPath + " is not a VST 2.4 plug-in: it exports neither VSTPluginMain nor main");
    }
    EntryPoint entry;
    static_assert(sizeof entry == sizeof symbol);
    // dlsym returns an object pointer, and the bytes are copied because standard C++ does not
    // guarantee a cast from that to a function pointer.
    std::memcpy(&entry, &symbol, sizeof entry);

    // The plug-in may call back during this call. The version question is answered even without a
    // record; other questions that come without one get 0.
    effect = entry(&PluginHost::hostCallback);
    if (effect == nullptr) {
        dlclose(library);
        throw HostError("the plug-in in " + libraryPath + " refused to start: its entry point returned no instance");
    }
    if (effect->magic != kEffectMagic) {
        dlclose(library);
        throw HostError(libraryPath + " returned a record without the VST magic; it is not a VST 2.4 plug-in");
    }
    // Must precede effOpen: while opening, the plug-in may ask for the sample rate or block size,
    // and hostCallback reaches this object only through this field.
    effect->resvd1 = reinterpret_cast<intptr_t>(this);
    dispatch(effOpen);
}

PluginHost::~PluginHost()
{
    // The order matters: processing ends before the instance closes, and the library goes last
    // because the plug-in's code lives in it.
    if (running) stop();
    dispatch(effClose);
    dlclose(library);
}

intptr_t PluginHost::hostCallback(AEffect* effect, int32_t opcode, int32_t, intptr_t value, void* ptr, float)
{
    // The entry point asks for the version before it has a record to pass.
    if (opcode == audioMasterVersion) return kVstVersion;
    auto* host = effect != nullptr ? reinterpret_cast<PluginHost*>(effect->resvd1) : nullptr;
    return host != nullptr ? host->answer(opcode, value, ptr) : 0;
}

intptr_t PluginHost::answer(int32_t opcode, intptr_t, void* ptr)
{
    switch (opcode) {
    case audioMasterGetTime:
        // The plug-in receives a pointer to the member itself, not a copy, so it sees the position
        // that process last stored.
        return reinterpret_cast<intptr_t>(&timeInfo);
    case audioMasterGetSampleRate:
        // The reply is an integer, so a fraction is cut off: 44100.5 is reported as 44100. The
        // exact rate is in timeInfo once start has run.
        return static_cast<intptr_t>(sampleRate);
    case audioMasterGetBlockSize:
        return blockSize;
    case audioMasterGetCurrentProcessLevel:
        return kOfflineProcessLevel;
    case audioMasterGetLanguage:
        return kEnglish;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr == nullptr) return 0;
        std::strcpy(static_cast<char*>(ptr), opcode == audioMasterGetVendorString ? kHostVendor : kHostProduct);
        return 1;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterCanDo:
        // "sendVstTimeInfo" is the one ability claimed, matching audioMasterGetTime above; other
        // questions get 0.
        return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sendVstTimeInfo") == 0 ? 1 : 0;
    default:
        return 0;
    }
}

intptr_t PluginHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string PluginHost::text(int32_t opcode, int32_t index) const
{
    // Starts zeroed, so a plug-in that ignores the request and writes nothing yields an empty
    // string.
    char buffer[kTextBuffer] = {};
    dispatch(opcode, index, 0, buffer);
    buffer[kTextBuffer - 1] = '\0';
    return buffer;
}

std::string PluginHost::effectName() const { return text(effGetEffectName); }
std::string PluginHost::vendorName() const { return text(effGetVendorString); }
std::string PluginHost::productName() const { return text(effGetProductString); }
int32_t PluginHost::vendorVersion() const { return static_cast<int32_t>(dispatch(effGetVendorVersion)); }

int32_t PluginHost::tailSamples() const
{
    // 1 means "no tail" in VST 2.4, 0 "unknown".
    const intptr_t samples = dispatch(effGetTailSize);
    // Replies of 0, 1 and below give 0, while 48000 stays 48000. Larger values are capped at the
    // 32-bit maximum before the cast.
    return samples > 1 ? static_cast<int32_t>(std::min<intptr_t>(samples, INT32_MAX)) : 0;
}

std::string PluginHost::parameterName(int32_t index) const { return text(effGetParamName, index); }
std::string PluginHost::parameterUnit(int32_t index) const { return text(effGetParamLabel, index); }
std::string PluginHost::parameterDisplay(int32_t index) const { return text(effGetParamDisplay, index); }
float PluginHost::normalizedValue(int32_t index) const { return effect->getParameter(effect, index); }
void PluginHost::setNormalizedValue(int32_t index, float value) { effect->setParameter(effect, index, value); }

bool PluginHost::enterValue(int32_t index, const std::string& value)
{
    // The dispatcher takes an untyped, non-const pointer for every opcode, hence the cast.
    return dispatch(effString2Parameter, index, 0, const_cast<char*>(value.c_str())) != 0;
}

int32_t PluginHost::currentProgram() const { return static_cast<int32_t>(dispatch(effGetProgram)); }
void PluginHost::selectProgram(int32_t index)
{
    dispatch(effBeginSetProgram);
    // The program number travels in the value argument, not in index. The calls around it tell the
    // plug-in that a program change begins and ends.
    dispatch(effSetProgram, 0, index);
    dispatch(effEndSetProgram);
}
std::string PluginHost::programName(int32_t index) const { return text(effGetProgramNameIndexed, index); }
std::string PluginHost::currentProgramName() const { return text(effGetProgramName); }
void PluginHost::renameCurrentProgram(const std::string& name)
{
    dispatch(effSetProgramName, 0, 0, const_cast<char*>(name.c_str()));
}

std::vector<uint8_t> PluginHost::stateChunk(bool program) const
{
    void* data = nullptr;
    const intptr_t size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The memory belongs to the plug-in and may be reused by a later call, so the bytes are copied
    // out at once.
    return {bytes, bytes + size};
}

bool PluginHost::restoreStateChunk(const std::vector<uint8_t>& chunk, bool program)
{
    if (program) dispatch(effBeginSetProgram);
    const intptr_t accepted = dispatch(effSetChunk, program ? 1 : 0, static_cast<intptr_t>(chunk.size()),
                                       const_cast<uint8_t*>(chunk.data()));
    // Sent even when the chunk was refused, so that each begin has its end.
    if (program) dispatch(effEndSetProgram);
    return accepted != 0;
}

void PluginHost::start(double newSampleRate, int32_t maxBlockSize)
{
    // Stored before the first dispatch, so that a plug-in asking back during these calls hears the
    // new values. Rate, block size and precision are then set before effMainsChanged switches
    // processing on.
    sampleRate = newSampleRate;
    blockSize = maxBlockSize;
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    running = true;
    // Each start begins again at sample 0, with the changed flag raised for the first block.
    timeInfo = {};
    timeInfo.sampleRate = sampleRate;
    timeInfo.flags = kVstTransportPlaying | kVstTransportChanged;
}

void PluginHost::process(float** inputs, float** outputs, int32_t frames)
{
    if (effect->processReplacing != nullptr) {
        effect->processReplacing(effect, inputs, outputs, frames);
    } else if (effect->process != nullptr) {
        // The old call adds to what the outputs hold.
        for (int32_t channel = 0; channel < effect->numOutputs; ++channel)
            std::fill(outputs[channel], outputs[channel] + frames, 0.0f);
        effect->process(effect, inputs, outputs, frames);
    } else {
        throw HostError("the plug-in offers no audio processing call");
    }
    // Moves on after the block, so during a call samplePos names the block's first sample: with
    // blocks of 512 the third call sees 1024. The changed flag is cleared here and so lasts for
    // one block.
    timeInfo.samplePos += frames;
    timeInfo.flags &= ~kVstTransportChanged;
}

void PluginHost::stop()
{
    // Undoes start in reverse order. Clearing running afterwards keeps the destructor from
    // stopping a second time.
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    running = false;
}

}  // namespace render
