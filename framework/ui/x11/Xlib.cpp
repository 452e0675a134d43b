#include "Xlib.h"

#include "runtime/DynamicLoading.h"

namespace kez::ui {

namespace {

Xlib load()
{
    Xlib calls;
    void* library = runtime::loadLibrary("libX11.so.6");
    if (library == nullptr) return calls;
    bool complete = true;
#define KEZ_XLIB_FIND(name)                                                                      \
    calls.name = reinterpret_cast<decltype(calls.name)>(runtime::findSymbol(library, #name)); \
    complete = complete && calls.name != nullptr;
    KEZ_XLIB_FUNCTIONS(KEZ_XLIB_FIND)
#undef KEZ_XLIB_FIND
    if (!complete) calls.XOpenDisplay = nullptr;
    return calls;
}

}  // namespace

const Xlib* xlib()
{
    // Loaded once, on the UI thread where every caller runs; a static's
    // initialisation is safe even if a host had two.
    static const Xlib calls = load();
    return calls.XOpenDisplay != nullptr ? &calls : nullptr;
}

}  // namespace kez::ui
