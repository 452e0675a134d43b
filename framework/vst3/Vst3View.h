// The controller's editor as a Linux host embeds it: the editor core shown
// in an X11 window of its own inside the host's window, driven by the host's
// run loop (the window's events as they arrive, the meter and the values on
// a timer). Hosts create views often only to ask whether there is an editor,
// so a view opens nothing until it is attached. Every call comes on the
// host's UI thread.
#pragma once

#include "../ui/EditorSession.h"
#include "Vst3Interfaces.h"
#include "Vst3RefCount.h"

namespace kez::vst3 {

class Controller;

class View final
    : public RefCounted<IPlugView, IPlugViewContentScaleSupport, IEventHandler, ITimerHandler>,
      private ui::EditorHost,
      private ui::EditorValues {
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

    // EditorValues: what the controller holds.
    float parameterValue(int32_t index) const override;
    float meterReading(int32_t index) const override;
    double sampleRate() const override;

    // The editor, made on first need at the current scale; throws
    // std::bad_alloc.
    ui::Editor& editor();
    // The window's events and the timer, from the frame's run loop.
    void listen();
    // Stops listening and closes the window; nothing when not attached.
    void detach();
    // Whether `rect` has the editor's size.
    bool fits(const ViewRect& rect);

    Controller& controller;
    ui::EditorSession session;
    IPlugFrame* frame = nullptr;
    IRunLoop* runLoop = nullptr;
    // The size the host was last told or gave; only onSize changes it while
    // attached, as hosts expect.
    ViewRect size{};
};

}  // namespace kez::vst3
