// The picture export's BMP bytes: both headers, rows bottom first in blue, green,
// red, and rows padded to four bytes where the width asks for it.
#include "formats/bmp_picture.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Puts four bytes together with the lowest first: 3a 00 00 00 gives 58. Each char is made unsigned
// so that bytes from 0x80 up do not turn negative, and the top byte is widened before the shift
// because shifting it as an int could reach the sign bit.
std::uint32_t u32(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
        static_cast<unsigned char>(b[at + 2]) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
unsigned u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

TEST(BmpPicture, HeadersAndSizesForWidthsWithAndWithoutPadding) {
    const struct {
        // A row takes three bytes per pixel, rounded up to a multiple of four: 401 pixels need
        // 1203 bytes and take 1204, while 400 pixels fill 1200 exactly.
        int width, height, row;
    } rows[] = {{400, 300, 1200}, {401, 300, 1204}, {1, 1, 4}, {2, 3, 8}, {3, 2, 12}};
    for (const auto& r : rows) {
        const std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(r.width) * r.height, 7);
        const std::string b = bmp_picture_bytes(rgb.data(), r.width, r.height);
        const std::uint32_t image = static_cast<std::uint32_t>(r.row * r.height);
        // The pixels follow a 14-byte file header and a 40-byte info header, hence 54.
        ASSERT_EQ(b.size(), 54 + image) << r.width;
        EXPECT_EQ(b.substr(0, 2), "BM");
        EXPECT_EQ(u32(b, 2), 54 + image);
        EXPECT_EQ(u32(b, 6), 0u);
        EXPECT_EQ(u32(b, 10), 54u);
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 18), static_cast<std::uint32_t>(r.width));
        EXPECT_EQ(u32(b, 22), static_cast<std::uint32_t>(r.height));
        EXPECT_EQ(u16(b, 26), 1u);
        EXPECT_EQ(u16(b, 28), 24u);
        EXPECT_EQ(u32(b, 30), 0u);
        EXPECT_EQ(u32(b, 34), image);
        for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(u32(b, at), 0u);
        EXPECT_EQ(bmp_row_bytes(r.width), r.row);
    }
}

TEST(BmpPicture, PixelsAreBlueGreenRedBottomRowFirstWithZeroPadding) {
    // Three pixels wide, two high: bottom row red, green, blue; top row white, black, grey.
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    const std::string b = bmp_picture_bytes(rgb, 3, 2);
    // The lengths are passed explicitly because the literals contain zero bytes, at which a plain
    // string conversion would stop. Nine bytes of pixels and three of padding make a row of 12.
    const std::string expected_rows = std::string("\x00\x00\xff\x00\xff\x00\xff\x00\x00", 9) + std::string(3, '\0') +
        std::string("\xff\xff\xff\x00\x00\x00\x80\x80\x80", 9) + std::string(3, '\0');
    EXPECT_EQ(b.substr(54), expected_rows);
}

TEST(BmpPicture, AFileThatCannotBeCreatedLeavesNothing) {
    TempFolder folder;
    const unsigned char pixel[3] = {1, 2, 3};
    EXPECT_FALSE(write_bmp_picture_file(folder.file("no/such/picture.bmp"), pixel, 1, 1));
    EXPECT_TRUE(write_bmp_picture_file(folder.file("picture.bmp"), pixel, 1, 1));
    // 54 header bytes and one row of three bytes padded to four give 58.
    EXPECT_EQ(std::filesystem::file_size(folder.file("picture.bmp")), 58u);
    // A width of zero yields no bytes at all, not a header without pixels.
    EXPECT_TRUE(bmp_picture_bytes(pixel, 0, 1).empty());
}

}  // namespace
