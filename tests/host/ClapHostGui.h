// What a host needs to embed a CLAP plug-in's editor: the plug-in's gui,
// timer and descriptor records, the host's own in return, and the window
// record. Written down on their own from the published layout, like
// ClapHostAbi.h.
#pragma once

#include "ClapHostAbi.h"

namespace claphost {

// Lays out the records that plug-in and host exchange to show an editor inside the host's window,
// and pins each layout at compile time. One id stands for two records: asked through
// Plugin::getExtension it gives the plug-in's side, such as Gui, and through Host::getExtension
// the host's side, such as HostGui. Both come back untyped, so a cast to the wrong side compiles.
// Timers and file descriptors run in a circle: the plug-in registers them with the host, whose
// main loop then calls the plug-in's onTimer or onFd.
inline constexpr const char* kGuiId = "clap.gui";
inline constexpr const char* kTimerSupportId = "clap.timer-support";
inline constexpr const char* kPosixFdSupportId = "clap.posix-fd-support";
inline constexpr const char* kX11 = "x11";

// Separate bits that can be combined, so test them with & and not with ==. Read and write together
// are 0x3.
inline constexpr uint32_t kFdRead = 0x1, kFdWrite = 0x2, kFdError = 0x4;

// The api string says which union member holds the window; reading another one misreads the
// handle.
struct GuiWindow {
    const char* api;
    union {
        void* cocoa;
        void* uikit;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};
// Union members share one offset, so checking x11 covers the others.
CLAPHOST_AT(GuiWindow, x11, 8, 4);
CLAPHOST_SIZE(GuiWindow, 16, 8);

struct ResizeHints {
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    uint32_t aspectRatioWidth;
    uint32_t aspectRatioHeight;
};
// The three bools fill bytes 0 to 2, and one byte of padding brings the first width to 4.
CLAPHOST_AT(ResizeHints, preserveAspectRatio, 2, 2);
CLAPHOST_AT(ResizeHints, aspectRatioWidth, 4, 4);
CLAPHOST_AT(ResizeHints, aspectRatioHeight, 8, 8);
CLAPHOST_SIZE(ResizeHints, 12, 12);

struct Gui {
    bool (*isApiSupported)(const Plugin*, const char* api, bool isFloating);
    bool (*getPreferredApi)(const Plugin*, const char** api, bool* isFloating);
    bool (*create)(const Plugin*, const char* api, bool isFloating);
    // Ends the editor only, unlike Plugin::destroy, which ends the whole instance.
    void (*destroy)(const Plugin*);
    bool (*setScale)(const Plugin*, double scale);
    bool (*getSize)(const Plugin*, uint32_t* width, uint32_t* height);
    bool (*canResize)(const Plugin*);
    bool (*getResizeHints)(const Plugin*, ResizeHints* hints);
    // Reads and writes through both pointers: the size proposed goes in and the one the plug-in
    // can take comes out. getSize only writes, and setSize takes plain values.
    bool (*adjustSize)(const Plugin*, uint32_t* width, uint32_t* height);
    bool (*setSize)(const Plugin*, uint32_t width, uint32_t height);
    bool (*setParent)(const Plugin*, const GuiWindow* window);
    bool (*setTransient)(const Plugin*, const GuiWindow* window);
    void (*suggestTitle)(const Plugin*, const char* title);
    bool (*show)(const Plugin*);
    bool (*hide)(const Plugin*);
};
// Only function pointers here, so an offset is the entry's index times the pointer size:
// adjustSize, at index 8, sits at 64 or 32.
CLAPHOST_AT(Gui, getPreferredApi, 8, 4);
CLAPHOST_AT(Gui, create, 16, 8);
CLAPHOST_AT(Gui, destroy, 24, 12);
CLAPHOST_AT(Gui, setScale, 32, 16);
CLAPHOST_AT(Gui, getSize, 40, 20);
CLAPHOST_AT(Gui, canResize, 48, 24);
CLAPHOST_AT(Gui, getResizeHints, 56, 28);
CLAPHOST_AT(Gui, adjustSize, 64, 32);
CLAPHOST_AT(Gui, setSize, 72, 36);
CLAPHOST_AT(Gui, setParent, 80, 40);
CLAPHOST_AT(Gui, setTransient, 88, 44);
CLAPHOST_AT(Gui, suggestTitle, 96, 48);
CLAPHOST_AT(Gui, show, 104, 52);
CLAPHOST_AT(Gui, hide, 112, 56);
CLAPHOST_SIZE(Gui, 120, 60);

struct TimerSupport {
    // The id is the one the host wrote through registerTimer, which lets one callback serve
    // several timers.
    void (*onTimer)(const Plugin*, Id timerId);
};
CLAPHOST_SIZE(TimerSupport, 8, 4);

struct PosixFdSupport {
    void (*onFd)(const Plugin*, int fd, uint32_t flags);
};
CLAPHOST_SIZE(PosixFdSupport, 8, 4);

// Offered by the host.
struct HostGui {
    void (*resizeHintsChanged)(const Host*);
    bool (*requestResize)(const Host*, uint32_t width, uint32_t height);
    bool (*requestShow)(const Host*);
    bool (*requestHide)(const Host*);
    // When wasDestroyed is true the window is already gone, and the host answers with
    // Gui::destroy.
    void (*closed)(const Host*, bool wasDestroyed);
};
CLAPHOST_AT(HostGui, requestResize, 8, 4);
CLAPHOST_AT(HostGui, requestShow, 16, 8);
CLAPHOST_AT(HostGui, requestHide, 24, 12);
CLAPHOST_AT(HostGui, closed, 32, 16);
CLAPHOST_SIZE(HostGui, 40, 20);

struct HostTimerSupport {
    // The host picks the id and writes it through timerId. It counts only when the answer is true,
    // and unregisterTimer needs it later.
    bool (*registerTimer)(const Host*, uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer)(const Host*, Id timerId);
};
CLAPHOST_AT(HostTimerSupport, unregisterTimer, 8, 4);
CLAPHOST_SIZE(HostTimerSupport, 16, 8);

// The descriptor itself is the key for modifying and unregistering, so no id is handed back as
// there is for timers.
struct HostPosixFdSupport {
    bool (*registerFd)(const Host*, int fd, uint32_t flags);
    bool (*modifyFd)(const Host*, int fd, uint32_t flags);
    bool (*unregisterFd)(const Host*, int fd);
};
CLAPHOST_AT(HostPosixFdSupport, modifyFd, 8, 4);
CLAPHOST_AT(HostPosixFdSupport, unregisterFd, 16, 8);
CLAPHOST_SIZE(HostPosixFdSupport, 24, 12);

}  // namespace claphost
