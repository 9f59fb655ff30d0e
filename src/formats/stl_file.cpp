#include "formats/stl_file.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cctype>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whitespace-separated words. Line numbers are counted only when an error asks
// for one, so the common pass touches each byte once.
class Tokens {
public:
    explicit Tokens(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    bool next(std::string_view& token) {
        while (p_ < end_ && is_space(*p_)) ++p_;
        if (p_ == end_) return false;
        const char* start = p_;
        while (p_ < end_ && !is_space(*p_)) ++p_;
        token = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return true;
    }
    // The line of the last word read (or of the end of the text after the last).
    long line() const { return line_at(p_); }
    long line_at(const char* position) const { return 1 + std::count(begin_, position, '\n'); }
    const char* position() const { return p_; }

private:
    static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    const char* begin_;
    const char* p_;
    const char* end_;
};

bool parse_float(std::string_view token, float& value) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    // inf and nan would reach the geometry file and the meshers as coordinates.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// "%f" of a single-precision value. A float times 10^6 is exact in double (24 bits
// times 15625 * 2^6 stays below 53 bits), so rounding it to the nearest integer
// under the default round-half-even mode gives printf's digits, ties included.
void append_fixed(std::string& out, float value) {
    const double scaled = std::nearbyint(static_cast<double>(value) * 1e6);
    if (!(std::fabs(scaled) < 9e18)) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                          std::chars_format::fixed, 6);
        out.append(buffer, result.ptr);
        return;
    }
    unsigned long long n = static_cast<unsigned long long>(std::fabs(scaled));
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    for (int k = 0; k < 6; ++k) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (std::signbit(value)) *--p = '-';
    out.append(p, end);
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

namespace {

// Reads the facets of the first solid in file order and hands each complete one to
// `on_facet`; the error that stops the reading, if any. `count` gets the facets.
template <typename OnFacet>
std::optional<FormatError> scan_ascii_stl(std::string_view text, const std::string& name, long& count,
                                          OnFacet&& on_facet) {
    count = 0;
    if (looks_like_binary_stl(text)) return FormatError{name, 0, "a binary STL; only ASCII STL is read"};
    Tokens tokens(text);
    std::string_view token;
    if (!tokens.next(token) || token != "solid")
        return FormatError{name, tokens.line(), "no ASCII STL: the file does not begin with \"solid\""};
    StlFacet facet;
    int vertices = -1;  // corners of the open facet; -1 while none is open
    const char* facet_start = nullptr;
    auto read_three = [&](float* values, const char* what) -> std::optional<FormatError> {
        for (int k = 0; k < 3; ++k) {
            if (!tokens.next(token)) return FormatError{name, tokens.line(), std::string("the file ends inside a ") + what};
            if (!parse_float(token, values[k]))
                return FormatError{name, tokens.line(),
                                   "\"" + std::string(token.substr(0, 40)) + "\" is no finite number of a " + what};
        }
        return std::nullopt;
    };
    // A facet ends where the next begins or the solid ends; only then is it whole.
    auto close_facet = [&]() -> std::optional<FormatError> {
        if (vertices == -1) return std::nullopt;
        if (vertices != 3)
            return FormatError{name, tokens.line_at(facet_start),
                               "the facet has " + std::to_string(vertices) + " vertices instead of three"};
        ++count;
        on_facet(facet);
        vertices = -1;
        return std::nullopt;
    };
    while (tokens.next(token)) {
        if (token.find("endsolid") != std::string_view::npos) break;
        if (token == "normal") {
            if (auto error = close_facet()) return error;
            vertices = 0;
            facet_start = tokens.position();
            if (auto error = read_three(facet.normal, "facet normal")) return error;
        } else if (token == "vertex") {
            if (vertices == -1) return FormatError{name, tokens.line(), "a vertex outside a facet"};
            if (vertices == 3) {
                vertices = 4;
                return close_facet();
            }
            if (auto error = read_three(facet.vertex[vertices], "vertex")) return error;
            ++vertices;
        }
    }
    if (auto error = close_facet()) return error;
    if (count == 0) return FormatError{name, tokens.line(), "the STL holds no facet"};
    return std::nullopt;
}

// The facets the scan will accept, counted quickly: whole words "normal" before the
// first word that contains "endsolid". Only the header needs the count before the
// facets are written; the scan itself counts again and must agree.
long count_normal_words(std::string_view text) {
    std::size_t limit = text.find("endsolid");
    if (limit == std::string_view::npos) limit = text.size();
    else
        while (limit > 0 && !std::isspace(static_cast<unsigned char>(text[limit - 1]))) --limit;
    const std::string_view body = text.substr(0, limit);
    long count = 0;
    for (std::size_t at = body.find("normal"); at != std::string_view::npos; at = body.find("normal", at + 6)) {
        const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(body[at - 1]));
        const bool ends = at + 6 == body.size() || std::isspace(static_cast<unsigned char>(body[at + 6]));
        if (starts && ends) ++count;
    }
    return count;
}

}  // namespace

