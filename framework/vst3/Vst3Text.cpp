/*
 * Converts text between the UTF-8 used here and the host's fixed-size byte and UTF-16 fields. The
 * two copy functions write into a caller's array and end it with a NUL; fromUtf16 goes the other
 * way and builds a new string. UTF-8 is decoded one code point at a time and UTF-16 one unit or
 * pair at a time, and sequences the decoders reject become U+FFFD instead of stopping the
 * conversion.
 */
#include "Vst3Text.h"

namespace kez::vst3 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at `p`, advancing past it. Malformed input
// yields the replacement character for one byte.
char32_t nextCodePoint(const unsigned char*& p)
{
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // A string's NUL fails this test too, so a sequence cut off by the end is not read past
        // it. Only the lead byte has been consumed here, and decoding resumes at the byte after
        // it.
        if ((p[i] & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    // The whole sequence is already consumed, so an encoded surrogate yields one replacement.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

void copyText(char* destination, size_t capacity, const char* source)
{
    if (destination == nullptr || capacity == 0) return;
    size_t n = 0;
    // Stopping at n + 1 keeps the last byte for the NUL; a null source leaves an empty string.
    if (source != nullptr)
        for (; n + 1 < capacity && source[n] != '\0'; ++n) destination[n] = source[n];
    destination[n] = '\0';
}

void copyUtf16(char16* destination, size_t capacity, const char* source)
{
    if (destination == nullptr || capacity == 0) return;
    size_t n = 0;
    if (source != nullptr) {
        const auto* p = reinterpret_cast<const unsigned char*>(source);
        while (*p != 0) {
            const char32_t c = nextCodePoint(p);
            if (c < 0x10000) {
                if (n + 1 >= capacity) break;
                destination[n++] = static_cast<char16>(c);
            } else {
                // A pair needs two units plus the NUL: with capacity 4 and n at 2 it is dropped.
                if (n + 2 >= capacity) break;
                // U+1F600 leaves 0xF600, which splits into D83D and DE00.
                const char32_t v = c - 0x10000;
                destination[n++] = static_cast<char16>(0xD800 + (v >> 10));
                destination[n++] = static_cast<char16>(0xDC00 + (v & 0x3FF));
            }
        }
    }
    destination[n] = 0;
}

std::string fromUtf16(const char16* source, size_t maxUnits)
{
    std::string out;
    if (source == nullptr) return out;
    for (size_t i = 0; i < maxUnits && source[i] != 0; ++i) {
        const char32_t unit = source[i];
        // The limit is checked before the next unit is read, so a high surrogate in the last
        // allowed place counts as unpaired.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < maxUnits && source[i + 1] >= 0xDC00 &&
            source[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(source[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace kez::vst3
