// Our own declarations of what an embedded editor needs in CLAP: the
// plug-in's gui, timer and descriptor records, the host's gui, timer and
// descriptor records, and the window record. Every function belongs to the
// host's main thread, except the host gui record's, which any thread may
// call. Checked on the build's target at compile time.
#pragma once

#include "ClapAbi.h"

namespace kez::clap {

// The host matches these ids letter by letter, and so does getExtension in ClapInstance.cpp. A
// changed letter still compiles, but the lookup then gives null and the extension simply goes
// unused.
inline constexpr const char* kGuiExtension = "clap.gui";
inline constexpr const char* kTimerSupportExtension = "clap.timer-support";
inline constexpr const char* kPosixFdSupportExtension = "clap.posix-fd-support";

// X11 sizes are physical pixels.
inline constexpr const char* kWindowApiX11 = "x11";

// For register_fd, modify_fd and on_fd.
inline constexpr uint32_t kFdRead = 1u << 0;
// Flags are single bits and combine with a bitwise or: read and error together are 1 + 4 = 5. The
// editor registers for kFdRead alone.
inline constexpr uint32_t kFdWrite = 1u << 1;
inline constexpr uint32_t kFdError = 1u << 2;

// The api string tells which union member holds the handle; all of them share the same bytes. The
// editor's setParent therefore checks api, where it is not null, before it reads x11.
struct Window {
    const char* api;
    union {
        void* cocoa;
        void* uikit;
        unsigned long x11;  // the XID
        void* win32;
        void* ptr;
    };
};
// The first number holds for eight-byte pointers, the second for four-byte ones: api and the union
// take one word each, so 16 or 8 bytes.
static_assert(sizeof(Window) == wordOffset(16, 8) && alignof(Window) == wordOffset(8, 4));
static_assert(offsetof(Window, x11) == wordOffset(8, 4));

struct ResizeHints {
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    uint32_t aspectRatioWidth;
    uint32_t aspectRatioHeight;
};
// No pointers here, so one layout serves both word sizes: three bools at bytes 0 to 2, one byte of
// padding, then the two ratios at 4 and 8.
static_assert(sizeof(ResizeHints) == 12 && alignof(ResizeHints) == 4);
static_assert(offsetof(ResizeHints, preserveAspectRatio) == 2 && offsetof(ResizeHints, aspectRatioWidth) == 4 &&
              offsetof(ResizeHints, aspectRatioHeight) == 8);

// The host finds a function by its place in the table, and kGui is filled by place too. Entries
// such as show and hide share a signature, so exchanging them in that initialiser would compile
// and answer the wrong call.
struct GuiExtension {
    bool (*isApiSupported)(const PluginRecord* plugin, const char* api, bool isFloating);
    bool (*getPreferredApi)(const PluginRecord* plugin, const char** api, bool* isFloating);
    bool (*create)(const PluginRecord* plugin, const char* api, bool isFloating);
    void (*destroy)(const PluginRecord* plugin);
    bool (*setScale)(const PluginRecord* plugin, double scale);
    bool (*getSize)(const PluginRecord* plugin, uint32_t* width, uint32_t* height);
    bool (*canResize)(const PluginRecord* plugin);
    bool (*getResizeHints)(const PluginRecord* plugin, ResizeHints* hints);
    // Both numbers go in and out: the host brings the size it would like, and the editor writes
    // its own over it, the one size setSize then accepts.
    bool (*adjustSize)(const PluginRecord* plugin, uint32_t* width, uint32_t* height);
    bool (*setSize)(const PluginRecord* plugin, uint32_t width, uint32_t height);
    bool (*setParent)(const PluginRecord* plugin, const Window* window);
    bool (*setTransient)(const PluginRecord* plugin, const Window* window);
    void (*suggestTitle)(const PluginRecord* plugin, const char* title);
    bool (*show)(const PluginRecord* plugin);
    bool (*hide)(const PluginRecord* plugin);
};
static_assert(sizeof(GuiExtension) == wordOffset(120, 60));
// An offset counts the pointers before the entry: create has two, so 2 * 8 = 16 or 2 * 4 = 8, and
// hide has fourteen, so 112 or 56.
static_assert(offsetof(GuiExtension, create) == wordOffset(16, 8) &&
              offsetof(GuiExtension, setScale) == wordOffset(32, 16) &&
              offsetof(GuiExtension, setParent) == wordOffset(80, 40) &&
              offsetof(GuiExtension, show) == wordOffset(104, 52) &&
              offsetof(GuiExtension, hide) == wordOffset(112, 56));

// init keeps this record without looking inside it, so a caller tests the function pointer it
// needs first, as the editor does with requestResize.
struct HostGui {
    void (*resizeHintsChanged)(const HostRecord* host);
    bool (*requestResize)(const HostRecord* host, uint32_t width, uint32_t height);
    bool (*requestShow)(const HostRecord* host);
    bool (*requestHide)(const HostRecord* host);
    void (*closed)(const HostRecord* host, bool wasDestroyed);
};
static_assert(sizeof(HostGui) == wordOffset(40, 20));
static_assert(offsetof(HostGui, requestResize) == wordOffset(8, 4) && offsetof(HostGui, closed) == wordOffset(32, 16));

struct TimerSupportExtension {
    void (*onTimer)(const PluginRecord* plugin, Id timerId);
};
static_assert(sizeof(TimerSupportExtension) == wordOffset(8, 4));

// Ids are the host's; 0 is one of them, kInvalidId none.
struct HostTimerSupport {
    // The id arrives through timerId and counts only when the call returns true.
    bool (*registerTimer)(const HostRecord* host, uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer)(const HostRecord* host, Id timerId);
};
static_assert(sizeof(HostTimerSupport) == wordOffset(16, 8));
static_assert(offsetof(HostTimerSupport, unregisterTimer) == wordOffset(8, 4));

struct PosixFdSupportExtension {
    void (*onFd)(const PluginRecord* plugin, int fd, uint32_t flags);
};
static_assert(sizeof(PosixFdSupportExtension) == wordOffset(8, 4));

// A registration has no id of its own: the descriptor number is the key, so unregisterFd must get
// the very number registerFd was given. init does not ask for modifyFd, which may therefore be
// null.
struct HostPosixFdSupport {
    bool (*registerFd)(const HostRecord* host, int fd, uint32_t flags);
    bool (*modifyFd)(const HostRecord* host, int fd, uint32_t flags);
    bool (*unregisterFd)(const HostRecord* host, int fd);
};
static_assert(sizeof(HostPosixFdSupport) == wordOffset(24, 12));
static_assert(offsetof(HostPosixFdSupport, modifyFd) == wordOffset(8, 4) &&
              offsetof(HostPosixFdSupport, unregisterFd) == wordOffset(16, 8));

}  // namespace kez::clap
