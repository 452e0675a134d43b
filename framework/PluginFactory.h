// The one plug-in a library holds. Every format's entry point creates its
// instances through this; the effect defines it beside itself, so nothing in
// the framework names the effect.
#pragma once

namespace kez {

class Plugin;

// A new instance on the heap, owned by the caller. Throws what the effect's
// constructor throws (std::bad_alloc when memory runs out).
Plugin* createPlugin();

}  // namespace kez
