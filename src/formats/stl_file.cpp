#include "formats/stl_file.h"

#include "platform/atomic_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Whitespace-separated words with the line each starts on.
class Tokens {
public:
    explicit Tokens(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool next(std::string_view& token) {
        while (p_ < end_ && is_space(*p_)) {
            if (*p_ == '\n') ++line_;
            ++p_;
        }
        if (p_ == end_) return false;
        const char* start = p_;
        while (p_ < end_ && !is_space(*p_)) ++p_;
        token = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return true;
    }
    long line() const { return line_; }

private:
    static bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
    const char* p_;
    const char* end_;
    long line_ = 1;
};

bool parse_float(std::string_view token, float& value) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    // inf and nan would reach the geometry file and the meshers as coordinates.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

void append_fixed(std::string& out, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void append_general(std::string& out, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

void append_integer(std::string& out, long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

bool looks_like_binary_stl(std::string_view text) {
    if (std::memchr(text.data(), '\0', std::min<std::size_t>(text.size(), 512)) != nullptr) return true;
    if (text.size() < 84) return false;
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = count * 256 + static_cast<unsigned char>(text[80 + i]);
    return text.size() == 84 + 50ull * count;
}

ReadResult<StlSolid> parse_ascii_stl(std::string_view text, const std::string& name) {
    if (looks_like_binary_stl(text)) return FormatError{name, 0, "a binary STL; only ASCII STL is read"};
    Tokens tokens(text);
    std::string_view token;
    if (!tokens.next(token) || token != "solid")
        return FormatError{name, tokens.line(), "no ASCII STL: the file does not begin with \"solid\""};
    StlSolid solid;
    int vertices = -1;  // corners of the open facet; -1 while none is open
    long facet_line = 0;
    auto read_three = [&](float* values, const char* what) -> std::string {
        for (int k = 0; k < 3; ++k) {
            if (!tokens.next(token)) return std::string("the file ends inside a ") + what;
            if (!parse_float(token, values[k]))
                return std::string("\"") + std::string(token.substr(0, 40)) + "\" is no finite number of a " + what;
        }
        return {};
    };
    auto close_facet = [&]() -> bool { return vertices == -1 || vertices == 3; };
    auto facet_error = [&]() {
        return FormatError{name, facet_line,
                           "the facet has " + std::to_string(vertices) + " vertices instead of three"};
    };
    while (tokens.next(token)) {
        if (token.find("endsolid") != std::string_view::npos) break;
        if (token == "normal") {
            if (!close_facet()) return facet_error();
            solid.facets.emplace_back();
            vertices = 0;
            facet_line = tokens.line();
            const std::string problem = read_three(solid.facets.back().normal, "facet normal");
            if (!problem.empty()) return FormatError{name, tokens.line(), problem};
        } else if (token == "vertex") {
            if (vertices == -1) return FormatError{name, tokens.line(), "a vertex outside a facet"};
            if (vertices == 3) {
                vertices = 4;
                return facet_error();
            }
            const std::string problem = read_three(solid.facets.back().vertex[vertices], "vertex");
            if (!problem.empty()) return FormatError{name, tokens.line(), problem};
            ++vertices;
        }
    }
    if (!close_facet()) return facet_error();
    if (solid.facets.empty()) return FormatError{name, tokens.line(), "the STL holds no facet"};
    return solid;
}

ReadResult<StlSolid> read_ascii_stl(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, "cannot be opened"};
    return parse_ascii_stl(text, path);
}

std::string stl_geometry_text(const StlSolid& solid) {
    const long f = static_cast<long>(solid.facets.size());
    std::string out;
    out.reserve(static_cast<std::size_t>(f) * 190 + 64);
    out += "3 ";
    append_integer(out, 4 * f);
    out += ' ';
    append_integer(out, f);
    out += ' ';
    append_integer(out, 12 * f);
    out += " 1 0 0 0 0\n";
    long node = 0;
    auto node_line = [&](const float* p) {
        append_integer(out, ++node);
        out += " 3 ";
        append_fixed(out, p[0]);
        out += ' ';
        append_fixed(out, p[1]);
        out += ' ';
        append_fixed(out, p[2]);
        out += '\n';
    };
    for (const StlFacet& facet : solid.facets) {
        const float* p1 = facet.vertex[0];
        const float* p2 = facet.vertex[1];
        const float* p3 = facet.vertex[2];
        // The differences in single precision, the products in double, so the choice
        // is the same on every machine.
        const float a[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
        const float b[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        const double c[3] = {double(a[1]) * b[2] - double(a[2]) * b[1], double(a[2]) * b[0] - double(a[0]) * b[2],
                             double(a[0]) * b[1] - double(a[1]) * b[0]};
        const double dot = facet.normal[0] * c[0] + facet.normal[1] * c[1] + facet.normal[2] * c[2];
        if (dot >= 0) std::swap(p1, p2);
        float apex[3];
        for (int k = 0; k < 3; ++k) {
            const float centroid = (p1[k] + p2[k] + p3[k]) / 3.0f;
            apex[k] = static_cast<float>(centroid + -0.5 * facet.normal[k]);
        }
        node_line(apex);
        node_line(p1);
        node_line(p2);
        node_line(p3);
    }
    for (long i = 1; i <= f; ++i) {
        append_integer(out, i);
        out += " 17\n";
        for (long k = 3; k >= 0; --k) {
            append_integer(out, 4 * i - k);
            out += k ? ' ' : '\n';
        }
    }
    out += "1 ";
    append_integer(out, f);
    out += " 206000 0.3 4 0\n";
    return out;
}

bool write_stl_geometry_file(const std::string& path, const StlSolid& solid) {
    return write_file_atomically(path, stl_geometry_text(solid));
}

std::string ascii_stl_text(const std::vector<StlTriangle>& triangles) {
    std::string out = "solid onlysolid\n";
    for (const StlTriangle& t : triangles) {
        out += "\tfacet normal\t";
        for (int k = 0; k < 3; ++k) {
            append_general(out, t.normal[k]);
            out += k < 2 ? ' ' : '\n';
        }
        out += "\t\touter loop\n";
        for (const auto& corner : t.corner) {
            out += "\t\t\tvertex ";
            for (int k = 0; k < 3; ++k) {
                append_general(out, corner[k]);
                out += k < 2 ? ' ' : '\n';
            }
        }
        out += "\t\tendloop\n\tendfacet\n";
    }
    out += "endsolid onlysolid\n";
    return out;
}

bool write_ascii_stl(const std::string& path, const std::vector<StlTriangle>& triangles) {
    return write_file_atomically(path, ascii_stl_text(triangles));
}
