// Writing a bundle's files at build time: a file that cannot be written
// whole stops the build rather than leaving a bundle with a hole in it.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

namespace kez::lv2 {

inline void writeBuildFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace kez::lv2