ReadResult<StlSolid> parse_ascii_stl(std::string_view text, const std::string& name) {
    StlSolid solid;
    long count = 0;
    if (auto error = scan_ascii_stl(text, name, count, [&](const StlFacet& f) { solid.facets.push_back(f); }))
        return *error;
    return solid;
}

namespace {

// Hands the text of a file to `use` without copying it where the file can be mapped.
template <typename Use>
auto with_file_text(const std::string& path, Use&& use) -> decltype(use(std::string_view())) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        struct stat status;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            const std::size_t size = static_cast<std::size_t>(status.st_size);
            void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
            if (mapped != MAP_FAILED) {
                madvise(mapped, size, MADV_SEQUENTIAL);
                auto result = use(std::string_view(static_cast<const char*>(mapped), size));
                munmap(mapped, size);
                return result;
            }
        } else {
            ::close(fd);
        }
    }
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, "cannot be opened"};
    return use(std::string_view(text));
}

// The geometry file's text, produced facet by facet and handed to `sink` in pieces
// of about a megabyte, so a large geometry never sits in memory twice.
template <typename Sink>
class GeometryText {
public:
    explicit GeometryText(Sink& sink) : sink_(sink) { out_.reserve(chunk + 512); }

    void header(long facets) {
        out_ += "3 ";
        append_integer(out_, 4 * facets);
        out_ += ' ';
        append_integer(out_, facets);
        out_ += ' ';
        append_integer(out_, 12 * facets);
        out_ += " 1 0 0 0 0\n";
    }

    void facet(const StlFacet& facet) {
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
        flush(false);
    }

    void finish(long facets) {
        for (long i = 1; i <= facets; ++i) {
            append_integer(out_, i);
            out_ += " 17\n";
            for (long k = 3; k >= 0; --k) {
                append_integer(out_, 4 * i - k);
                out_ += k ? ' ' : '\n';
            }
            flush(false);
        }
        out_ += "1 ";
        append_integer(out_, facets);
        out_ += " 206000 0.3 4 0\n";
        flush(true);
    }

private:
    static constexpr std::size_t chunk = 1 << 20;

    void node_line(const float* p) {
        append_integer(out_, ++node_);
        out_ += " 3 ";
        append_fixed(out_, p[0]);
        out_ += ' ';
        append_fixed(out_, p[1]);
        out_ += ' ';
        append_fixed(out_, p[2]);
        out_ += '\n';
    }
    void flush(bool always) {
        if (always || out_.size() >= chunk) {
            sink_(out_);
            out_.clear();
        }
    }

    Sink& sink_;
    std::string out_;
    long node_ = 0;
};

}  // namespace

ReadResult<StlSolid> read_ascii_stl(const std::string& path) {
    return with_file_text(path, [&](std::string_view text) { return parse_ascii_stl(text, path); });
}

std::string stl_geometry_text(const StlSolid& solid) {
    std::string text;
    auto sink = [&](const std::string& piece) { text += piece; };
    GeometryText<decltype(sink)> geometry(sink);
    const long f = static_cast<long>(solid.facets.size());
    geometry.header(f);
    for (const StlFacet& facet : solid.facets) geometry.facet(facet);
    geometry.finish(f);
    return text;
}

bool write_stl_geometry_file(const std::string& path, const StlSolid& solid) {
    AtomicFileWriter file(path);
    if (!file.is_open()) return false;
    auto sink = [&](const std::string& piece) { file.write(piece); };
    GeometryText<decltype(sink)> geometry(sink);
    const long f = static_cast<long>(solid.facets.size());
    geometry.header(f);
    for (const StlFacet& facet : solid.facets) geometry.facet(facet);
    geometry.finish(f);
    return file.commit();
}

ReadResult<long> convert_ascii_stl_text(std::string_view text, const std::string& name, const std::string& target) {
    AtomicFileWriter file;
    auto sink = [&](const std::string& piece) { file.write(piece); };
    GeometryText<decltype(sink)> geometry(sink);
    const long announced = count_normal_words(text);
    bool opened = false;
    long count = 0;
    const std::optional<FormatError> error = scan_ascii_stl(text, name, count, [&](const StlFacet& facet) {
        // The target is created only for a file that begins like an STL.
        if (!opened) {
            opened = true;
            file.open(target);
            geometry.header(announced);
        }
        geometry.facet(facet);
    });
    if (error) return *error;
    if (count != announced)
        return FormatError{name, 0, "the facets (" + std::to_string(count) + ") differ from the words \"normal\" (" +
                                        std::to_string(announced) + ")"};
    geometry.finish(count);
    if (!file.commit()) return FormatError{target, 0, "cannot be written"};
    return count;
}

ReadResult<long> convert_ascii_stl_file(const std::string& path, const std::string& target) {
    return with_file_text(path, [&](std::string_view text) { return convert_ascii_stl_text(text, path, target); });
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
