// The controller's editor as a Linux host embeds it: the editor core shown
// in an X11 window of its own inside the host's window, driven by the host's
// run loop (the window's events as they arrive, the meter and the values on
// a timer). Hosts create views often only to ask whether there is an editor,
// so a view opens nothing until it is attached. Every call comes on the
// host's UI thread.
#pragma once

#include <memory>
#include <vector>

#include "../ui/Editor.h"
#include "Vst3Interfaces.h"
#include "Vst3RefCount.h"

namespace kez::ui {
class X11EditorWindow;
}

namespace kez::vst3 {

class Controller;

class View final
    : public RefCounted<IPlugView, IPlugViewContentScaleSupport, IEventHandler, ITimerHandler>,
      private ui::EditorHost {
public:
    // A new view, which holds a reference to its controller for as long as
    // it lives; throws std::bad_alloc.
    static View* create(Controller& controller);

    // FUnknown
    tresult queryInterface(const char* iid, void** object) override;

    // IPlugView
    tresult isPlatformTypeSupported(const char* type) override;
    tresult attached(void* parent, const char* type) override;
    tresult removed() override;
    tresult onWheel(float distance) override;
    tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) override;
    tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) override;
    tresult getSize(ViewRect* size) override;
    tresult onSize(ViewRect* newSize) override;
    tresult onFocus(TBool state) override;
    tresult setFrame(IPlugFrame* frame) override;
    tresult canResize() override;
    tresult checkSizeConstraint(ViewRect* rect) override;

    // IPlugViewContentScaleSupport
    tresult setContentScaleFactor(ScaleFactor factor) override;

    // IEventHandler, ITimerHandler
    void onFDIsSet(FileDescriptor fd) override;
    void onTimer() override;

    // The controller's values, meters or rate changed: the editor shows them
    // from its next paint on. Never calls back into the host.
    void showControllerValues();
    // The editor made parameter `index` what the controller now holds.
    void noteShown(int32_t index);

private:
    explicit View(Controller& owner);
    ~View() override;

    // EditorHost: the user's edits, which the controller passes on.
    void beginEdit(int32_t index) override;
    void performEdit(int32_t index, float normalized) override;
    void endEdit(int32_t index) override;

    // The editor, made on first need at the current scale; throws
    // std::bad_alloc.
    ui::Editor& editor();
    // The window's events and the timer, from the frame's run loop.
    void listen();
    // Stops listening and closes the window; nothing when not attached.
    void detach();
    // The controller's rate, when it is new to the editor.
    void showProcessorRate();
    // Whether `rect` has the editor's size.
    bool fits(const ViewRect& rect) const;

    Controller& controller;
    int scale = 1;
    std::unique_ptr<ui::Editor> core;
    std::unique_ptr<ui::X11EditorWindow> window;
    IPlugFrame* frame = nullptr;
    IRunLoop* runLoop = nullptr;
    // The size the host was last told or gave; only onSize changes it while
    // attached, as hosts expect.
    ViewRect size{};
    // What the editor was last given, per parameter and per meter; NaN
    // before anything was.
    std::vector<float> shownValues;
    std::vector<float> shownMeters;
    // The processor's rate the editor was last given; 0 before any.
    double shownRate = 0.0;
};

}  // namespace kez::vst3
