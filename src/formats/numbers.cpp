#include "formats/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

// 10^0 to 10^22: every one of them is a double exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Most numbers of a model are decimals of a few digits ("27.5", "0.3", "210000")
// held as their nearest double, and no two decimals of at most 15 significant digits
// have the same nearest double. When the value rounded to 15 digits reads back to the
// value, those digits without their trailing zeros are therefore the shortest that
// do, and only where std::to_chars puts the point is left to choose. The reading back
// is one division or multiplication of two exact doubles, rounded as a reader rounds.
//
// The decimal digits * 10^exponent (no trailing zero) whose nearest double is
// `magnitude` (positive), or false where there is none of 15 digits or the value
// lies outside 1e-8 to 2^53 (beyond it whole numbers are written with all their
// exact digits in fixed form, below it the powers of ten run out of exact doubles).
bool short_decimal(double magnitude, std::uint64_t& digits, int& exponent) {
    if (!(magnitude >= 1e-8 && magnitude < 9007199254740992.0)) return false;
    // The decimal exponent of the leading digit: from the binary one (1233 / 4096 is
    // log10(2) closely enough here), one too small at times, which the digit count
    // below mends.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const int lead = (binary * 1233 + 4096 * 64) / 4096 - 64;
    int shift = 14 - lead;  // fifteen digits before the point
    if (shift < 0 || shift > 22) return false;
    double scaled = magnitude * exact_powers_of_ten[shift];
    if (scaled >= 1e15) {
        if (shift == 0) return false;
        --shift;
        scaled = magnitude * exact_powers_of_ten[shift];
    }
    // Only a guess: the product is rounded, so the digits may be one off, which the
    // reading back then refuses.
    std::uint64_t d = static_cast<std::uint64_t>(scaled + 0.5);
    if (d < 100000000000000u || d >= 1000000000000000u) return false;
    if (static_cast<double>(d) / exact_powers_of_ten[shift] != magnitude) return false;
    exponent = -shift;
    if (d % 100000000 == 0) {
        d /= 100000000;
        exponent += 8;
    }
    if (d % 10000 == 0) {
        d /= 10000;
        exponent += 4;
    }
    if (d % 100 == 0) {
        d /= 100;
        exponent += 2;
    }
    if (d % 10 == 0) {
        d /= 10;
        exponent += 1;
    }
    digits = d;
    return true;
}

}  // namespace

char* number_text::put_decimal(char* p, bool negative, std::uint64_t digits, int exponent) {
    char text[24];
    const int count = static_cast<int>(put_integer(text, static_cast<long>(digits)) - text);
    const int lead = exponent + count - 1;  // the exponent of the scientific form
    const int scientific = count + (count > 1 ? 1 : 0) + 2 + (lead <= -100 || lead >= 100 ? 3 : 2);
    const int fixed = exponent >= 0 ? count + exponent : lead >= 0 ? count + 1 : count + 1 - lead;
    if (negative) *p++ = '-';
    if (fixed <= scientific) {
        if (exponent >= 0) {
            std::memcpy(p, text, static_cast<std::size_t>(count));
            p += count;
            for (int k = 0; k < exponent; ++k) *p++ = '0';
        } else if (lead >= 0) {
            std::memcpy(p, text, static_cast<std::size_t>(lead + 1));
            p += lead + 1;
            *p++ = '.';
            std::memcpy(p, text + lead + 1, static_cast<std::size_t>(count - lead - 1));
            p += count - lead - 1;
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int k = 0; k < -lead - 1; ++k) *p++ = '0';
            std::memcpy(p, text, static_cast<std::size_t>(count));
            p += count;
        }
        return p;
    }
    *p++ = text[0];
    if (count > 1) {
        *p++ = '.';
        std::memcpy(p, text + 1, static_cast<std::size_t>(count - 1));
        p += count - 1;
    }
    *p++ = 'e';
    *p++ = lead < 0 ? '-' : '+';
    const int size = lead < 0 ? -lead : lead;
    if (size >= 100) *p++ = static_cast<char>('0' + size / 100);
    *p++ = static_cast<char>('0' + size / 10 % 10);
    *p++ = static_cast<char>('0' + size % 10);
    return p;
}

char* number_text::put_other_integer(char* out, long value) {
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    return std::to_chars(out, out + 24, value).ptr;
}

char* put_double(char* out, double value) {
    if (value == 0.0) {
        if (std::signbit(value)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    std::uint64_t digits;
    int exponent;
    if (short_decimal(std::fabs(value), digits, exponent))
        return number_text::put_decimal(out, value < 0, digits, exponent);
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
