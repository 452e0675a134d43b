/*
 * Runs the plug-in's editor for an LV2 host, around a Plugin created here and separate from the
 * audio instance. The session owns the window, while the bridge takes the host's port events and
 * its write function. create() opens the window at once if the host gave a parent; otherwise
 * show() does. idle() then pumps the session and reports when the user has closed it.
 */
#include "Lv2Ui.h"

#include <new>
#include <utility>

#include "../../PluginFactory.h"

namespace kez::lv2 {

// The bridge and the session both take *descriptions, so it must be initialised before them.
Ui::Ui(std::unique_ptr<Plugin> plugin, const UiFeatures& hostFeatures, LV2UI_Write_Function write,
       LV2UI_Controller controller)
    : descriptions(std::move(plugin)),
      features(hostFeatures),
      bridge(*descriptions, write, controller, hostFeatures.touch),
      session(*descriptions, bridge, hostFeatures.scale)
{
}

std::unique_ptr<Ui> Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller,
                               const LV2_Feature* const* hostFeatures, LV2UI_Widget* widget) noexcept
{
    try {
        const UiFeatures features = readUiFeatures(hostFeatures);
        std::unique_ptr<Plugin> descriptions(createPlugin());
        if (!descriptions) return nullptr;
        std::unique_ptr<Ui> ui(new Ui(std::move(descriptions), features, write, controller));
        ui->session.editor();
        ui->session.showSampleRate(features.sampleRate);
        // The session is constructed with the bridge, so the bridge can get its pointer back only
        // afterwards. The Ui stays at one heap address, which keeps that pointer good after the
        // return.
        ui->bridge.setSession(&ui->session);
        // Without a window to embed in, the window opens when the host
        // shows it.
        if (features.parent != 0) {
            if (!ui->openWindow(features.parent)) return nullptr;
            if (widget != nullptr) *widget = reinterpret_cast<LV2UI_Widget>(ui->session.windowId());
        } else if (widget != nullptr) {
            *widget = nullptr;
        }
        return ui;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool Ui::openWindow(unsigned long parent)
{
    if (!session.open(parent, descriptions->identity().name != nullptr ? descriptions->identity().name : ""))
        return false;
    // The host sizes its own window to ours only when told.
    if (features.resize != nullptr && features.resize->ui_resize != nullptr)
        features.resize->ui_resize(features.resize->handle, session.width(), session.height());
    return true;
}

void Ui::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    bridge.portEvent(port, bufferSize, format, buffer);
}

int Ui::idle()
{
    // Before a first show() this gives 0; after a close it gives 1 on each call until show()
    // succeeds.
    if (!session.isOpen()) return closed ? 1 : 0;
    session.pump();
    if (!session.closeRequested()) return 0;
    // A later show() opens a fresh window.
    session.close();
    closed = true;
    return 1;
}

int Ui::show()
{
    if (!session.isOpen() && !openWindow(features.parent)) return 1;
    closed = false;
    session.setVisible(true);
    session.pump();
    return 0;
}

int Ui::hide()
{
    session.setVisible(false);
    return 0;
}

}  // namespace kez::lv2
