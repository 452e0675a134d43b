// Arbitrary opcodes, indexes, values and floats into the dispatcher, with
// `ptr` at a buffer of the size the opcode promises to respect.
//
// Every buffer is filled with a pattern and followed by canary bytes. A text
// the plug-in writes must end with a NUL within its limit and leave every byte
// after that NUL alone; a record must hold terminated labels; an opcode that
// writes nothing must leave the buffer untouched; nothing may reach a canary.
#include <algorithm>

#include "FuzzHost.h"

using namespace fuzz;

namespace {

// The two patterns differ, so a check can tell the lent bytes from the guard bytes behind them.
// Neither is zero, so a NUL found in the buffer can only have been written by the plug-in.
constexpr size_t kCanaryBytes = 16;
constexpr uint8_t kFill = 0xA5;
constexpr uint8_t kCanary = 0x3C;

// `size` bytes the host lends, then canaries the plug-in must never reach.
class GuardedBuffer {
public:
    // Both regions share one vector, which is never resized, so the pointer from data() stays
    // valid for the buffer's life. A size of 25 gives 41 bytes: 0 to 24 hold the fill and 25 to 40
    // the canary.
    explicit GuardedBuffer(size_t size) : size(size), bytes(size + kCanaryBytes, kFill)
    {
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end(), kCanary);
    }

    void* data() { return bytes.data(); }

    FUZZ_UNTRACED bool untouched() const
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] != (i < size ? kFill : kCanary)) return false;
        return true;
    }

    FUZZ_UNTRACED void requireCanaries() const
    {
        for (size_t i = size; i < bytes.size(); ++i) require(bytes[i] == kCanary, "a write went past the buffer's limit");
    }

    // A text of at most fieldSize - 1 characters at `offset`, NUL-terminated
    // within the field.
    FUZZ_UNTRACED size_t requireTerminated(size_t offset, size_t fieldSize) const
    {
        // The result counts from the start of the buffer, not of the field. Nothing here checks
        // that offset + fieldSize stays inside the buffer; the caller must pass a field that lies
        // within it.
        for (size_t i = 0; i < fieldSize; ++i)
            if (bytes[offset + i] == 0) return offset + i;
        // Nothing is returned after this call although the method yields a value, so fail must not
        // come back.
        fail("a text has no NUL within its limit");
    }

    // A host text buffer: terminated within the limit, and nothing after the
    // terminating NUL changed.
    FUZZ_UNTRACED void requireText() const
    {
        const size_t end = requireTerminated(0, size);
        // For "abc" in a 25-byte buffer the NUL is at 3, so bytes 4 to 24 must still hold the
        // fill. A copy that pads the rest with zeros, as strncpy does, fails here.
        for (size_t i = end + 1; i < size; ++i) require(bytes[i] == kFill, "a byte after the text's NUL changed");
        requireCanaries();
    }

private:
    size_t size;
    std::vector<uint8_t> bytes;
};

// Opcodes that copy a text into the host's buffer, with the buffer size
// (limit plus NUL) that a host must provide for each.
struct TextOpcode {
    int32_t opcode;
    size_t bufferSize;
};
// The table both sizes the buffer and routes the call: an opcode listed here goes to textCall. A
// size of 25 allows 24 characters and the NUL; raising it above what the plug-in may write would
// hide an overrun.
constexpr TextOpcode kTextOpcodes[] = {
    {effGetProgramName, 25}, {effGetParamLabel, 32},  {effGetParamDisplay, 32},  {effGetParamName, 32},
    {effGetProgramNameIndexed, 25}, {effGetEffectName, 33}, {effGetVendorString, 65}, {effGetProductString, 65},
};

