// The Xlib functions the editor window calls, found in libX11 at run time.
// Xlib's own headers give the types; no library links against libX11.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kez::ui {

struct Xlib {
#define KEZ_XLIB_FUNCTIONS(X)                                                                                 \
    X(XOpenDisplay) X(XCloseDisplay) X(XDefaultScreen) X(XRootWindow) X(XMatchVisualInfo) X(XCreateColormap) \
    X(XFreeColormap) X(XCreateWindow) X(XDestroyWindow) X(XMapWindow) X(XUnmapWindow) X(XResizeWindow)      \
    X(XStoreName) X(XInternAtom) X(XChangeProperty) X(XSetWMProtocols) X(XSetWMNormalHints) X(XCreateGC)    \
    X(XFreeGC) X(XInitImage) X(XPutImage) X(XPending) X(XNextEvent) X(XFlush) X(XSync) X(XConnectionNumber)  \
    X(XSetErrorHandler)
#define KEZ_XLIB_POINTER(name) decltype(&::name) name = nullptr;
    KEZ_XLIB_FUNCTIONS(KEZ_XLIB_POINTER)
#undef KEZ_XLIB_POINTER
};

// libX11's functions, loaded on the first call; null when libX11 cannot be
// loaded or lacks one of them. The library stays loaded: Xlib keeps
// process-wide state that would dangle after an unload.
const Xlib* xlib();

}  // namespace kez::ui
