// The UI library's one export: the editor for the plug-in its identity names,
// under the UI URI the bundle's description declares. Callbacks recover the
// UI from the host's handle, refuse a null and forward.
#include <cstring>
#include <memory>
#include <string>

#include "../../PluginIdentity.h"
#include "../Lv2UiUri.h"
#include "Lv2Ui.h"

namespace {

using kez::lv2::Ui;

Ui* uiOf(LV2UI_Handle handle) { return static_cast<Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // A host that mixes up bundles must not get an editor for another plug-in.
    if (pluginUri == nullptr || std::strcmp(pluginUri, kez::pluginIdentity().lv2Uri) != 0) return nullptr;
    return Ui::create(write, controller, features, widget).release();
}

void cleanup(LV2UI_Handle handle) { delete uiOf(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    if (Ui* ui = uiOf(handle)) ui->portEvent(port, bufferSize, format, buffer);
}

int idle(LV2UI_Handle handle)
{
    Ui* ui = uiOf(handle);
    return ui != nullptr ? ui->idle() : 1;
}

int show(LV2UI_Handle handle)
{
    Ui* ui = uiOf(handle);
    return ui != nullptr ? ui->show() : 1;
}

int hide(LV2UI_Handle handle)
{
    Ui* ui = uiOf(handle);
    return ui != nullptr ? ui->hide() : 1;
}

const void* extensionData(const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface = {idle};
    static const LV2UI_Show_Interface showInterface = {show, hide};
    if (uri == nullptr) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &showInterface;
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    static const std::string uri = kez::lv2::uiUri(kez::pluginIdentity().lv2Uri);
    static const LV2UI_Descriptor descriptor = {uri.c_str(), instantiate, cleanup, portEvent, extensionData};
    return index == 0 ? &descriptor : nullptr;
}