// Only genericCall consults this list, to demand a zero answer from opcodes outside it. An opcode
// the plug-in newly answers with non-zero must be added here, or the target fails on it.
constexpr int32_t kHandled[] = {
    effClose, effSetProgram, effGetProgram, effGetProgramName, effGetParamLabel, effGetParamDisplay,
    effGetParamName, effSetSampleRate, effSetBlockSize, effMainsChanged, effGetChunk, effSetChunk,
    effProcessEvents, effCanBeAutomated, effString2Parameter, effGetProgramNameIndexed, effGetInputProperties,
    effGetOutputProperties, effGetPlugCategory, effGetEffectName, effGetVendorString, effGetProductString,
    effGetVendorVersion, effCanDo, effGetTailSize, effGetParameterProperties, effGetVstVersion,
    effSetProcessPrecision, effGetNumMidiInputChannels, effGetNumMidiOutputChannels,
};

bool handled(int32_t opcode) { return std::find(std::begin(kHandled), std::end(kHandled), opcode) != std::end(kHandled); }

// The pointer leads into the constant table and never dangles; null means the opcode is not a text
// request.
const TextOpcode* textOpcode(int32_t opcode)
{
    for (const TextOpcode& t : kTextOpcodes)
        if (t.opcode == opcode) return &t;
    return nullptr;
}

bool validParameter(int32_t index) { return index >= 0 && index < Grumwell::kNumParameters; }

// Whether a text opcode must write for this index (a refused one must not).
bool textExpected(int32_t opcode, int32_t index, int32_t numPrograms)
{
    switch (opcode) {
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        return validParameter(index);
    case effGetProgramNameIndexed:
        return index >= 0 && index < numPrograms;
    // The remaining text opcodes ignore the index, so they must write even when it is negative or
    // far out of range.
    default:
        return true;
    }
}

// A NUL-terminated text in storage of exactly its length.
std::vector<char> consumeText(FuzzedDataProvider& in)
{
    // Words that random bytes would rarely spell: numbers at the edge of float (1e39 overflows it,
    // 0x1p-149 is its smallest positive value), non-numbers, and capability names for effCanDo.
    static constexpr const char* kTexts[] = {"nan", "-nan", "inf", "-inf", "1e39", "-1e39", "0x1p-149", "-6.5",
                                             "12dB", "abc", "", " 50", "receiveVstTimeInfo", "bypass",
                                             "receiveVstEvents", "sendVstMidiEvent", "offline", "On"};
    const std::string text = in.ConsumeBool() ? std::string(in.PickValueInArray(kTexts)) : in.ConsumeRandomLengthString(80);
    // Random text may itself contain zero bytes; a reader of C strings then stops at the first of
    // them, before the NUL added here.
    std::vector<char> stored(text.begin(), text.end());
    stored.push_back('\0');
    return stored;
}

void textCall(HostedInstance& instance, FuzzedDataProvider& in, const TextOpcode& text, int32_t index)
{
    if (in.ConsumeIntegralInRange<int>(0, 15) == 15) {
        instance.dispatch(text.opcode, index, 0, nullptr);  // a null buffer is refused, never written
        return;
    }
    // The buffer is exactly as large as the opcode's limit, so one character too many lands on a
    // canary.
    GuardedBuffer buffer(text.bufferSize);
    const intptr_t answer = instance.dispatch(text.opcode, index, in.ConsumeIntegral<int8_t>(), buffer.data());
    const bool expected = textExpected(text.opcode, index, instance.effect->numPrograms);
    if (!expected) {
        require(buffer.untouched(), "a refused text request wrote into the host's buffer");
        require(answer == 0, "a refused text request answered non-zero");
        return;
    }
    // Even an empty text passes, because its NUL replaces the fill in byte 0.
    require(!buffer.untouched(), "a text request wrote nothing");
    buffer.requireText();
}

