// Writes a bundle's pedal face for web hosts at build time:
//   lv2-modgui BUNDLE_DIR SCRIPT
// modgui.ttl in the bundle, and in its modgui/ folder the templates, the
// pictures drawn by the editor's widgets, and a copy of SCRIPT. The plug-in
// is the one kez::createPlugin() makes, its face the one
// kez::ui::createPedalFace() lays out.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "../../PluginFactory.h"
#include "../../PluginIdentity.h"
#include "../BuildFile.h"
#include "ModguiFiles.h"
#include "PedalSprites.h"
#include "PngFile.h"

namespace {

void writePicture(const std::string& path, const kez::ui::Pixels& picture)
{
    if (!kez::ui::writePng(picture, path)) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BUNDLE_DIR SCRIPT\n", argv[0]);
        return 2;
    }
    try {
        namespace sprites = kez::ui::sprites;
        namespace modgui = kez::lv2::modgui;
        const std::unique_ptr<kez::Plugin> plugin(kez::createPlugin());
        const kez::lv2::BundleInfo bundle = kez::lv2::bundleInfo(kez::pluginIdentity(), "", "");
        const kez::ui::PedalFace face = kez::ui::createPedalFace(*plugin);
        const std::string dir = argv[1];
        const std::string folder = dir + "/" + modgui::kFolder + "/";
        std::filesystem::create_directories(folder);
        kez::lv2::writeBuildFile(dir + "/" + modgui::kDescriptionFile, modgui::modguiTtl(*plugin, bundle, face));
        kez::lv2::writeBuildFile(folder + modgui::kIconTemplate, modgui::iconTemplate(*plugin, face));
        kez::lv2::writeBuildFile(folder + modgui::kStylesheet, modgui::stylesheet(*plugin, face));
        std::filesystem::copy_file(argv[2], folder + modgui::kScript, std::filesystem::copy_options::overwrite_existing);
        writePicture(folder + "panel.png", face.panel);
        writePicture(folder + "knob.png", sprites::knobFilm());
        writePicture(folder + "switch.png", sprites::switchFilm());
        writePicture(folder + "footswitch.png", sprites::footswitchFilm());
        writePicture(folder + "light.png", sprites::lightFilm());
        writePicture(folder + "jack-in.png", sprites::jack(true));
        writePicture(folder + "jack-out.png", sprites::jack(false));
        writePicture(folder + "meter.png", sprites::meterLit(face, *plugin));
        const kez::ui::Pixels screenshot = sprites::screenshot(face, *plugin);
        writePicture(folder + modgui::kScreenshot, screenshot);
        // Hosts list pedals by thumbnails no larger than this.
        writePicture(folder + modgui::kThumbnail, sprites::shrunk(screenshot, 256, 64));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
