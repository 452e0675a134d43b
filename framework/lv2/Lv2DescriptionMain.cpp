// Writes a bundle's descriptions at build time from the plug-in itself:
//   lv2-describe OUTPUT_DIR BINARY PLUGIN_TTL [--ui UI_BINARY] [--modgui MODGUI_TTL]
// The plug-in is the one kez::createPlugin() makes and its URI, version,
// classes and credits are those of its identity, so all of it is read from the same code the
// library runs.
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "../PluginFactory.h"
#include "../PluginIdentity.h"
#include "BuildFile.h"
#include "Lv2Description.h"

int main(int argc, char** argv)
{
    const bool pairs = argc >= 4 && (argc - 4) % 2 == 0;
    if (!pairs || argc > 8) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR BINARY PLUGIN_TTL [--ui UI_BINARY] [--modgui MODGUI_TTL]\n", argv[0]);
        return 2;
    }
    try {
        const std::unique_ptr<kez::Plugin> plugin(kez::createPlugin());
        const std::string dir = argv[1];
        kez::lv2::BundleInfo bundle = kez::lv2::bundleInfo(kez::pluginIdentity(), argv[2], argv[3]);
        for (int a = 4; a + 1 < argc; a += 2) {
            const std::string option = argv[a];
            if (option == "--ui")
                bundle.uiBinary = argv[a + 1];
            else if (option == "--modgui")
                bundle.modguiFile = argv[a + 1];
            else
                throw std::invalid_argument("unknown option " + option);
        }
        kez::lv2::writeBuildFile(dir + "/manifest.ttl", kez::lv2::manifestTtl(*plugin, bundle));
        kez::lv2::writeBuildFile(dir + "/" + bundle.pluginFile, kez::lv2::pluginTtl(*plugin, bundle));
        kez::lv2::writeBuildFile(dir + "/" + bundle.presetsFile, kez::lv2::presetsTtl(*plugin, bundle));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
