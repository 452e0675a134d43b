// One LV2 UI: an instance of the plug-in that only describes (its tables and
// texts, never processed), the editor drawn from it, and the X11 window that
// shows the editor, inside the host's window or, for hosts that ask to show
// and hide it, a window of its own.
#pragma once

#include <lv2/ui/ui.h>

#include <memory>

#include "../../Plugin.h"
#include "../../ui/EditorSession.h"
#include "Lv2UiBridge.h"
#include "Lv2UiFeatures.h"

namespace kez::lv2 {

class Ui {
public:
    // Null when the editor cannot be shown: an embedding host gets its window
    // at once, and there is no display to open it on. Never throws.
    static std::unique_ptr<Ui> create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                      const LV2_Feature* const* features, LV2UI_Widget* widget) noexcept;

    void portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    // Non-zero once the user closed the window of its own; the host may
    // show it again.
    int idle();
    // For a host without a window to embed in: 0 on success.
    int show();
    int hide();

private:
    Ui(std::unique_ptr<Plugin> descriptions, const UiFeatures& features, LV2UI_Write_Function write,
       LV2UI_Controller controller);

    bool openWindow(unsigned long parent);

    std::unique_ptr<Plugin> descriptions;
    UiFeatures features;
    UiBridge bridge;
    ui::EditorSession session;
    bool closed = false;
};

}  // namespace kez::lv2
