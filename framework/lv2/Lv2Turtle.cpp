/*
 * Writes text as Turtle: quoted() escapes what a literal cannot hold as it stands, while iri()
 * rewrites nothing and throws instead.
 */
#include "Lv2Turtle.h"

#include <stdexcept>
#include <string_view>

namespace kez::lv2 {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string iri(const std::string& uri)
{
    // The cast matters where char is signed: bytes of UTF-8 letters would compare as negative and
    // be refused as control characters.
    for (const char c : uri)
        if (static_cast<unsigned char>(c) <= 0x20 || std::string_view("<>\"{}|^`\\").find(c) != std::string_view::npos)
            throw std::invalid_argument("\"" + uri + "\" cannot be written as a URI");
    return "<" + uri + ">";
}

}  // namespace kez::lv2
