// Bounded copies into buffers that the host owns.
#pragma once

#include <cstddef>

namespace kez::vst {

// Host buffer limits, in characters before the terminating NUL. The parameter
// texts allow more than the interface's nominal 8 because hosts pass larger
// buffers and 8 characters cut most display texts.
inline constexpr size_t kParameterTextLimit = 31;
inline constexpr size_t kProgramNameLimit = 24;
inline constexpr size_t kEffectNameLimit = 32;
inline constexpr size_t kVendorTextLimit = 64;
inline constexpr size_t kPropertyLabelLimit = 63;
inline constexpr size_t kPropertyShortLabelLimit = 7;

// Copies at most `limit` bytes of `source` and a NUL after them; a null source
// gives just the NUL. The rest of the host's buffer is left alone.
inline void copyHostText(void* destination, const char* source, size_t limit)
{
    char* out = static_cast<char*>(destination);
    size_t n = 0;
    if (source != nullptr)
        for (; n < limit && source[n] != '\0'; ++n) out[n] = source[n];
    out[n] = '\0';
}

}  // namespace kez::vst
