// A rectangle of whole pixels: where a widget sits and what it covers.
#pragma once

namespace kez::ui {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }

    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    // Whether the two share at least one pixel; touching edges do not.
    bool overlaps(const Rect& other) const
    {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
    bool inside(const Rect& outer) const
    {
        return x >= outer.x && y >= outer.y && right() <= outer.right() && bottom() <= outer.bottom();
    }

    Rect scaled(int factor) const { return {x * factor, y * factor, w * factor, h * factor}; }
    Rect inset(int by) const { return {x + by, y + by, w - 2 * by, h - 2 * by}; }
    Rect intersection(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

inline Rect Rect::intersection(const Rect& other) const
{
    const int left = x > other.x ? x : other.x;
    const int top = y > other.y ? y : other.y;
    const int r = right() < other.right() ? right() : other.right();
    const int b = bottom() < other.bottom() ? bottom() : other.bottom();
    if (r <= left || b <= top) return {left, top, 0, 0};
    return {left, top, r - left, b - top};
}

}  // namespace kez::ui
