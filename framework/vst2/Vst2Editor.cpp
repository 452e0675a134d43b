// VST 2.4 gives an editor no run loop and no thread of its own: the editor
// lives inside the host's editor opcodes, and effEditIdle, which hosts send
// every 5 to 66 ms, is where its window's events are taken and what changed
// is painted. No opcode here blocks, and none unwinds into the host.
#include "Vst2Editor.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "../ui/EditorSession.h"

namespace kez::vst {

namespace {

// A side of the rectangle is a 16-bit number.
int16_t side(int pixels) { return static_cast<int16_t>(std::clamp(pixels, 0, 32767)); }

class Editor final : public EditorPort, private ui::EditorHost, private ui::PluginValues {
public:
    explicit Editor(Instance& owner)
        : PluginValues(*owner.plugin), instance(owner), session(*owner.plugin, *this), rate(owner.plugin->sampleRate())
    {
    }

    // Asked before and after open; the rectangle is the instance's own, so
    // it stays valid for as long as the host may read it.
    intptr_t getRect(void* ptr) override
    {
        if (ptr == nullptr) return 0;
        try {
            rect = ERect{0, 0, side(session.height()), side(session.width())};
        } catch (...) {
            return 0;
        }
        *static_cast<ERect**>(ptr) = &rect;
        return 1;
    }

    // The parent's id travels in the pointer's bits. The host's display
    // connection, which some hosts pass in value, belongs to another thread
    // of the host's: the window opens a connection of its own.
    intptr_t open(void* parent) override
    {
        const auto window = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent));
        if (window == 0) return 0;
        close();
        try {
            session.editor();
            session.showValues(*this);
            if (!session.open(window)) return 0;
            session.pump();
        } catch (...) {
            session.close();
            return 0;
        }
        instance.meterRestart.store(true, std::memory_order_relaxed);
        instance.metersShown.store(true, std::memory_order_release);
        return 1;
    }

    void close() override
    {
        instance.metersShown.store(false, std::memory_order_relaxed);
        session.close();
    }

    // What the host set since (automation, a program, a chunk), the meter's
    // new reading, and whatever the window has pending.
    void idle() override
    {
        if (!session.isOpen()) return;
        try {
            session.showValues(*this);
            session.pump();
        } catch (...) {
        }
    }

    // It may come before the editor opens or while it is open; then the
    // window follows at once and the host is asked to make room.
    void setScale(float factor) override
    {
        try {
            if (!session.setScale(ui::editorScaleFor(factor)) || !session.isOpen()) return;
            session.followEditorSize();
            callHost(audioMasterSizeWindow, session.width(), session.height(), 0.0f);
        } catch (...) {
        }
    }

    void setSampleRate(double taken) override { rate.store(taken, std::memory_order_relaxed); }

private:
    intptr_t callHost(int32_t opcode, int32_t index, intptr_t value, float opt)
    {
        if (instance.host == nullptr) return 0;
        return instance.host(&instance.record, opcode, index, value, nullptr, opt);
    }

    bool isParameter(int32_t index) const { return index >= 0 && index < instance.plugin->numParameters(); }

    // EditorHost: sent from inside effEditIdle, where the window's events
    // are handled, never from processing.
    void beginEdit(int32_t index) override
    {
        if (isParameter(index)) callHost(audioMasterBeginEdit, index, 0, 0.0f);
    }

    // The value is taken as setParameter takes it; the host hears the
    // value the plug-in now holds and does not call setParameter back.
    void performEdit(int32_t index, float normalized) override
    {
        if (session.applyEdit(*instance.plugin, index, normalized))
            callHost(audioMasterAutomate, index, 0, instance.plugin->normalizedValue(index));
    }

    void endEdit(int32_t index) override
    {
        if (isParameter(index)) callHost(audioMasterEndEdit, index, 0, 0.0f);
    }

    // The rate as the dispatcher stored it: the plug-in's own may be set on
    // another thread than the editor's.
    double sampleRate() const override { return rate.load(std::memory_order_relaxed); }

    Instance& instance;
    ui::EditorSession session;
    ERect rect{};
    // The plug-in's rate, stored by the host's set-up thread.
    std::atomic<double> rate;
};

}  // namespace

std::unique_ptr<EditorPort> makeEditor(Instance& instance) { return std::make_unique<Editor>(instance); }

}  // namespace kez::vst
