// A picture in memory: 32-bit pixels 0xAARRGGBB in the machine's own byte
// order, rows one after another without padding, which is what an X server's
// 24- and 32-bit visuals take as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kez::ui {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;  // width * height, row by row from the top

    void resize(int w, int h)
    {
        width = w;
        height = h;
        data.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xff000000u);
    }
    uint32_t at(int x, int y) const { return data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

}  // namespace kez::ui
