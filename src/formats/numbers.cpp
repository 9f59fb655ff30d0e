#include "formats/numbers.h"

#include <charconv>
#include <cstdlib>
#include <cmath>
#include <system_error>

char* put_double(char* out, double value) {
    // 32 bytes hold the longest shortest form ("-2.2250738585072014e-308" is 24).
    return std::to_chars(out, out + 32, value).ptr;
}

void append_double(std::string& out, double value) {
    char buffer[32];
    out.append(buffer, put_double(buffer, value));
}

std::string format_double(double value) {
    std::string text;
    append_double(text, value);
    return text;
}

void append_fixed_or_shortest(std::string& out, double value) {
    char fixed[64];
    // Values of 1e56 and above have more digits than the buffer; the shortest form
    // carries them exactly anyway. to_chars gives the digits of "%f".
    if (std::isfinite(value) && !(value == 0.0 && std::signbit(value))) {
        const std::to_chars_result written =
            std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, 6);
        double back = 0.0;
        if (written.ec == std::errc() && std::from_chars(fixed, written.ptr, back).ec == std::errc() && back == value) {
            out.append(fixed, written.ptr);
            return;
        }
    }
    append_double(out, value);
}

namespace {

// The digits of a value in scientific notation without their point, and the
// power of ten of the first digit: 0.00125 is "125" and -3.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// `precision` significant digits, or the shortest round-trip digits when 0.
DecimalDigits decimal_digits(double value, int precision) {
    char text[64];
    const std::to_chars_result written = precision == 0
        ? std::to_chars(text, text + sizeof text, value, std::chars_format::scientific)
        : std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision - 1);
    DecimalDigits d;
    const char* p = text;
    d.negative = *p == '-';
    p += d.negative ? 1 : 0;
    for (; p < written.ptr && *p != 'e'; ++p) {
        if (*p != '.') d.digits.push_back(*p);
    }
    if (p < written.ptr) d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The shortest of the plain, the scientific and the integer-mantissa forms of
// the digits, with the exponent as short as a reader accepts it ("e-5", "e20").
std::string tightest_form(const DecimalDigits& d) {
    const int count = static_cast<int>(d.digits.size());
    const std::string sign = d.negative ? "-" : "";
    std::string plain;
    if (d.exponent >= count - 1) {
        plain = d.digits + std::string(static_cast<std::size_t>(d.exponent - count + 1), '0');
    } else if (d.exponent >= 0) {
        plain = d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
            d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
    } else {
        plain = "." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
    std::string best = sign + plain;
    std::string scientific = sign + d.digits.substr(0, 1);
    if (count > 1) scientific += "." + d.digits.substr(1);
    scientific += "e" + std::to_string(d.exponent);
    if (scientific.size() < best.size()) best = scientific;
    const std::string whole = sign + d.digits + "e" + std::to_string(d.exponent - count + 1);
    if (whole.size() < best.size()) best = whole;
    return best;
}

}  // namespace

std::string format_double_within(double value, std::size_t width) {
    std::string text = format_double(value);
    if (text.size() <= width || !std::isfinite(value)) return text;
    DecimalDigits d = decimal_digits(value, 0);
    for (int precision = static_cast<int>(d.digits.size()) - 1;; --precision) {
        text = tightest_form(d);
        if (text.size() <= width || precision < 1) return text;
        d = decimal_digits(value, precision);
    }
}
