// Colours as the picture stores them, 0xAARRGGBB, and the one way they mix.
#pragma once

#include <cstdint>

namespace kez::ui {

using Color = uint32_t;

constexpr Color rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xff000000u | (r << 16) | (g << 8) | b; }

constexpr uint32_t redOf(Color c) { return (c >> 16) & 0xffu; }
constexpr uint32_t greenOf(Color c) { return (c >> 8) & 0xffu; }
constexpr uint32_t blueOf(Color c) { return c & 0xffu; }

// `over` laid on `under` with `share` 0..1 of its own; the result is opaque,
// as every pixel of the picture is.
inline Color mix(Color under, Color over, float share)
{
    if (share >= 1.0f) return over | 0xff000000u;
    if (share <= 0.0f) return under | 0xff000000u;
    const auto lane = [share](uint32_t a, uint32_t b) {
        const float v = static_cast<float>(a) + share * (static_cast<float>(b) - static_cast<float>(a));
        return static_cast<uint32_t>(v + 0.5f);
    };
    return rgb(lane(redOf(under), redOf(over)), lane(greenOf(under), greenOf(over)), lane(blueOf(under), blueOf(over)));
}

}  // namespace kez::ui
