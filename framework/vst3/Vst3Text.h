// Texts across the interface: 8-bit fields with a fixed size, and UTF-16
// strings in host byte order. Our own strings are UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "Vst3Types.h"

namespace kez::vst3 {

// Copies as much of `source` as fits in `capacity` bytes with a NUL after it.
void copyText(char* destination, size_t capacity, const char* source);

// UTF-8 to UTF-16 in `capacity` code units including the NUL. A character
// that does not fit whole is left out, so no surrogate pair is cut in two.
void copyUtf16(char16* destination, size_t capacity, const char* source);

// UTF-16 up to its NUL, or `maxUnits` code units, as UTF-8. An unpaired
// surrogate becomes U+FFFD.
std::string fromUtf16(const char16* source, size_t maxUnits = 128);

}  // namespace kez::vst3
