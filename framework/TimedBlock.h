// A whole host block and the parameter changes a host stamps inside it, one
// rule for where each change is heard, whatever the format:
//
//   - the changes arrive in host order (by frame; several at one frame in
//     the order the host gave them) and apply in that order;
//   - each piece of the block ends at the next change's frame, so a change
//     is heard exactly where a host that changed the value between two
//     shorter blocks would have made it heard;
//   - a change stamped at or past the block's end is heard at its last
//     frame, and a block of no frames only delivers its changes;
//   - a change opens a span of kMinPieceFrames frames from its own frame:
//     the changes stamped inside that span apply together with it, at its
//     frame, in their order, rather than each cutting a piece of its own.
//     A host that sends a point at every frame then costs a piece per 16
//     frames, never one per frame: at most frames / 16 + 2 pieces per block.
//
// Sixteen frames is a third of a millisecond at 48 kHz, far below the
// milliseconds over which effects smooth their controls, so the ramps a
// host draws point by point are followed as closely as with a piece per
// point; a change is heard at most 15 frames early, and only when another
// came less than 16 frames before it. Changes further apart, as automation
// lanes place them, are each heard at their own frame, exactly as between
// split blocks. (Spans of 32 would already join changes that hosts place
// 30 frames apart.)
//
// Each piece goes through runBlock (BlockHandOff.h). The meters are read
// once, at the end of the whole host block, however it was cut; a block of
// no frames measures nothing and reads none. Nothing here allocates, locks
// or makes a system call; exceptions from the effect pass through to the
// adapter, which must not let them reach its host.
#pragma once

#include <cstdint>

#include "BlockHandOff.h"
#include "HostChannels.h"

namespace kez {

inline constexpr uint32_t kMinPieceFrames = 16;

// What a change's value is: the framework's normalized 0..1, the
// parameter's plain value, or (for a selection) a program's index.
enum class ChangeKind : uint8_t { Normalized, Plain, Program };

struct TimedChange {
    uint32_t frame = 0;
    // The parameter's index, or the program's for a selection.
    int32_t target = 0;
    float value = 0.0f;
    ChangeKind kind = ChangeKind::Normalized;
};

// Through the plug-in's own setters, which refuse what is out of its reach.
inline void applyChange(Plugin& plugin, const TimedChange& change)
{
    switch (change.kind) {
    case ChangeKind::Normalized:
        plugin.setNormalized(change.target, change.value);
        break;
    case ChangeKind::Plain:
        plugin.setPlain(change.target, change.value);
        break;
    case ChangeKind::Program:
        if (change.target >= 0 && change.target < plugin.numPrograms()) plugin.setProgram(change.target);
        break;
    }
}

// A host block with no timed changes: one hand-off and the meters' reading.
inline void runHostBlock(Plugin& plugin, ProcessBlock& block)
{
    runBlock(plugin, block);
    plugin.publishMeters();
}

namespace detail {

// The piece [offset, offset + frames) of the whole block.
inline void runPiece(Plugin& plugin, const ProcessBlock& whole, uint32_t offset, uint32_t frames)
{
    float* inputs[kMaxHostChannels];
    float* outputs[kMaxHostChannels];
    for (int32_t c = 0; c < plugin.numInputs(); ++c)
        inputs[c] = whole.inputs[c] != nullptr ? whole.inputs[c] + offset : nullptr;
    for (int32_t c = 0; c < plugin.numOutputs(); ++c)
        outputs[c] = whole.outputs[c] != nullptr ? whole.outputs[c] + offset : nullptr;
    ProcessBlock piece = whole;
    piece.inputs = inputs;
    piece.outputs = outputs;
    piece.numSamples = static_cast<int32_t>(frames);
    piece.samplePosition += offset;
    runBlock(plugin, piece);
}

}  // namespace detail

// The whole host block: `whole` carries the transport, the frame count (0
// or more) and the plug-in's channels as gathered by HostChannels (at most
// kMaxHostChannels each way). `changes` gives them in host order through
// `bool next(TimedChange&)`, false once none is left. True when the block
// had frames and the meters were read.
template <typename Changes>
bool runTimedBlock(Plugin& plugin, const ProcessBlock& whole, Changes& changes)
{
    const auto frames = static_cast<uint32_t>(whole.numSamples > 0 ? whole.numSamples : 0);
    const uint32_t lastFrame = frames > 0 ? frames - 1 : 0;
    TimedChange pending;
    bool hasPending = changes.next(pending);
    const auto heardAt = [lastFrame](const TimedChange& change) {
        return change.frame < lastFrame ? change.frame : lastFrame;
    };
    uint32_t position = 0;
    do {
        uint32_t until = frames;
        if (hasPending && heardAt(pending) <= position) {
            // The change due here opens its span; those inside it join it.
            const uint32_t spanEnd = heardAt(pending) + kMinPieceFrames;
            do {
                applyChange(plugin, pending);
                hasPending = changes.next(pending);
            } while (hasPending && heardAt(pending) < spanEnd);
        }
        if (hasPending) until = heardAt(pending) > position ? heardAt(pending) : position;
        if (until > position) detail::runPiece(plugin, whole, position, until - position);
        position = until;
    } while (position < frames);
    if (frames == 0) return false;
    plugin.publishMeters();
    return true;
}

}  // namespace kez
