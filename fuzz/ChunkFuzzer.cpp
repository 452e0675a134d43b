// Arbitrary bytes and byte counts into effSetChunk.
//
// Input: the chunk bytes, then (read from the end) a byte choosing the state
// the instance is in before the chunk arrives and a byte choosing how the host
// states the byte count. After every input either the chunk was refused and
// nothing changed, or it was taken and every cell holds a number in 0..1; and
// the instance's own chunk, handed back, changes nothing.
#include <cstring>
#include <set>
#include <string>

#include "FuzzHost.h"

using namespace fuzz;

namespace {

uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// An independent reading of the chunk's framing: whether a reader must take
// it, and which ids its records name.
struct Framing {
    bool wellFormed = false;
    std::set<std::string> ids;
};

Framing frame(const uint8_t* data, size_t size)
{
    Framing result;
    if (data == nullptr || size < 12 || std::memcmp(data, "KEZP", 4) != 0) return result;
    const uint32_t version = readU32(data + 4);
    const uint32_t count = readU32(data + 8);
    const size_t valueBytes = version >= 2 ? 8 : 4;
    size_t p = 12;
    for (uint32_t r = 0; r < count; ++r) {
        if (p >= size) return result;
        const size_t length = data[p];
        if (size - p < 1 + length + valueBytes) return result;
        result.ids.emplace(reinterpret_cast<const char*>(data + p + 1), length);
        p += 1 + length + valueBytes;
    }
    result.wellFormed = true;
    return result;
}

// A state other than the defaults, with no reset pending, so that "nothing
// changed" and "a reset is now pending" are both observable.
void prepareState(HostedInstance& instance, uint8_t setup)
{
    const int32_t program = setup % 8;
    if (program < 6) instance.dispatch(effSetProgram, 0, program);
    if ((setup & 0x08) != 0) instance.effect->setParameter(instance.effect, Grumwell::kRes, 0.3f);
    if ((setup & 0x10) != 0) instance.effect->setParameter(instance.effect, Grumwell::kVolume, 1.0f);
    processPlainBlock(instance, 16);
}

std::vector<uint8_t> currentChunk(HostedInstance& instance, int32_t index)
{
    void* address = nullptr;
    const intptr_t size = instance.dispatch(effGetChunk, index, 0, &address);
    require(size > 0 && address != nullptr, "effGetChunk gave no chunk");
    const auto* bytes = static_cast<const uint8_t*>(address);
    return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    HostedInstance instance;
    prepareState(instance, in.ConsumeIntegral<uint8_t>());
    const uint8_t sizeMode = in.ConsumeIntegral<uint8_t>();
    // The chunk lives in a buffer of exactly the size the host states.
    const std::vector<uint8_t> chunk = in.ConsumeRemainingBytes<uint8_t>();
    intptr_t stated = static_cast<intptr_t>(chunk.size());
    if (sizeMode == 0xFF) stated = 0;
    if (sizeMode == 0xFE) stated = -static_cast<intptr_t>(chunk.size()) - 1;
    if (sizeMode == 0xFD) stated = std::numeric_limits<intptr_t>::min();

    const std::vector<uint32_t> before = instance.cellBits();
    const int32_t programBefore = instance.plugin().currentProgram();
    const intptr_t answer = instance.dispatch(effSetChunk, 0, stated, const_cast<uint8_t*>(chunk.data()));
    const std::vector<uint32_t> after = instance.cellBits();

    require(answer == 0 || answer == 1, "effSetChunk answers 0 or 1");
    const Framing framing = stated > 0 ? frame(chunk.data(), chunk.size()) : Framing{};
    require((answer == 1) == framing.wellFormed, "effSetChunk's verdict differs from the chunk's framing");
    require(instance.plugin().currentProgram() == programBefore, "a chunk changed the current program");
    if (answer == 0) {
        require(after == before, "a refused chunk changed a value cell");
        require(!instance.plugin().resetPending(), "a refused chunk asked for a reset");
    } else {
        instance.requireCellsValid();
        require(instance.plugin().resetPending(), "an accepted chunk asked for no reset");
        for (int32_t i = 0; i < instance.effect->numParams; ++i)
            if (framing.ids.count(instance.plugin().parameter(i).id) == 0)
                require(after[static_cast<size_t>(i)] == before[static_cast<size_t>(i)],
                        "a chunk changed a parameter it does not name");
    }

    // The instance's own chunk restores exactly the state it describes.
    const std::vector<uint8_t> own = currentChunk(instance, 0);
    require(own == currentChunk(instance, 1), "bank and program chunks differ");
    const std::vector<uint32_t> saved = instance.cellBits();
    require(instance.dispatch(effSetChunk, 1, static_cast<intptr_t>(own.size()), const_cast<uint8_t*>(own.data())) == 1,
            "the instance refused its own chunk");
    require(instance.cellBits() == saved, "restoring the instance's own chunk changed a value cell");
    require(currentChunk(instance, 0) == own, "the chunk after a round trip differs");

    processPlainBlock(instance, 32);
    return 0;
}
