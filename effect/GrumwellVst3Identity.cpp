// Grumwell's identity as VST 3 hosts store it. The identifiers are the first
// 16 bytes of the SHA-1 of "mirovaset Grumwell VST 3 processor" and of
// "mirovaset Grumwell VST 3 controller"; they must never change.
#include "vst3/Vst3ClassIdentity.h"

const kez::vst3::ClassIdentity& kez::vst3::classIdentity()
{
    static constexpr ClassIdentity identity{
        makeTuid(0x50D25715, 0xE8CC7AAD, 0x12C146DC, 0x6B009D2E),
        makeTuid(0x90B6697C, 0x5D63E463, 0x402D2C58, 0xC00ABE0C),
        // Saturation first, then the compressor that follows it.
        "Fx|Distortion|Dynamics",
    };
    return identity;
}
