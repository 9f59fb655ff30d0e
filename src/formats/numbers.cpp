#include "formats/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    // carries them exactly anyway.
    const int n = std::isfinite(value) ? std::snprintf(fixed, sizeof fixed, "%f", value) : -1;
    if (n > 0 && static_cast<std::size_t>(n) < sizeof fixed && std::strtod(fixed, nullptr) == value &&
        !(value == 0.0 && std::signbit(value)))
        out.append(fixed, static_cast<std::size_t>(n));
    else
        append_double(out, value);
}
