#include "formats/numbers.h"

#include <charconv>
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
        if (written.ec == std::errc() && std::from_chars(fixed, written.ptr, back).ec == std::errc() &&
            back == value) {
            out.append(fixed, written.ptr);
            return;
        }
    }
    append_double(out, value);
}
