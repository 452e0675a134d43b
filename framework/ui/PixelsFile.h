// A picture written as a binary PPM file, which image tools read as it is:
// for looking at what an editor drew, in tests and screenshots.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Pixels.h"

namespace kez::ui {

// False when the file cannot be written.
inline bool writePpm(const Pixels& picture, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    std::vector<unsigned char> row(static_cast<size_t>(picture.width) * 3u);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.at(x, y);
            row[static_cast<size_t>(x) * 3u] = static_cast<unsigned char>(pixel >> 16);
            row[static_cast<size_t>(x) * 3u + 1u] = static_cast<unsigned char>(pixel >> 8);
            row[static_cast<size_t>(x) * 3u + 2u] = static_cast<unsigned char>(pixel);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

}  // namespace kez::ui
