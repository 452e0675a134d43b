// The view in the order a host meets it: probed, framed, sized, attached,
// driven by the run loop, removed and released. Every method the host calls
// is an exception barrier.
#include "Vst3View.h"

#include <cstdint>
#include <cstring>

#include "Vst3Controller.h"

namespace kez::vst3 {

namespace {

// Often enough for a meter to move smoothly, seldom enough to cost the
// host's UI thread next to nothing.
constexpr TimerInterval kRefreshMs = 30;

}  // namespace

View* View::create(Controller& controller) { return new View(controller); }

// Listed before the reference is taken, so that a failure leaves none behind.
View::View(Controller& owner) : controller(owner), session(owner.descriptions(), *this)
{
    controller.addView(this);
    controller.addRef();
}

// A host that releases an attached view without removing it first still
// gets its handlers back; the controller may go with the last reference.
View::~View()
{
    detach();
    controller.removeView(this);
    controller.release();
}

tresult View::queryInterface(const char* iid, void** object)
{
    if (object == nullptr) return kInvalidArgument;
    *object = nullptr;
    if (offerInterface(iid, kFUnknownIid, static_cast<IPlugView*>(this), object) ||
        offerInterface(iid, kIPlugViewIid, static_cast<IPlugView*>(this), object) ||
        offerInterface(iid, kIPlugViewContentScaleSupportIid, static_cast<IPlugViewContentScaleSupport*>(this),
                       object) ||
        offerInterface(iid, kIEventHandlerIid, static_cast<IEventHandler*>(this), object) ||
        offerInterface(iid, kITimerHandlerIid, static_cast<ITimerHandler*>(this), object))
        return kResultOk;
    return kNoInterface;
}

tresult View::isPlatformTypeSupported(const char* type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

// The window is made at the size getSize reported: a fixed-size view gets no
// onSize to learn it from. A host attaches each view once.
tresult View::attached(void* parent, const char* type)
{
    if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    if (parent == nullptr) return kInvalidArgument;
    if (session.isOpen()) return kResultFalse;
    try {
        editor();
        showControllerValues();
        if (!session.open(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent)))) return kResultFalse;
        listen();
        session.pump();
        return kResultOk;
    } catch (...) {
        detach();
        return kOutOfMemory;
    }
}

// The host's window is about to go; it may come without attached.
tresult View::removed()
{
    detach();
    return kResultOk;
}

// The mouse, wheel included, reaches the editor through its own window.
tresult View::onWheel(float) { return kResultFalse; }

tresult View::onKeyDown(char16, int16_t, int16_t) { return kResultFalse; }

tresult View::onKeyUp(char16, int16_t, int16_t) { return kResultFalse; }

tresult View::getSize(ViewRect* rect)
{
    if (rect == nullptr) return kInvalidArgument;
    try {
        editor();
        *rect = size;
        return kResultOk;
    } catch (...) {
        return kOutOfMemory;
    }
}

// The editor has one size per scale; the window follows it here, where the
// host says its own window has made room.
tresult View::onSize(ViewRect* newSize)
{
    if (newSize == nullptr) return kInvalidArgument;
    try {
        editor();
        if (!fits(*newSize)) return kResultFalse;
        session.followEditorSize();
        size = *newSize;
        return kResultOk;
    } catch (...) {
        return kOutOfMemory;
    }
}

tresult View::onFocus(TBool) { return kResultOk; }

// Stays the host's: it is only borrowed until the next setFrame.
tresult View::setFrame(IPlugFrame* newFrame)
{
    frame = newFrame;
    return kResultOk;
}

tresult View::canResize() { return kResultFalse; }

tresult View::checkSizeConstraint(ViewRect* rect)
{
    if (rect == nullptr) return kInvalidArgument;
    try {
        const ui::Editor& shown = editor();
        rect->right = rect->left + shown.width();
        rect->bottom = rect->top + shown.height();
        return kResultTrue;
    } catch (...) {
        return kOutOfMemory;
    }
}

// Before attached the next getSize reports the new size; once attached the
// host is asked to make room, and calls onSize from inside resizeView.
tresult View::setContentScaleFactor(ScaleFactor factor)
{
    try {
        if (!session.setScale(ui::editorScaleFor(factor))) return kResultTrue;
        ViewRect next{size.left, size.top, size.left + session.width(), size.top + session.height()};
        if (!session.isOpen()) {
            size = next;
        } else if (frame != nullptr) {
            frame->resizeView(this, &next);
        } else {
            session.followEditorSize();
            size = next;
        }
        return kResultTrue;
    } catch (...) {
        return kOutOfMemory;
    }
}

void View::onFDIsSet(FileDescriptor)
{
    try {
        session.pump();
    } catch (...) {
    }
}

// The values the host set since the last tick, the meter's new reading, a
// new rate, and whatever the window has pending.
void View::onTimer()
{
    try {
        if (!session.isOpen()) return;
        showControllerValues();
        session.pump();
    } catch (...) {
    }
}

void View::showControllerValues() { session.showValues(*this); }

void View::noteShown(int32_t index)
{
    session.noteShown(index, controller.descriptions().normalizedValue(index));
}

float View::parameterValue(int32_t index) const { return controller.descriptions().normalizedValue(index); }

float View::meterReading(int32_t index) const { return controller.meterReading(index); }

double View::sampleRate() const { return controller.processorSampleRate(); }

void View::beginEdit(int32_t index) { controller.beginEditorEdit(index); }

void View::performEdit(int32_t index, float normalized) { controller.performEditorEdit(*this, index, normalized); }

void View::endEdit(int32_t index) { controller.endEditorEdit(index); }

// A new editor draws for the processor's rate from the start.
ui::Editor& View::editor()
{
    if (!session.made()) {
        ui::Editor& made = session.editor();
        size = ViewRect{0, 0, made.width(), made.height()};
        session.showSampleRate(controller.processorSampleRate());
    }
    return session.editor();
}

// The run loop is the frame's; the reference the query gave is returned in
// detach. A host whose run loop refuses a handler still gets a picture
// refreshed by the other.
void View::listen()
{
    if (frame == nullptr) return;
    void* found = nullptr;
    if (frame->queryInterface(kIRunLoopIid.bytes, &found) != kResultOk || found == nullptr) return;
    runLoop = static_cast<IRunLoop*>(found);
    runLoop->registerEventHandler(static_cast<IEventHandler*>(this), session.fd());
    runLoop->registerTimer(static_cast<ITimerHandler*>(this), kRefreshMs);
}

void View::detach()
{
    if (runLoop != nullptr) {
        runLoop->unregisterEventHandler(static_cast<IEventHandler*>(this));
        runLoop->unregisterTimer(static_cast<ITimerHandler*>(this));
        runLoop->release();
        runLoop = nullptr;
    }
    session.close();
}

bool View::fits(const ViewRect& rect)
{
    return rect.right - rect.left == session.width() && rect.bottom - rect.top == session.height();
}

}  // namespace kez::vst3
