/*
 * Loads the logo bitmap into one buffer held here and hands out a pointer into it. The loader
 * reads the file strictly from front to back, checks each part before relying on it, and publishes
 * pixels and size together at the end. Failures that return go through one path that empties the
 * buffer and zeroes the size, so an earlier logo does not survive them. A pointer returned before
 * must not be used after the next load.
 */
#include "vykorvane/view/logo_bitmap.h"

#include "vykorvane/model/user_interface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

const unsigned char* g_logo_image = nullptr;
int g_logo_width = 0;
int g_logo_height = 0;

namespace {

constexpr std::size_t file_header_size = 14;
constexpr std::size_t info_header_size = 40;
constexpr std::size_t max_header_size = 248000;
constexpr std::int32_t max_side = 4096;

std::vector<unsigned char> g_logo_pixels;

// Reads little-endian on every host. The top byte is widened before its shift because a value of
// 0x80 or more shifted by 24 does not fit a signed int.
std::uint32_t u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

const unsigned char* no_logo() {
    g_logo_pixels.clear();
    g_logo_width = 0;
    g_logo_height = 0;
    return nullptr;
}

}  // namespace

const unsigned char* load_logo_bitmap(const char* path) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return no_logo();

    unsigned char file_header[file_header_size];
    if (std::fread(file_header, 1, file_header_size, file.get()) != file_header_size) return no_logo();
    if (file_header[0] != 'B' || file_header[1] != 'M') return no_logo();
    const std::uint32_t pixel_offset = u32(file_header + 10);
    // An offset of at least 54 guarantees that the header buffer holds the 40 bytes the fixed
    // field positions below index into.
    if (pixel_offset < file_header_size + info_header_size) return no_logo();
    const std::size_t header_size = pixel_offset - file_header_size;
    // The logo buffers have room for this much header; a larger one is a broken file
    // the program cannot start with.
    if (header_size > max_header_size) {
        std::fputs("vykorvane: the headers of the logo bitmap are too long\n", stderr);
        end_program(1);
    }

    // Reading everything up to the pixel offset, not just the info header, leaves the file at the
    // first pixel row without a seek.
    std::vector<unsigned char> header(header_size);
    if (std::fread(header.data(), 1, header_size, file.get()) != header_size) return no_logo();
    const std::int32_t width = static_cast<std::int32_t>(u32(header.data() + 4));
    const std::int32_t signed_height = static_cast<std::int32_t>(u32(header.data() + 8));
    const std::uint16_t bits = u16(header.data() + 14);
    const std::uint32_t compression = u32(header.data() + 16);
    const bool top_down = signed_height < 0;
    const std::int32_t height = top_down ? -signed_height : signed_height;
    if (bits != 24 || compression != 0 || width <= 0 || height <= 0 || width > max_side || height > max_side)
        return no_logo();

    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 colour bytes, and (15 +
    // 3) & ~3 makes 16.
    const std::size_t row_size = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    std::vector<unsigned char> pixels(row_size * height);
    if (std::fread(pixels.data(), 1, pixels.size(), file.get()) != pixels.size()) return no_logo();

    // Bitmaps store blue, green, red; GL takes red, green, blue, bottom row first.
    if (top_down) {
        std::vector<unsigned char> flipped(pixels.size());
        for (std::int32_t r = 0; r < height; ++r)
            std::copy_n(pixels.begin() + r * row_size, row_size, flipped.begin() + (height - 1 - r) * row_size);
        pixels.swap(flipped);
    }
    for (std::int32_t r = 0; r < height; ++r) {
        unsigned char* row = pixels.data() + r * row_size;
        for (std::int32_t c = 0; c < width; ++c) std::swap(row[3 * c], row[3 * c + 2]);
    }
    g_logo_pixels.swap(pixels);
    g_logo_width = width;
    g_logo_height = height;
    return g_logo_pixels.data();
}
