// Prints what the editor test in a real host looks for: the editor's size at
// scale 1 ("width height") and, after it, the box its meter draws in ("left
// top width height"), found as the pixels that change between the meter at
// rest and at its top reading. Fails when the meter changes nothing.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "Plugin.h"
#include "PluginFactory.h"
#include "ui/Editor.h"

namespace {

class NoHost final : public kez::ui::EditorHost {
public:
    void beginEdit(int32_t) override {}
    void performEdit(int32_t, float) override {}
    void endEdit(int32_t) override {}
};

}  // namespace

int main()
{
    const std::unique_ptr<kez::Plugin> plugin(kez::createPlugin());
    if (plugin->numMeters() < 1) {
        std::fprintf(stderr, "the plug-in has no meter\n");
        return 1;
    }
    NoHost host;
    const auto editor = kez::ui::createEditor(*plugin, host, 1);
    const kez::Meter& meter = plugin->meter(0);
    editor->setMeter(0, meter.minValue);
    const kez::ui::Pixels rest = editor->paint();
    editor->setMeter(0, meter.maxValue);
    const kez::ui::Pixels& lit = editor->paint();
    if (lit.width != rest.width || lit.height != rest.height || lit.width != editor->width() ||
        lit.height != editor->height()) {
        std::fprintf(stderr, "the editor's picture is not its size\n");
        return 1;
    }
    int left = lit.width, top = lit.height, right = -1, bottom = -1;
    for (int y = 0; y < lit.height; ++y)
        for (int x = 0; x < lit.width; ++x)
            if (lit.at(x, y) != rest.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        std::fprintf(stderr, "the meter draws the same at rest as at its top\n");
        return 1;
    }
    std::printf("%d %d %d %d %d %d\n", editor->width(), editor->height(), left, top, right - left + 1,
                bottom - top + 1);
    return 0;
}
