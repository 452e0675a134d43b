// Grumwell as every host knows it. Hosts store these values in their
// sessions and presets: once released, no identifier may change. The build
// reads the version from the line below, and the Debian package its name,
// vendor, maintainer, homepage and licence address: keep each on one line.
#include "PluginIdentity.h"

namespace {

// Saturation first, then the compressor that follows it.
constexpr const char* kLv2Classes[] = {"DistortionPlugin", "CompressorPlugin", nullptr};
constexpr const char* kClapFeatures[] = {"audio-effect", "distortion", "compressor", "stereo", nullptr};

}  // namespace

const kez::PluginIdentity& kez::pluginIdentity()
{
    static constexpr PluginIdentity identity{
        .name = "Grumwell",
        .vendor = "mirovaset",
        .version = {1, 0, 1},
        .vst2UniqueId = 0x47773772,  // 'Gw7r'
        // The first 16 bytes of the SHA-1 of "mirovaset Grumwell VST 3 processor"
        // and of "mirovaset Grumwell VST 3 controller".
        .vst3ProcessorId = {{0x50, 0xD2, 0x57, 0x15, 0xE8, 0xCC, 0x7A, 0xAD, 0x12, 0xC1, 0x46, 0xDC, 0x6B, 0x00, 0x9D,
                             0x2E}},
        .vst3ControllerId = {{0x90, 0xB6, 0x69, 0x7C, 0x5D, 0x63, 0xE4, 0x63, 0x40, 0x2D, 0x2C, 0x58, 0xC0, 0x0A, 0xBE,
                              0x0C}},
        // Saturation first, then the compressor that follows it.
        .vst3SubCategories = "Fx|Distortion|Dynamics",
        .lv2Uri = "urn:mirovaset:grumwell",
        .lv2Classes = kLv2Classes,
        .clapId = "com.mirovaset.grumwell",
        .clapFeatures = kClapFeatures,
        .description = "Stereo saturation, resonant low-pass and compressor",
        .homepage = "https://mirovaset.com/grumwell",
        .maintainer = "mirovaset <grumwell@mirovaset.com>",
        // All rights reserved: the licence is the vendor's own.
        .licenseUri = "https://mirovaset.com/grumwell/license",
    };
    return identity;
}
