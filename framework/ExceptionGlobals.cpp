// Per-thread exception bookkeeping for the statically linked C++ runtime.
//
// The runtime's own version keeps it in general-dynamic TLS, which makes the
// plug-in depend on the dynamic loader's __tls_get_addr and so on ld-linux by
// name. Exceptions only ever travel inside the plug-in (an allocation failure
// while an instance is built), and their bookkeeping is a few words per
// thread, so initial-exec TLS from the loader's static reserve serves it and
// the library needs nothing beyond libc and libm.
//
// The runtime only ever sees a pointer to this storage; its layout stays the
// runtime's business. The size covers the largest layout (ARM EHABI adds a
// third word) with room to spare.
#include <cstdint>

namespace __cxxabiv1 {
struct __cxa_eh_globals;
}

namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {
struct alignas(16) EhGlobalsStorage {
    unsigned char bytes[64];
};
__attribute__((tls_model("initial-exec"))) thread_local EhGlobalsStorage ehGlobals{};
}  // namespace

extern "C" {
__cxxabiv1::__cxa_eh_globals* __cxa_get_globals() noexcept
{
    return reinterpret_cast<__cxxabiv1::__cxa_eh_globals*>(&ehGlobals);
}
__cxxabiv1::__cxa_eh_globals* __cxa_get_globals_fast() noexcept
{
    return reinterpret_cast<__cxxabiv1::__cxa_eh_globals*>(&ehGlobals);
}
}

// The runtime's emergency exception storage is allocated when the library is
// loaded and never released by the runtime itself: without this, every load
// and unload cycle of the library would leak it.
__attribute__((destructor)) static void releaseRuntimeStorage() { __gnu_cxx::__freeres(); }
