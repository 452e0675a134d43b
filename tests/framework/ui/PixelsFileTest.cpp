/*
 * Writes a four-pixel picture with writePpm and compares the file byte for byte, then checks that
 * a path in a missing folder gives false.
 */
#include "PixelsFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(PixelsFileTest, WritesABinaryPpmRowByRowFromTheTop)
{
    kez::ui::Pixels picture;
    picture.resize(2, 2);
    picture.data = {0xff102030u, 0xff405060u, 0xff708090u, 0xffa0b0c0u};
    const std::string path = testing::TempDir() + "pixels_file_test.ppm";
    ASSERT_TRUE(kez::ui::writePpm(picture, path));
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Eleven header bytes and four pixels of three bytes make 23; the alpha is not written.
    EXPECT_EQ(bytes, std::string("P6\n2 2\n255\n\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0\xc0", 23));
    std::remove(path.c_str());
    EXPECT_FALSE(kez::ui::writePpm(picture, testing::TempDir() + "no/such/folder/file.ppm"));
}

}  // namespace
