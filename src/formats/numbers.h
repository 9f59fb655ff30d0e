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

// "00" to "99": the digits of a number are written two at a time from its end.
inline constexpr char digit_pairs[201] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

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
    // Node and element numbers are mostly positive and of a few digits. Their length
    // comes from a few compares, so that where the next field of a line starts is
    // known before the digits are, and a line's numbers are made side by side; the
    // digits come two at a time from a table. The rest as the library writes them.
    if (value > 0 && value < 100000000) {
        std::uint32_t v = static_cast<std::uint32_t>(value);
        const int length = v < 10000 ? (v < 100 ? (v < 10 ? 1 : 2) : (v < 1000 ? 3 : 4))
                                     : (v < 1000000 ? (v < 100000 ? 5 : 6) : (v < 10000000 ? 7 : 8));
        char* p = out + length;
        while (v >= 100) {
            const std::uint32_t rest = v / 100;
            p -= 2;
            std::memcpy(p, number_text::digit_pairs + 2 * (v - 100 * rest), 2);
            v = rest;
        }
        if (v >= 10)
            std::memcpy(p - 2, number_text::digit_pairs + 2 * v, 2);
        else
            p[-1] = static_cast<char>('0' + v);
        return out + length;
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
