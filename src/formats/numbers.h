// Numbers in project files are written so that they read back to the same double:
// the shortest text that strtod turns into exactly the value (0.0172413793 stays
// 0.0172413793, 7.85e-9 becomes "7.85e-09"). Fixed layouts that stored files rely
// on keep their own widths and are written where the format says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The shortest round-trip text of `value`: "0", "1.5", "206000", "7.85e-09",
// "-2.5e+20". Non-finite values give "nan", "inf" or "-inf"; writers refuse them
// before they get here.
std::string format_double(double value);

// Appends format_double(value) to `out` without a temporary string.
void append_double(std::string& out, double value);

// Writes format_double(value) at `out`, which must have room for 32 bytes, and
// returns the end of what it wrote (for writers of very large files).
char* put_double(char* out, double value);

namespace number_text {

// The digits of `value` (below 10^8) with leading zeros, one a byte (0 to 9, not yet
// characters), the first digit in the lowest byte: eight of them written in one
// store. Each step splits every lane of the word at once by multiplying with a
// scaled reciprocal, exact for the lanes' ranges (below 10^4, then below 100).
inline std::uint64_t eight_digits(std::uint32_t value) {
    const std::uint64_t halves = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Fu;
    const std::uint64_t quarters = hundreds | (halves - 100 * hundreds) << 16;
    const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000Fu;
    return tens | (quarters - 10 * tens) << 8;
}

// put_integer of the values it leaves to the library.
char* put_other_integer(char* out, long value);

// The decimal `digits` * 10^exponent (digits below 10^15, no trailing zero), signed, as
// std::to_chars writes a value without a format: fixed or scientific, whichever is
// shorter, fixed where both are as long. Returns the end of what it wrote.
char* put_decimal(char* p, bool negative, std::uint64_t digits, int exponent);

}  // namespace number_text

// Writes `value` in decimal as std::to_chars does ("0", "-17", "123456789") at
// `out`, which must have room for 24 bytes (bytes after the number may be
// overwritten), and returns the end of the number. Inline: a large model's
// files are mostly node numbers.
inline char* put_integer(char* out, long value) {
    // Node and element numbers are mostly positive and of a few digits: those are
    // written without dividing digit by digit; the rest as the library writes them.
    if (value > 0 && value < 100000000) {
        const std::uint64_t digits = number_text::eight_digits(static_cast<std::uint32_t>(value));
        // The leading zeros are the low bytes that are 0; the value has a digit that is not.
        const int zeros = __builtin_ctzll(digits) / 8;
        const std::uint64_t text = (digits >> (8 * zeros)) + 0x3030303030303030u;
        std::memcpy(out, &text, sizeof text);
        return out + 8 - zeros;
    }
    return number_text::put_other_integer(out, value);
}

// "%f" (six decimals in fixed notation) when that text reads back to exactly
// `value`, else the shortest round-trip form: layouts that have always carried six
// decimals keep them for 2.5 ("2.500000"), and a small value never becomes
// 0.000000 (1e-07 stays "1e-07"). A negative zero is written "-0".
void append_fixed_or_shortest(std::string& out, double value);

// The shortest round-trip text of `value` in at most `width` characters, for
// readers that take only so many characters of a field (CalculiX reads 20): the
// form of format_double when it fits, else the same digits written more tightly
// ("-1.2345678901234567e-5", "-.0012345678901234567", "12345678901234567e-20"),
// and only when no form of every digit fits, the value rounded to the most
// significant digits that do (at 20 characters never fewer than 14).
std::string format_double_within(double value, std::size_t width);
