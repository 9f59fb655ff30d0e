#include "vykorvane/view/dialog_values.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// The start of the number: blanks skipped, a "+" sign taken off (from_chars takes only "-").
const char* number_start(const std::string& text, const char* end) {
    const char* p = text.data();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-') ++p;
    return p;
}

}  // namespace

long entry_integer(const std::string& text) {
    const char* end = text.data() + text.size();
    const char* p = number_start(text, end);
    std::int64_t value = 0;
    const auto [next, error] = std::from_chars(p, end, value);
    if (error == std::errc::result_out_of_range) return *p == '-' ? INT32_MIN : INT32_MAX;
    if (error != std::errc() || next == p) return 0;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<long>(value);
}

double entry_real(const std::string& text) {
    const char* end = text.data() + text.size();
    const char* p = number_start(text, end);
    double value = 0.0;
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc() || next == p || !std::isfinite(value)) return 0.0;
    return value;
}

std::string format_g(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string format_ld(long value) { return std::to_string(value); }

ViewCamera rotated_default_camera(const double degrees[3]) {
    ViewCamera camera{{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 100.0}};
    const double divisor = -57.29577951308232;
    const double a = degrees[0] / divisor, b = degrees[1] / divisor, c = degrees[2] / divisor;
    auto rotate = [&](double v[3]) {
        double x = v[0], y = v[1], z = v[2];
        double ny = y * std::cos(a) - z * std::sin(a), nz = y * std::sin(a) + z * std::cos(a);
        y = ny;
        z = nz;
        double nx = x * std::cos(b) + z * std::sin(b);
        nz = -x * std::sin(b) + z * std::cos(b);
        x = nx;
        z = nz;
        nx = x * std::cos(c) - y * std::sin(c);
        ny = x * std::sin(c) + y * std::cos(c);
        v[0] = nx;
        v[1] = ny;
        v[2] = z;
    };
    rotate(camera.eye);
    rotate(camera.up);
    return camera;
}

bool z_limits_usable(double near_value, double far_value) {
    return std::isfinite(near_value) && std::isfinite(far_value) && near_value != far_value;
}
