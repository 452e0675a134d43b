// The editor as a CLAP host embeds it: one X11 child window inside the
// host's, driven by the host's timer (and its descriptor watch, where it has
// one), because CLAP gives an editor no thread or run loop of its own. Hosts
// differ in the order of their calls: some never call show, so the window
// is made, mapped and synced, and the timer registered, in set_parent
// already; some never call set_scale. All of it runs on the host's main
// thread; no exception reaches the host.
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "../ui/EditorSession.h"
#include "ClapInstance.h"

namespace kez::clap {

namespace {

// Often enough for a meter to move smoothly, seldom enough to cost the
// host's main thread next to nothing.
constexpr uint32_t kRefreshMs = 30;

}  // namespace

class Gui final : private ui::EditorHost, private ui::PluginValues {
public:
    // Makes the editor, so that its size is known from now on. Throws
    // std::bad_alloc.
    explicit Gui(Instance& owner)
        : PluginValues(*owner.plugin), instance(owner), session(*owner.plugin, *this),
          sender(owner.edits, static_cast<size_t>(owner.plugin->numParameters()))
    {
        session.editor();
    }
    ~Gui() { stopListening(); }
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    uint32_t width() { return static_cast<uint32_t>(session.width()); }
    uint32_t height() { return static_cast<uint32_t>(session.height()); }

    // One window per gui; the host embeds it once.
    bool setParent(unsigned long parent)
    {
        if (parent == 0 || session.isOpen()) return false;
        session.showValues(*this);
        if (!session.open(parent)) return false;
        session.pump();  // paints and syncs: the host sees the child on return
        listen();
        return true;
    }

    // Before set_parent the next get_size reports the new size; after it
    // the window follows at once and the host is asked to make room.
    void setScale(int factor)
    {
        if (!session.setScale(factor) || !session.isOpen()) return;
        session.followEditorSize();
        if (instance.hostGui != nullptr && instance.hostGui->requestResize != nullptr)
            instance.hostGui->requestResize(instance.host, width(), height());
    }

    // A hidden editor has nothing to repaint: the host's timer is handed
    // back until it is shown again.
    bool show()
    {
        if (!session.isOpen()) return false;
        session.setVisible(true);
        listen();
        refresh();
        return true;
    }
    bool hide()
    {
        if (!session.isOpen()) return false;
        stopListening();
        session.setVisible(false);
        return true;
    }

    void onTimer(Id id)
    {
        if (id != timer) return;
        refresh();
    }
    void onFd(int fd)
    {
        if (fd != watched) return;
        session.pump();
        askForFlush();
    }

private:
    void listen()
    {
        if (timer == kInvalidId && instance.hostTimers != nullptr) {
            Id given = kInvalidId;
            if (instance.hostTimers->registerTimer(instance.host, kRefreshMs, &given)) timer = given;
        }
        const int fd = session.fd();
        if (watched < 0 && fd >= 0 && instance.hostFds != nullptr &&
            instance.hostFds->registerFd(instance.host, fd, kFdRead))
            watched = fd;
    }

    // Forgotten before the host hears of it, so that a call back from inside
    // finds nothing registered.
    void stopListening()
    {
        if (timer != kInvalidId) {
            const Id was = std::exchange(timer, kInvalidId);
            instance.hostTimers->unregisterTimer(instance.host, was);
        }
        if (watched >= 0) {
            const int was = std::exchange(watched, -1);
            instance.hostFds->unregisterFd(instance.host, was);
        }
    }

    // What the host set since (automation, a preset, a state), the meter's
    // new reading and the rate, then whatever the window has pending.
    void refresh()
    {
        if (!session.isOpen()) return;
        sender.retry();
        session.showValues(*this);
        session.pump();
        askForFlush();
    }

    // While processing, the next block takes the edits. Asked again at every
    // tick while any wait, which also covers a processing run that stopped
    // just after the edits were queued.
    void askForFlush()
    {
        if (instance.edits.empty() || instance.processing.load(std::memory_order_acquire)) return;
        const HostParams* params = instance.hostParams;
        if (params != nullptr && params->requestFlush != nullptr) params->requestFlush(instance.host);
    }

    bool isControl(int32_t index) const { return index >= 0 && index < instance.plugin->numParameters(); }
    Id idOf(int32_t index) const { return instance.surface.controlId(index); }

    // EditorHost: from inside pump, on the main thread. The plug-in takes
    // each value at once, as a host's value would reach it; the host hears
    // the plain value the plug-in now holds.
    void beginEdit(int32_t index) override
    {
        if (isControl(index)) sender.begin(static_cast<size_t>(index), idOf(index));
    }
    void performEdit(int32_t index, float normalized) override
    {
        if (!session.applyEdit(*instance.plugin, index, normalized)) return;
        sender.value(static_cast<size_t>(index), idOf(index), static_cast<double>(instance.plugin->plainValue(index)));
    }
    void endEdit(int32_t index) override
    {
        if (isControl(index)) sender.end(static_cast<size_t>(index), idOf(index));
    }