void propertiesCall(HostedInstance& instance, FuzzedDataProvider& in, int32_t opcode, int32_t index)
{
    const bool pin = opcode != effGetParameterProperties;
    // There are two pins in each direction, so indexes 0 and 1 must be answered and 2 refused.
    const int32_t count = pin ? 2 : Grumwell::kNumParameters;
    GuardedBuffer buffer(pin ? sizeof(VstPinProperties) : sizeof(VstParameterProperties));
    const bool nullPointer = in.ConsumeIntegralInRange<int>(0, 15) == 15;
    const intptr_t answer = instance.dispatch(opcode, index, 0, nullPointer ? nullptr : buffer.data());
    const bool valid = !nullPointer && index >= 0 && index < count;
    require(answer == (valid ? 1 : 0), "properties answer");
    if (!valid) {
        require(buffer.untouched(), "a refused properties request wrote into the host's record");
        return;
    }
    // Unlike a plain text buffer, a record may be written in full, so bytes after a label's NUL
    // are not compared with the fill.
    buffer.requireCanaries();
    if (pin) {
        // Offset and length both come from the struct's declaration, so the checks follow its
        // layout. The sizeof operand is never evaluated; no record is built for it.
        buffer.requireTerminated(offsetof(VstPinProperties, label), sizeof VstPinProperties{}.label);
        buffer.requireTerminated(offsetof(VstPinProperties, shortLabel), sizeof VstPinProperties{}.shortLabel);
    } else {
        buffer.requireTerminated(offsetof(VstParameterProperties, label), sizeof VstParameterProperties{}.label);
        buffer.requireTerminated(offsetof(VstParameterProperties, shortLabel),
                                 sizeof VstParameterProperties{}.shortLabel);
        buffer.requireTerminated(offsetof(VstParameterProperties, categoryLabel),
                                 sizeof VstParameterProperties{}.categoryLabel);
    }
}

void getChunkCall(HostedInstance& instance, FuzzedDataProvider& in, int32_t index)
{
    if (in.ConsumeIntegralInRange<int>(0, 15) == 15) {
        require(instance.dispatch(effGetChunk, index, 0, nullptr) == 0, "effGetChunk with a null pointer answered");
        return;
    }
    // Here the host lends only room for one pointer, in which the plug-in stores its chunk's
    // address. The canaries catch a wider write.
    GuardedBuffer slot(sizeof(void*));
    const intptr_t size = instance.dispatch(effGetChunk, index, in.ConsumeIntegral<int8_t>(), slot.data());
    slot.requireCanaries();
    require(size > 0, "effGetChunk gave no chunk");
    const void* address;
    // The slot is raw bytes, so the pointer is copied out rather than read through a cast.
    std::memcpy(&address, slot.data(), sizeof address);
    require(address != nullptr, "effGetChunk stored a null chunk");
    // A host copies the chunk right away: every byte it was promised must be readable.
    std::vector<uint8_t> copy(static_cast<size_t>(size));
    std::memcpy(copy.data(), address, copy.size());
}

void setChunkCall(HostedInstance& instance, FuzzedDataProvider& in, int32_t index)
{
    std::vector<uint8_t> bytes;
    // Random bytes seldom carry a valid header, so half the inputs start from the instance's own
    // chunk and damage it, which reaches the code that reads records.
    if (in.ConsumeBool()) {
        void* address = nullptr;
        const intptr_t size = instance.dispatch(effGetChunk, 0, 0, &address);
        const auto* own = static_cast<const uint8_t*>(address);
        bytes.assign(own, own + size);
        // Edits come before the cut below: picking a position needs at least one byte, and the cut
        // may leave none.
        const int edits = in.ConsumeIntegralInRange<int>(0, 4);
        for (int e = 0; e < edits; ++e)
            bytes[in.ConsumeIntegralInRange<size_t>(0, bytes.size() - 1)] = in.ConsumeIntegral<uint8_t>();
        // Cutting at any length, zero included, makes chunks that end inside the header or a
        // record.
        bytes.resize(in.ConsumeIntegralInRange<size_t>(0, bytes.size()));
    } else {
        bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 300));
    }
    const bool stateSize = in.ConsumeIntegralInRange<int>(0, 7) != 7;
    // The stated size is the true one or else between -65535 and 0. It never exceeds the buffer,
    // since a plug-in that trusted a larger one would read past the end through the host's fault.
    const intptr_t stated = stateSize ? static_cast<intptr_t>(bytes.size()) : -in.ConsumeIntegral<uint16_t>();
    const std::vector<uint32_t> before = instance.cellBits();
    const intptr_t answer = instance.dispatch(effSetChunk, index, stated, bytes.data());
    require(answer == 0 || answer == 1, "effSetChunk answers 0 or 1");
    // An accepted chunk may change cells; the range check after each call in the main loop covers
    // that case.
    if (answer == 0) require(instance.cellBits() == before, "a refused chunk changed a value cell");
}

