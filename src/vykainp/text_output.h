// Number formatting and buffered file output for the importer's text files. Large
// decks write millions of numbers, so the printf layouts are reproduced with
// std::to_chars, which gives the same digits as the C library.
#pragma once

#include "platform/atomic_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vykainp {

// printf into a string, for the few messages of a run.
std::string text_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The language of the run's console and log messages, which the run sets from its
// dimension file: true for German.
void set_german_messages(bool german);
bool german();

// The German or the English text, as the run speaks. Texts with printf fields
// choose with german() themselves, so that the compiler checks both.
inline const char* said(const char* german_text, const char* english_text) {
    return german() ? german_text : english_text;
}

// Writers into a caller's line buffer, which must have room (32 bytes per number);
// each returns the end of what it wrote.
inline char* put_int(char* out, long long value);
char* put_int_right(char* out, long long value, int width);
char* put_fixed6(char* out, double value);

// "%f": fixed notation with six decimals.
void append_fixed6(std::string& out, double value);

// "%i" / "%d".
void append_int(std::string& out, long long value);

// "%<width>i": right-aligned in width columns (wider numbers are not cut).
void append_int_right(std::string& out, long long value, int width);

// "%-<width>s" and "%<width>s".
void append_left(std::string& out, std::string_view text, int width);
void append_right(std::string& out, std::string_view text, int width);

// "%012.1f" of the code node + dof / 10 for node >= 0 and dof 0..9, built from the
// integers so that no node number loses its DOF digit.
void append_code_zero_padded(std::string& out, long long node, int dof);

namespace detail {

// "00" to "99": two digits per step halve the divisions of a number.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
inline constexpr DigitPairs digit_pairs;

char* put_int_wide(char* out, long long value);

}  // namespace detail

// Node and element numbers fill most of the large files: numbers that fit 32 bits
// take a short way with 32-bit arithmetic, inline at the caller.
inline char* put_int(char* out, long long value) {
    if (value < 0 || value > 0xffffffffLL) return detail::put_int_wide(out, value);
    std::uint32_t v = static_cast<std::uint32_t>(value);
    const int length = v < 100000 ? (v < 100 ? (v < 10 ? 1 : 2)
                                             : (v < 1000        ? 3
                                                    : v < 10000 ? 4
                                                                : 5))
                                  : (v < 10000000 ? (v < 1000000 ? 6 : 7)
                                                  : (v < 100000000        ? 8
                                                         : v < 1000000000 ? 9
                                                                          : 10));
    char* end = out + length;
    while (v >= 100) {
        const std::uint32_t pair = v % 100;
        v /= 100;
        end -= 2;
        end[0] = detail::digit_pairs.text[2 * pair];
        end[1] = detail::digit_pairs.text[2 * pair + 1];
    }
    if (v >= 10) {
        end[-2] = detail::digit_pairs.text[2 * v];
        end[-1] = detail::digit_pairs.text[2 * v + 1];
    } else {
        end[-1] = static_cast<char>('0' + v);
    }
    return out + length;
}

// A file written through a large buffer; it appears under its name only when
// close() has written every byte.
class TextFileWriter {
public:
    TextFileWriter() = default;
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    bool open(const std::string& path);
    bool is_open() const { return out_.is_open(); }
    void write(std::string_view text);
    // Writes what is pending and puts the file in place: true when it is complete.
    bool close();

private:
    void flush();
    AtomicFileWriter out_;
    std::unique_ptr<char[]> pending_;
    std::size_t used_ = 0;
};

}  // namespace vykainp
