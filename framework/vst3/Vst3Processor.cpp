// The processor's set-up side, in the order a host meets it: identity and
// interfaces, buses, activation, state. Every method is an exception barrier.
#include "Vst3Processor.h"

#include <cstring>
#include <vector>

#include "Vst3ClassIdentity.h"
#include "Vst3Parameters.h"
#include "Vst3RateMessage.h"
#include "Vst3StateStream.h"
#include "Vst3Text.h"

namespace kez::vst3 {

namespace {

SpeakerArrangement arrangementFor(int32_t channels)
{
    if (channels == 1) return kSpeakerArrMono;
    if (channels == 2) return kSpeakerArrStereo;
    return kSpeakerArrEmpty;
}

bool validDirection(int32_t direction) { return direction == kInput || direction == kOutput; }

}  // namespace

Processor* Processor::create(std::unique_ptr<Plugin> plugin) { return new Processor(std::move(plugin)); }

bool Processor::supports(const Plugin& plugin)
{
    return arrangementFor(plugin.numInputs()) != kSpeakerArrEmpty && arrangementFor(plugin.numOutputs()) != kSpeakerArrEmpty;
}

Processor::Processor(std::unique_ptr<Plugin> owned)
    : plugin(std::move(owned)),
      surface(*plugin, kListing),
      queueCapacity(plugin->numParameters() + 1),
      queueCursors(std::make_unique<QueueCursor[]>(static_cast<size_t>(queueCapacity)))
{
}

// For a host that never called terminate.
Processor::~Processor()
{
    if (hostApplication != nullptr) hostApplication->release();
}

tresult Processor::queryInterface(const char* iid, void** object)
{
    if (object == nullptr) return kInvalidArgument;
    *object = nullptr;
    if (offerInterface(iid, kFUnknownIid, static_cast<IComponent*>(this), object) ||
        offerInterface(iid, kIPluginBaseIid, static_cast<IComponent*>(this), object) ||
        offerInterface(iid, kIComponentIid, static_cast<IComponent*>(this), object) ||
        offerInterface(iid, kIAudioProcessorIid, static_cast<IAudioProcessor*>(this), object) ||
        offerInterface(iid, kIConnectionPointIid, static_cast<IConnectionPoint*>(this), object))
        return kResultOk;
    return kNoInterface;
}

// Only the host application is kept from the context; a context without one
// just means the controller is never told the rate. A second initialize
// changes nothing.
tresult Processor::initialize(FUnknown* context)
{
    if (context == nullptr || hostApplication != nullptr) return kResultOk;
    void* found = nullptr;
    if (context->queryInterface(kIHostApplicationIid.bytes, &found) == kResultOk)
        hostApplication = static_cast<IHostApplication*>(found);
    return kResultOk;
}

tresult Processor::terminate()
{
    connection.drop();
    if (hostApplication != nullptr) {
        IHostApplication* const leaving = hostApplication;
        hostApplication = nullptr;
        leaving->release();
    }
    return kResultOk;
}

tresult Processor::getControllerClassId(char* classId)
{
    if (classId == nullptr) return kInvalidArgument;
    std::memcpy(classId, classIdentity().controllerId.bytes, sizeof(Tuid));
    return kResultOk;
}

tresult Processor::setIoMode(int32_t) { return kNotImplemented; }

int32_t Processor::channelCount(int32_t direction) const
{
    return direction == kInput ? plugin->numInputs() : plugin->numOutputs();
}

int32_t Processor::getBusCount(int32_t mediaType, int32_t direction)
{
    return mediaType == kAudio && validDirection(direction) ? 1 : 0;
}

tresult Processor::getBusInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info)
{
    if (mediaType != kAudio || !validDirection(direction) || index != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.mediaType = kAudio;
    info.direction = direction;
    info.channelCount = channelCount(direction);
    const bool stereo = info.channelCount == 2;
    const char* name = direction == kInput ? (stereo ? "Stereo In" : "Mono In") : (stereo ? "Stereo Out" : "Mono Out");
    copyUtf16(info.name, std::size(info.name), name);
    info.busType = kMain;
    // Without this flag a host may leave the bus unconnected until it knows
    // its routing.
    info.flags = kBusDefaultActive;
    return kResultOk;
}

tresult Processor::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult Processor::activateBus(int32_t mediaType, int32_t direction, int32_t index, TBool state)
{
    if (mediaType != kAudio || !validDirection(direction) || index != 0) return kInvalidArgument;
    busActive[direction] = state != 0;
    return kResultOk;
}

tresult Processor::setActive(TBool state)
{
    try {
        if (state != 0 && !active) plugin->activate();
        active = state != 0;
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

// All or nothing: the chunk reader checks the whole chunk before it changes
// a value.
tresult Processor::setState(IBStream* state)
{
    if (state == nullptr) return kInvalidArgument;
    try {
        std::vector<uint8_t> chunk;
        if (!readChunk(state, chunk)) return kResultFalse;
        return plugin->setChunk(chunk.data(), chunk.size()) ? kResultOk : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

tresult Processor::getState(IBStream* state)
{
    if (state == nullptr) return kInvalidArgument;
    try {
        return writeChunk(state, plugin->getChunk()) ? kResultOk : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

// The plug-in's own channel layout is the only one offered: anything else is
// refused and the buses keep it.
tresult Processor::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                      int32_t numOuts)
{
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;
    if (active) return kResultFalse;
    const bool accepted = numIns == 1 && numOuts == 1 && inputs[0] == arrangementFor(plugin->numInputs()) &&
                          outputs[0] == arrangementFor(plugin->numOutputs());
    return accepted ? kResultTrue : kResultFalse;
}

tresult Processor::getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement)
{
    if (!validDirection(direction) || index != 0) return kInvalidArgument;
    arrangement = arrangementFor(channelCount(direction));
    return kResultOk;
}

tresult Processor::canProcessSampleSize(int32_t symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32_t Processor::getLatencySamples()
{
    return plugin->facts().latency > 0 ? static_cast<uint32_t>(plugin->facts().latency) : 0;
}

// Like the sample rate and block size opcodes of the other formats, this only
// stores: the next activation or block prepares the effect. A rate the effect
// cannot work at is refused and the previous one stays. An accepted one goes
// on to the controller: hosts call this off the audio thread.
tresult Processor::setupProcessing(ProcessSetup& setup)
{
    if (setup.symbolicSampleSize != kSample32 || active) return kResultFalse;
    if (!plugin->setSampleRate(setup.sampleRate)) return kInvalidArgument;
    if (setup.maxSamplesPerBlock > 0) plugin->setMaxBlockSize(setup.maxSamplesPerBlock);
    rateSetUp = true;
    sendSampleRate(hostApplication, connection, plugin->sampleRate());
    return kResultOk;
}

// May come on the audio thread; there is nothing to start or stop.
tresult Processor::setProcessing(TBool) { return kResultOk; }

// The other formats report a tail of 1 for none.
uint32_t Processor::getTailSamples()
{
    return plugin->facts().tail > 1 ? static_cast<uint32_t>(plugin->facts().tail) : kNoTail;
}

// A host may set the rate up before it connects the two sides.
tresult Processor::connect(IConnectionPoint* other)
{
    const tresult result = connection.connect(other);
    if (result == kResultOk && rateSetUp) sendSampleRate(hostApplication, connection, plugin->sampleRate());
    return result;
}

tresult Processor::disconnect(IConnectionPoint* other) { return connection.disconnect(other); }

// Both sides learn everything else through the host (the controller from the
// processor's state), so no message carries anything for the processor.
tresult Processor::notify(IMessage* message) { return message == nullptr ? kInvalidArgument : kResultFalse; }

}  // namespace kez::vst3