void genericCall(HostedInstance& instance, FuzzedDataProvider& in, int32_t opcode, int32_t index)
{
    intptr_t value = in.ConsumeIntegralInRange<int>(0, 3) == 3 ? in.ConsumeIntegral<intptr_t>()
                                                                 : in.ConsumeIntegralInRange<intptr_t>(-2, 4100);
    const float opt = consumeFloat(in);
    const bool nullPointer = in.ConsumeBool();
    GuardedBuffer buffer(256);
    const intptr_t answer = instance.dispatch(opcode, index, value, nullPointer ? nullptr : buffer.data(), opt);
    // Closing ends the effect, yet the next calls and the cell check need a live one, so the
    // instance is reopened at once. The buffer and answer checks below are skipped for this
    // opcode.
    if (opcode == effClose) {
        instance.reopen();
        return;
    }
    require(buffer.untouched(), "an opcode that writes nothing wrote into the host's buffer");
    if (!handled(opcode)) require(answer == 0, "an unhandled opcode answered non-zero");
}

void call(HostedInstance& instance, FuzzedDataProvider& in)
{
    // Nine times in ten the opcode comes from the narrow range -1 to 82, so that most calls do not
    // go to arbitrary 32-bit numbers.
    const int32_t opcode = in.ConsumeIntegralInRange<int>(0, 9) == 9 ? in.ConsumeIntegral<int32_t>()
                                                                      : in.ConsumeIntegralInRange<int32_t>(-1, 82);
    const int32_t index = consumeIndex(in, Grumwell::kNumParameters);
    // Text opcodes leave here, before the switch. Any opcode that writes through the pointer needs
    // its own route, because the default ends in genericCall, which demands an untouched buffer.
    if (const TextOpcode* text = textOpcode(opcode)) return textCall(instance, in, *text, index);
    switch (opcode) {
    case effGetInputProperties:
    case effGetOutputProperties:
    case effGetParameterProperties:
        return propertiesCall(instance, in, opcode, index);
    case effGetChunk:
        return getChunkCall(instance, in, index);
    case effSetChunk:
        return setChunkCall(instance, in, index);
    case effProcessEvents: {
        // The builder owns the list and must outlive the dispatch. It is built even when null is
        // passed instead, and the answer must be 1 either way.
        EventListBuilder events(in);
        require(instance.dispatch(effProcessEvents, index, 0, in.ConsumeBool() ? events.list() : nullptr) == 1,
                "effProcessEvents answers 1");
        return;
    }
    case effString2Parameter:
    case effCanDo: {
        std::vector<char> text = consumeText(in);
        const intptr_t answer = instance.dispatch(opcode, index, 0, in.ConsumeIntegralInRange<int>(0, 15) == 15 ? nullptr : text.data());
        // One range serves both opcodes: effCanDo may answer -1 for a definite no, 0 for unknown
        // and 1 for yes.
        require(answer >= -1 && answer <= 1, "text query answer");
        return;
    }
    default:
        return genericCall(instance, in, opcode, index);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    HostedInstance instance;
    // All calls share one instance, so settings pile up from call to call. When the bytes run out
    // inside a call it still finishes, because the provider then returns the lowest value of each
    // range and false for each bool.
    for (int calls = 0; calls < 64 && in.remaining_bytes() > 0; ++calls) {
        call(instance, in);
        // Checking after each call rather than once at the end ties a bad cell to the call that
        // caused it.
        instance.requireCellsValid();
    }
    // Whatever the host set up, the instance still processes safely.
    processPlainBlock(instance, 64);
    return 0;
}
