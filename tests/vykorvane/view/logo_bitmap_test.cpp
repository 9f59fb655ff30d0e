// The logo bitmap: pixel order for GL and the files that give no logo.
#include "temp_folder.h"
#include "vykorvane/view/logo_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes v lowest byte first whatever the host's byte order, so 40 becomes 28 00 00 00 in hex. It
// overwrites bytes in place and never grows s, which must already hold at + 4 bytes.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}

// A 24-bit bitmap of width x height with the given header length after the file
// header; the pixel rows follow as given (already padded).
std::string bitmap(std::int32_t width, std::int32_t height, const std::string& rows, std::uint32_t header_size = 40,
                   std::uint16_t bits = 24) {
    // Zero-filled, so every header field not set below reads as 0. The fixed offsets reach byte
    // 28, so header_size must be at least 15.
    std::string s(14 + header_size, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<std::uint32_t>(s.size() + rows.size()));
    // The pixel offset follows header_size while the info header below always states 40 bytes; a
    // larger header_size thus leaves a gap of zeros before the rows.
    put32(s, 10, 14 + header_size);
    put32(s, 14, 40);
    put32(s, 18, static_cast<std::uint32_t>(width));
    // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE, which marks
    // rows stored top first.
    put32(s, 22, static_cast<std::uint32_t>(height));
    s[26] = 1;
    s[28] = static_cast<char>(bits);
    return s + rows;
}

// Two rows of two pixels, stored blue, green, red, each row padded to 8 bytes.
const std::string two_by_two = std::string("\x01\x02\x03\x04\x05\x06\0\0\x07\x08\x09\x0a\x0b\x0c\0\0", 16);

TEST(LogoBitmap, PixelsBecomeRgbBottomRowFirst) {
    TempFolder folder;
    write_text_file(folder.file("logo.bmp"), bitmap(2, 2, two_by_two));
    const unsigned char* pixels = load_logo_bitmap(folder.file("logo.bmp").c_str());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(g_logo_width, 2);
    EXPECT_EQ(g_logo_height, 2);
    // Blue, green, red 1 2 3 comes back as 3 2 1. The two padding bytes of each row stay, so the
    // second row starts at byte 8.
    const std::vector<int> expected = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};
    EXPECT_EQ(std::vector<int>(pixels, pixels + 16), expected);
}

TEST(LogoBitmap, TopDownRowsAreTurned) {
    TempFolder folder;
    write_text_file(folder.file("logo.bmp"), bitmap(2, -2, two_by_two));
    const unsigned char* pixels = load_logo_bitmap(folder.file("logo.bmp").c_str());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(g_logo_height, 2);
    // The second stored row (7 8 9 ...) now comes first, so byte 0 is its red 9 and byte 8 the red
    // 3 of the first stored row.
    EXPECT_EQ(pixels[0], 9);
    EXPECT_EQ(pixels[8], 3);
}

struct BadLogo {
    const char* name;
    std::string content;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadLogo& b, std::ostream* os) { *os << b.name; }

class BadLogos : public ::testing::TestWithParam<BadLogo> {};

TEST_P(BadLogos, GiveNoLogo) {
    TempFolder folder;
    write_text_file(folder.file("logo.bmp"), bitmap(2, 2, two_by_two));
    // A good load first sets the size to 2 x 2, so the zeros checked below show that a failed load
    // clears the old size.
    ASSERT_NE(load_logo_bitmap(folder.file("logo.bmp").c_str()), nullptr);
    write_text_file(folder.file("logo.bmp"), GetParam().content);
    EXPECT_EQ(load_logo_bitmap(folder.file("logo.bmp").c_str()), nullptr);
    EXPECT_EQ(g_logo_width, 0);
    EXPECT_EQ(g_logo_height, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BadLogos,
                         ::testing::Values(BadLogo{"empty", ""}, BadLogo{"short_file_header", "BM\x10"},
                                           BadLogo{"not_a_bitmap", "XM" + bitmap(2, 2, two_by_two).substr(2)},
                                           BadLogo{"short_pixel_rows", bitmap(2, 2, two_by_two.substr(0, 12))},
                                           BadLogo{"short_info_header", bitmap(2, 2, two_by_two).substr(0, 30)},
                                           BadLogo{"palette_bitmap", bitmap(2, 2, two_by_two, 40, 8)},
                                           BadLogo{"huge_width", bitmap(100000, 1, two_by_two)},
                                           BadLogo{"zero_height", bitmap(2, 0, "")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogoBitmap, MissingFileGivesNoLogo) {
    TempFolder folder;
    EXPECT_EQ(load_logo_bitmap(folder.file("none.bmp").c_str()), nullptr);
}

TEST(LogoBitmap, OverlongHeadersEndTheProgram) {
    TempFolder folder;
    // The pixel rows are complete and start at byte 248015; only the header length differs from
    // the good bitmap. EXPECT_EXIT runs the load in a child process, so the test program itself
    // survives the exit.
    write_text_file(folder.file("logo.bmp"), bitmap(2, 2, two_by_two, 248001));
    EXPECT_EXIT(load_logo_bitmap(folder.file("logo.bmp").c_str()), ::testing::ExitedWithCode(1),
                "headers of the logo bitmap");
}

}  // namespace
