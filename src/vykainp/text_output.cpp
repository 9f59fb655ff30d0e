#include "vykainp/text_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <new>

namespace vykainp {

namespace {

// One run at a time speaks; English, as every program speaks without a language
// word, unless the run says otherwise.
bool g_german_messages = false;

}  // namespace

void set_german_messages(bool german) { g_german_messages = german; }

bool german() { return g_german_messages; }

std::string text_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

void append_fixed6(std::string& out, double value) {
    char digits[400];
    const double magnitude = std::fabs(value);
    if (magnitude < 1e12) {
        out.append(digits, put_fixed6(digits, value));
        return;
    }
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        // Only non-finite values get here; keep the C library's spelling.
        int n = std::snprintf(digits, sizeof digits, "%f", value);
        out.append(digits, static_cast<size_t>(n));
        return;
    }
    out.append(digits, result.ptr);
}

char* put_fixed6(char* out, double value) {
    char* end = out;
    // Fast path: the value in millionths fits a 64-bit integer and lies clearly
    // away from a rounding tie, so rounding the product gives the digits that the
    // exact decimal expansion rounds to. Everything else takes the exact way.
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * 1e6;
    if (scaled < 4503599627370496.0) {  // 2^52
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 1e-9 + scaled * 1e-15) {
            unsigned long long millionths = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
            if (std::signbit(value)) *end++ = '-';
            auto result = std::to_chars(end, out + 32, millionths / 1000000);
            end = result.ptr;
            *end++ = '.';
            unsigned long long rest = millionths % 1000000;
            for (int k = 5; k >= 0; --k) {
                end[k] = static_cast<char>('0' + rest % 10);
                rest /= 10;
            }
            return end + 6;
        }
    }
    // Values below 1e12 have at most 19 characters in this form.
    auto result = std::to_chars(out, out + 32, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        int n = std::snprintf(out, 32, "%f", value);
        return out + (n > 0 ? n : 0);
    }
    return result.ptr;
}

namespace {

using detail::digit_pairs;

// Writes the digits of value backwards, ending just before end; returns the start.
char* digits_backwards(char* end, unsigned long long value) {
    while (value >= 100) {
        const unsigned pair = static_cast<unsigned>(value % 100);
        value /= 100;
        end -= 2;
        end[0] = digit_pairs.text[2 * pair];
        end[1] = digit_pairs.text[2 * pair + 1];
    }
    if (value >= 10) {
        end -= 2;
        end[0] = digit_pairs.text[2 * value];
        end[1] = digit_pairs.text[2 * value + 1];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

int digit_count(unsigned long long value) {
    int length = 1;
    while (value >= 10000) {
        value /= 10000;
        length += 4;
    }
    return length + (value >= 10) + (value >= 100) + (value >= 1000);
}

}  // namespace

char* detail::put_int_wide(char* out, long long value) {
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0ULL - magnitude;
    }
    const int length = digit_count(magnitude);
    digits_backwards(out + length, magnitude);
    return out + length;
}

char* put_int_right(char* out, long long value, int width) {
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const int length = digit_count(magnitude) + (value < 0 ? 1 : 0);
    for (int k = length; k < width; ++k) *out++ = ' ';
    return put_int(out, value);
}

void append_int(std::string& out, long long value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void append_int_right(std::string& out, long long value, int width) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    int length = static_cast<int>(result.ptr - digits);
    if (length < width) out.append(static_cast<size_t>(width - length), ' ');
    out.append(digits, result.ptr);
}

void append_left(std::string& out, std::string_view text, int width) {
    out.append(text);
    if (static_cast<int>(text.size()) < width) out.append(static_cast<size_t>(width) - text.size(), ' ');
}

void append_right(std::string& out, std::string_view text, int width) {
    if (static_cast<int>(text.size()) < width) out.append(static_cast<size_t>(width) - text.size(), ' ');
    out.append(text);
}

void append_code_zero_padded(std::string& out, long long node, int dof) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, node);
    int length = static_cast<int>(result.ptr - digits);
    // Twelve characters in all: the integer part, the point and the digit.
    if (length < 10) out.append(static_cast<size_t>(10 - length), '0');
    out.append(digits, result.ptr);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + dof));
}

namespace {

// Small enough for the heap: a run opens a writer for every metafile, and a block of
// huge pages each would cost two megabytes of fresh zeroed memory per file, most of
// them for a few lines. The heap hands the block of a closed writer to the next one.
constexpr std::size_t pending_capacity = std::size_t(1) << 16;

}  // namespace

TextFileWriter::~TextFileWriter() { out_.discard(); }

bool TextFileWriter::open(const std::string& path) {
    out_.discard();
    if (pending_ == nullptr) pending_.reset(new (std::nothrow) char[pending_capacity]);
    used_ = 0;
    if (pending_ == nullptr) return false;
    return out_.open(path);
}

void TextFileWriter::flush() {
    if (used_ == 0 || !out_.is_open()) return;
    out_.write(pending_.get(), used_);
    used_ = 0;
}

void TextFileWriter::write(std::string_view text) {
    if (!out_.is_open()) return;
    while (!text.empty()) {
        if (used_ == pending_capacity) flush();
        std::size_t part = std::min(text.size(), pending_capacity - used_);
        std::memcpy(pending_.get() + used_, text.data(), part);
        used_ += part;
        text.remove_prefix(part);
    }
}

bool TextFileWriter::close() {
    if (!out_.is_open()) return true;
    flush();
    return out_.commit();
}

}  // namespace vykainp
