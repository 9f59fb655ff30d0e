/*
 * Assembles a complete BMP image in memory, headers first and then the padded pixel rows, and
 * writes it in one atomic step. Numbers go out byte by byte, lowest first, so the result does not
 * depend on the machine's byte order.
 */
#include "formats/bmp_picture.h"

#include "platform/atomic_file.h"

#include <cstdint>

namespace {

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

}  // namespace

// Rounds up to a multiple of four: a width of 5 gives 15 bytes, and 18 / 4 * 4 = 16.
int bmp_row_bytes(int width) { return (3 * width + 3) / 4 * 4; }

std::string bmp_picture_bytes(const unsigned char* rgb, int width, int height) {
    if (width < 1 || height < 1) return {};
    const std::uint32_t row = static_cast<std::uint32_t>(bmp_row_bytes(width));
    const std::uint32_t image = row * static_cast<std::uint32_t>(height);
    std::string out;
    out.reserve(54 + image);
    out += "BM";
    put32(out, 54 + image);
    put16(out, 0);
    put16(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as bottom-up, so the input rows need no flipping.
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, image);
    for (int i = 0; i < 4; ++i) put32(out, 0);
    const std::size_t tight = 3 * static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const unsigned char* p = rgb + tight * y;
        for (int x = 0; x < width; ++x, p += 3) {
            // BMP stores each pixel as blue, green, red.
            out += static_cast<char>(p[2]);
            out += static_cast<char>(p[1]);
            out += static_cast<char>(p[0]);
        }
        out.append(row - tight, '\0');
    }
    return out;
}

bool write_bmp_picture_file(const std::string& path, const unsigned char* rgb, int width, int height) {
    const std::string bytes = bmp_picture_bytes(rgb, width, height);
    // Empty bytes mean a width or height below 1; nothing is written then.
    return !bytes.empty() && write_file_atomically(path, bytes);
}
