/*
 * Turns numbers into the columns, fields and little-endian bytes of the result files, and such
 * bytes back into numbers. The append functions add to the end of the caller's string, so a record
 * is built by calling them in file order. Bytes are placed by shifts, so the layout does not
 * depend on the machine's own byte order.
 */
#include "formats/result_io.h"

#include "platform/input_file.h"

#include <cerrno>
#include <cstring>

#include "formats/numbers.h"

namespace result_io {

// With width 25 the text "1.5" gets 22 blanks; a text as long as the column or longer still gets
// one, so neighbouring numbers never run together.
void append_column(std::string& out, double value, std::size_t width) {
    char buffer[32];
    const std::size_t length = static_cast<std::size_t>(put_double(buffer, value) - buffer);
    out.append(length < width ? width - length : 1, ' ');
    out.append(buffer, length);
}

void append_field(std::string& out, double value) {
    out += ' ';
    append_double(out, value);
}

void append_field(std::string& out, long value) {
    out += ' ';
    out += std::to_string(value);
}

void append_int32(std::string& out, std::int32_t value) {
    // Shifting the unsigned form keeps negative values exact: -2 is 0xFFFFFFFE and goes out as FE
    // FF FF FF.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) out += static_cast<char>((bits >> (8 * k)) & 0xffu);
}

void append_binary_double(std::string& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int k = 0; k < 8; ++k) out += static_cast<char>((bits >> (8 * k)) & 0xffu);
}

std::int32_t int32_at(const unsigned char* bytes) {
    std::uint32_t bits = 0;
    for (int k = 3; k >= 0; --k) bits = (bits << 8) | bytes[k];
    return static_cast<std::int32_t>(bits);
}

double double_at(const unsigned char* bytes) {
    std::uint64_t bits = 0;
    for (int k = 7; k >= 0; --k) bits = (bits << 8) | bytes[k];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

FILE* open_for_reading(const std::string& path, const char* mode, FormatError& error) {
    FILE* file = platform::open_input_file(path, mode);
    if (!file) {
        const std::string refusal = platform::input_file_refusal(path);
        error = {path, 0,
                 refusal.empty() || refusal == "cannot be opened"
                     ? std::string("cannot be opened: ") + std::strerror(errno)
                     : refusal};
    }
    return file;
}

void read_xyz_runs(const unsigned char* bytes, std::size_t n, std::vector<double>& x, std::vector<double>& y,
                   std::vector<double>& z) {
    std::vector<double>* runs[3] = {&x, &y, &z};
    // Run k starts at double k * n: with n = 2 the y of node 2 is double 3, at byte 24. The input
    // must hold 24 * n bytes.
    for (std::size_t k = 0; k < 3; ++k) {
        runs[k]->resize(n);
        for (std::size_t i = 0; i < n; ++i) (*runs[k])[i] = double_at(bytes + 8 * (k * n + i));
    }
}

void append_xyz_runs(std::string& out, const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& z) {
    for (const std::vector<double>* run : {&x, &y, &z})
        for (double v : *run) append_binary_double(out, v);
}

}  // namespace result_io