    Instance& instance;
    ui::EditorSession session;
    EditSender sender;
    Id timer = kInvalidId;
    int watched = -1;
};

void GuiDeleter::operator()(Gui* gui) const { delete gui; }

namespace {

Gui* guiOf(const PluginRecord* record) { return instanceOf(record).gui.get(); }

// Embedded X11 only, and only where the host gives the editor a timer to
// follow values and meters by; a descriptor watch alone would leave them
// still until the next mouse event.
bool isApiSupported(const PluginRecord* record, const char* api, bool isFloating)
{
    return api != nullptr && std::strcmp(api, kWindowApiX11) == 0 && !isFloating &&
           instanceOf(record).hostTimers != nullptr && ui::EditorSession::available();
}

bool getPreferredApi(const PluginRecord*, const char** api, bool* isFloating)
{
    if (api == nullptr || isFloating == nullptr) return false;
    *api = kWindowApiX11;
    *isFloating = false;
    return true;
}

bool create(const PluginRecord* record, const char* api, bool isFloating)
{
    Instance& instance = instanceOf(record);
    if (instance.gui != nullptr || !isApiSupported(record, api, isFloating)) return false;
    try {
        instance.gui.reset(new Gui(instance));
        return true;
    } catch (...) {
        return false;
    }
}

// The gui leaves the instance first: a host that calls back into it while
// it is torn down finds none.
void destroy(const PluginRecord* record)
{
    std::unique_ptr<Gui, GuiDeleter> gone = std::move(instanceOf(record).gui);
}

bool setScale(const PluginRecord* record, double scale)
{
    Gui* gui = guiOf(record);
    if (gui == nullptr || !(scale > 0.0) || !std::isfinite(scale)) return false;
    try {
        gui->setScale(ui::editorScaleFor(scale));
        return true;
    } catch (...) {
        return false;
    }
}

bool getSize(const PluginRecord* record, uint32_t* width, uint32_t* height)
{
    Gui* gui = guiOf(record);
    if (gui == nullptr || width == nullptr || height == nullptr) return false;
    *width = gui->width();
    *height = gui->height();
    return true;
}

// One size per scale.
bool canResize(const PluginRecord*) { return false; }

bool getResizeHints(const PluginRecord* record, ResizeHints* hints)
{
    if (guiOf(record) == nullptr || hints == nullptr) return false;
    *hints = ResizeHints{false, false, false, 0, 0};
    return true;
}

bool adjustSize(const PluginRecord* record, uint32_t* width, uint32_t* height)
{
    return getSize(record, width, height);
}

bool setSize(const PluginRecord* record, uint32_t width, uint32_t height)
{
    Gui* gui = guiOf(record);
    return gui != nullptr && width == gui->width() && height == gui->height();
}

bool setParent(const PluginRecord* record, const Window* window)
{
    Gui* gui = guiOf(record);
    if (gui == nullptr || window == nullptr || (window->api != nullptr && std::strcmp(window->api, kWindowApiX11) != 0))
        return false;
    try {
        return gui->setParent(window->x11);
    } catch (...) {
        return false;
    }
}

// Floating windows are not offered.
bool setTransient(const PluginRecord*, const Window*) { return false; }
void suggestTitle(const PluginRecord*, const char*) {}

bool show(const PluginRecord* record)
{
    Gui* gui = guiOf(record);
    try {
        return gui != nullptr && gui->show();
    } catch (...) {
        return false;
    }
}

bool hide(const PluginRecord* record)
{
    Gui* gui = guiOf(record);
    return gui != nullptr && gui->hide();
}

void onTimer(const PluginRecord* record, Id id)
{
    Gui* gui = guiOf(record);
    if (gui == nullptr) return;
    try {
        gui->onTimer(id);
    } catch (...) {
    }
}

// Whatever flags the host reports: the window's events are taken without
// blocking either way.
void onFd(const PluginRecord* record, int fd, uint32_t)
{
    Gui* gui = guiOf(record);
    if (gui == nullptr) return;
    try {
        gui->onFd(fd);
    } catch (...) {
    }
}

}  // namespace

const GuiExtension kGui{isApiSupported, getPreferredApi, create,    destroy,      setScale,
                        getSize,        canResize,       getResizeHints, adjustSize, setSize,
                        setParent,      setTransient,    suggestTitle,   show,       hide};
const TimerSupportExtension kTimerSupport{onTimer};
const PosixFdSupportExtension kPosixFdSupport{onFd};

}  // namespace kez::clap
