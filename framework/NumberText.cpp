#include "NumberText.h"

#include <langinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kez {

namespace {

// The thread's decimal point: "," in much of Europe, several bytes in some
// locales.
const char* decimalPoint()
{
    const char* point = nl_langinfo(RADIXCHAR);
    return point != nullptr && point[0] != '\0' ? point : ".";
}

// True when `digits` holds only zeros and decimal points.
bool onlyZeros(const char* digits, const char* point)
{
    const size_t pointLength = std::strlen(point);
    for (const char* c = digits; *c != '\0';) {
        if (*c == '0')
            ++c;
        else if (std::strncmp(c, point, pointLength) == 0)
            c += pointLength;
        else
            return false;
    }
    return true;
}

}  // namespace

std::string formatFixed(float value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    if (text[0] == '-' && onlyZeros(text + 1, decimalPoint())) return std::string(text + 1);
    return std::string(text);
}

std::optional<double> parseNumber(const char* text)
{
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    const char* point = decimalPoint();
    const char* dot = std::strchr(text, '.');
    if (dot != nullptr && std::strcmp(point, ".") != 0) {
        // The locale's strtod stops at a ".". Read the text once more with
        // its first "." written as the locale's point; if the number then
        // runs past that point, the "." was meant as one.
        std::string rewritten(text, dot);
        rewritten += point;
        const size_t afterPoint = rewritten.size();
        rewritten += dot + 1;
        char* rewrittenEnd = nullptr;
        const double withPoint = std::strtod(rewritten.c_str(), &rewrittenEnd);
        if (static_cast<size_t>(rewrittenEnd - rewritten.c_str()) >= afterPoint) return withPoint;
    }
    if (end == text) return std::nullopt;
    return number;
}

}  // namespace kez
