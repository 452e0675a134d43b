// The dictionary between an editor and an LV2 host: the editor's gestures
// become writes to the plug-in's control ports (plain values, as the port
// holds them) and touch notices; the host's port events become the editor's
// parameter values and meter readings. It reaches the plug-in only through
// the host, never its instance.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>

#include "../../Plugin.h"
#include "../../ui/EditorSession.h"
#include "../Lv2Ports.h"

namespace kez::lv2 {

class UiBridge final : public ui::EditorHost {
public:
    // `touch` may be null: the host then learns of gestures from the writes alone.
    UiBridge(const Plugin& descriptions, LV2UI_Write_Function write, LV2UI_Controller controller,
             const LV2UI_Touch* touch);

    // The session that port events go to; null drops them.
    void setSession(ui::EditorSession* session) { target = session; }

    void beginEdit(int32_t index) override;
    void performEdit(int32_t index, float normalized) override;
    void endEdit(int32_t index) override;

    // A host's port_event. Only the float protocol of control and meter
    // ports means anything here; audio ports and other formats are ignored.
    void portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);

private:
    bool isControl(int32_t index) const { return index >= 0 && static_cast<uint32_t>(index) < ports.numControls; }

    const Plugin& plugin;
    PortLayout ports;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    ui::EditorSession* target = nullptr;
};

}  // namespace kez::lv2
