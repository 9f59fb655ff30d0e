#include "formats/numbers.h"

#include <charconv>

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
