/*
 * Takes the bytes from pngBytes apart again and compares them with the picture they came from.
 * readPng splits the file into chunks, inflateStored turns the joined IDAT data back into raw
 * rows, and the test compares those with the pixels. The helpers check lengths and checksums with
 * EXPECT, so a mismatch is reported and the parsing goes on.
 */
#include "PngFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

uint32_t bigEndian(const std::vector<unsigned char>& b, size_t at)
{
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The chunks' types in order, each CRC checked, and the image data joined.
struct ReadPng {
    std::vector<std::string> types;
    std::vector<unsigned char> header;
    std::vector<unsigned char> zlib;
};

ReadPng readPng(const std::vector<unsigned char>& bytes)
{
    ReadPng png;
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // Twelve bytes frame each chunk: length, type and CRC, four apiece. The length counts the data
    // alone, while the CRC also covers the type, hence size + 4.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t size = bigEndian(bytes, at);
        const std::string type(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8);
        EXPECT_EQ(kez::ui::png::crc32(bytes.data() + at + 4, size + 4u), bigEndian(bytes, at + 8 + size)) << type;
        const auto data = bytes.begin() + static_cast<long>(at) + 8;
        if (type == "IHDR") png.header.assign(data, data + size);
        if (type == "IDAT") png.zlib.insert(png.zlib.end(), data, data + size);
        png.types.push_back(type);
        at += 12u + size;
    }
    return png;
}

// The stored blocks' contents, each block's length checked against its complement.
std::vector<unsigned char> inflateStored(const std::vector<unsigned char>& zlib, int& blocks)
{
    std::vector<unsigned char> out;
    // Skips the two-byte zlib header; each stored block then has one flag byte and two
    // little-endian 16-bit lengths before its data.
    size_t at = 2;
    blocks = 0;
    for (bool last = false; !last; ++blocks) {
        last = (zlib[at] & 1) != 0;
        EXPECT_EQ(zlib[at] & 6, 0) << "not a stored block";
        const unsigned size = zlib[at + 1] | (zlib[at + 2] << 8);
        EXPECT_EQ(size ^ (zlib[at + 3] | (zlib[at + 4] << 8)), 0xffffu);
        out.insert(out.end(), zlib.begin() + static_cast<long>(at) + 5, zlib.begin() + static_cast<long>(at + 5 + size));
        at += 5 + size;
    }
    // Adler-32 of the unpacked bytes, which zlib stores big-endian after the last block.
    uint32_t a = 1, b = 0;
    for (const unsigned char byte : out) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    EXPECT_EQ(bigEndian(zlib, at), (b << 16) | a);
    EXPECT_EQ(at + 4, zlib.size());
    return out;
}

TEST(PngFileTest, RowsOfRgbaWithTheirAlphaInStoredBlocksOfAtMost65535Bytes)
{
    struct Case {
        int width, height, expectedBlocks;
    };
    // Two pixels make one row of 1 + 2 * 4 = 9 bytes. The larger picture has 100 * 801 = 80100,
    // past the 65535 one stored block can hold, so it needs two.
    for (const Case c : {Case{2, 1, 1}, Case{200, 100, 2}}) {
        kez::ui::Pixels picture;
        picture.resize(c.width, c.height);
        for (size_t i = 0; i < picture.data.size(); ++i) picture.data[i] = 0x80102030u + static_cast<uint32_t>(i % 7);
        picture.data[0] = 0x00ffffffu;  // transparent
        const ReadPng png = readPng(kez::ui::pngBytes(picture));
        EXPECT_EQ(png.types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(bigEndian(png.header, 0), static_cast<uint32_t>(c.width));
        EXPECT_EQ(bigEndian(png.header, 4), static_cast<uint32_t>(c.height));
        EXPECT_EQ(std::vector<unsigned char>(png.header.begin() + 8, png.header.end()),
                  (std::vector<unsigned char>{8, 6, 0, 0, 0}));
        int blocks = 0;
        const std::vector<unsigned char> raw = inflateStored(png.zlib, blocks);
        EXPECT_EQ(blocks, c.expectedBlocks);
        ASSERT_EQ(raw.size(), static_cast<size_t>(c.height) * (1u + 4u * static_cast<size_t>(c.width)));
        // A filter byte of 0, then red, green, blue and alpha: the clear white pixel keeps its
        // colour, and pixel 1 is 0x80102030 + 1, so its blue is 0x31.
        EXPECT_EQ(std::vector<unsigned char>(raw.begin(), raw.begin() + 9),
                  (std::vector<unsigned char>{0, 0xff, 0xff, 0xff, 0x00, 0x10, 0x20, 0x31, 0x80}));
        const size_t lastPixel = raw.size() - 4;
        const uint32_t expected = picture.data.back();
        EXPECT_EQ(raw[lastPixel + 2], static_cast<unsigned char>(expected));
        EXPECT_EQ(raw[lastPixel + 3], 0x80);
    }
}

}  // namespace
