// The editor of a VST 2.4 instance, for the library that shows one: the
// editor opcodes driven through one editor session, the host's values read
// from the plug-in itself at every idle, and the user's edits applied as
// setParameter applies them and announced to the host.
#pragma once

#include "Vst2Adapter.h"

namespace kez::vst {

// The editor port of `instance`; opens nothing yet. Throws std::bad_alloc.
std::unique_ptr<EditorPort> makeEditor(Instance& instance);

}  // namespace kez::vst
