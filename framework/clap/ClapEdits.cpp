// The editor's edits leave as the host's output events, at the start of the
// block or flush that carries them. Runs on the audio thread: nothing here
// allocates, locks or makes a system call.
#include "ClapInstance.h"

namespace kez::clap {

namespace {

bool pushEdit(const Edit& edit, const OutputEvents& out)
{
    const EventHeader header{0, 0, kCoreEventSpace, edit.type, kEventIsLive};
    if (edit.type != kParamValueEvent) {
        const ParamGestureEvent gesture{{sizeof(ParamGestureEvent), header.time, header.spaceId, header.type,
                                         header.flags},
                                        edit.id};
        return out.tryPush(&out, &gesture.header);
    }
    ParamValueEvent value{};
    value.header = header;
    value.header.size = sizeof value;
    value.paramId = edit.id;
    value.noteId = -1;
    value.portIndex = -1;
    value.channel = -1;
    value.key = -1;
    value.value = edit.plain;
    return out.tryPush(&out, &value.header);
}

}  // namespace

// An edit the host refuses stays first in line, so the order holds.
void sendEdits(Instance& instance, const OutputEvents& out)
{
    while (const Edit* edit = instance.edits.front()) {
        if (!pushEdit(*edit, out)) return;
        instance.edits.pop();
    }
}

}  // namespace kez::clap
