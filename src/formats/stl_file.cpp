#include "formats/stl_file.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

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
    Tokens(std::string_view text, const char* from) : begin_(text.data()), p_(from), end_(text.data() + text.size()) {}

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
    static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }  // as std::isspace in C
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

bool is_stl_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Where the facets of the first solid lie: from behind the leading "solid" to the
// start of the first word that contains "endsolid" (or the end of the text).
struct SolidBody {
    const char* from = nullptr;
    const char* limit = nullptr;
};

std::optional<FormatError> find_solid_body(std::string_view text, const std::string& name, SolidBody& body) {
    if (looks_like_binary_stl(text)) return FormatError{name, 0, "a binary STL; only ASCII STL is read"};
    Tokens tokens(text);
    std::string_view token;
    if (!tokens.next(token) || token != "solid")
        return FormatError{name, tokens.line(), "no ASCII STL: the file does not begin with \"solid\""};
    body.from = tokens.position();
    const std::size_t offset = static_cast<std::size_t>(body.from - text.data());
    std::size_t end = text.find("endsolid", offset);
    if (end == std::string_view::npos) {
        end = text.size();
    } else {
        while (end > offset && !is_stl_space(text[end - 1])) --end;
    }
    body.limit = text.data() + end;
    return std::nullopt;
}

// Reads the facets whose "normal" word starts in [from, to) in file order and hands
// each complete one to `on_facet`; numbers are read on past `to` as the whole file
// would be read, so a piece of the body reports what the whole scan would report.
// The error that stops the reading, if any; `count` gets the facets.
template <typename OnFacet>
std::optional<FormatError> scan_facets(std::string_view text, const std::string& name, const char* from,
                                       const char* to, long& count, OnFacet&& on_facet) {
    count = 0;
    Tokens tokens(text, from);
    std::string_view token;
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
    while (tokens.next(token) && token.data() < to) {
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
    return close_facet();
}

bool is_normal_word(std::string_view text, std::size_t at) {
    return text.compare(at, 6, "normal") == 0 && (at == 0 || is_stl_space(text[at - 1])) &&
           (at + 6 == text.size() || is_stl_space(text[at + 6]));
}

// The whole words "normal" that start in [from, to): the facets a scan of that piece
// accepts when it meets no error.
long count_normal_words(std::string_view text, const char* from, const char* to) {
    long count = 0;
    const std::size_t end = static_cast<std::size_t>(to - text.data());
    for (std::size_t at = text.find("normal", static_cast<std::size_t>(from - text.data())); at < end;
         at = text.find("normal", at + 1))
        if (is_normal_word(text, at)) ++count;
    return count;
}

// The start of the first whole word "normal" at or after `from` and before `to`, or `to`.
const char* next_normal_word(std::string_view text, const char* from, const char* to) {
    const std::size_t end = static_cast<std::size_t>(to - text.data());
    for (std::size_t at = text.find("normal", static_cast<std::size_t>(from - text.data())); at < end;
         at = text.find("normal", at + 1))
        if (is_normal_word(text, at)) return text.data() + at;
    return to;
}

}  // namespace

ReadResult<StlSolid> parse_ascii_stl(std::string_view text, const std::string& name) {
    SolidBody body;
    if (auto error = find_solid_body(text, name, body)) return *error;
    StlSolid solid;
    long count = 0;
    if (auto error = scan_facets(text, name, body.from, body.limit, count,
                                 [&](const StlFacet& f) { solid.facets.push_back(f); }))
        return *error;
    if (count == 0) return FormatError{name, Tokens(text).line_at(body.limit), "the STL holds no facet"};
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
    explicit GeometryText(Sink& sink, long first_node = 0) : sink_(sink), node_(first_node) { out_.reserve(chunk + 512); }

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
public:
    void flush_all() { flush(true); }

private:
    void flush(bool always) {
        if (always || out_.size() >= chunk) {
            sink_(out_);
            out_.clear();
        }
    }

    Sink& sink_;
    std::string out_;
    long node_;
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

ReadResult<long> convert_ascii_stl_text(std::string_view text, const std::string& name, const std::string& target,
                                        int pieces) {
    SolidBody body;
    if (auto error = find_solid_body(text, name, body)) return *error;
    if (pieces < 1) {
        // Large geometries are converted in pieces side by side; each piece begins at
        // a facet's "normal", so it reads exactly what the whole scan reads there.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        pieces = text.size() < (8u << 20) ? 1 : static_cast<int>(std::min(4u, cores));
    }
    std::vector<const char*> bounds(static_cast<std::size_t>(pieces) + 1, body.limit);
    bounds[0] = body.from;
    for (int k = 1; k < pieces; ++k) {
        const char* nominal = body.from + (body.limit - body.from) * k / pieces;
        bounds[k] = next_normal_word(text, std::max(nominal, bounds[k - 1]), body.limit);
    }
    std::vector<long> announced(static_cast<std::size_t>(pieces), 0), scanned(announced);
    std::vector<std::string> texts(static_cast<std::size_t>(pieces));
    std::vector<std::optional<FormatError>> errors(static_cast<std::size_t>(pieces));
    auto in_parallel = [pieces](const std::function<void(std::size_t)>& work) {
        std::vector<std::thread> threads;
        for (std::size_t k = 1; k < static_cast<std::size_t>(pieces); ++k) threads.emplace_back(work, k);
        work(0);
        for (std::thread& t : threads) t.join();
    };
    in_parallel([&](std::size_t k) { announced[k] = count_normal_words(text, bounds[k], bounds[k + 1]); });
    std::vector<long> first(static_cast<std::size_t>(pieces), 0);
    for (std::size_t k = 1; k < first.size(); ++k) first[k] = first[k - 1] + announced[k - 1];
    const long total = first.back() + announced.back();
    in_parallel([&](std::size_t k) {
        auto sink = [&](const std::string& piece) { texts[k] += piece; };
        GeometryText<decltype(sink)> geometry(sink, 4 * first[k]);
        errors[k] = scan_facets(text, name, bounds[k], bounds[k + 1], scanned[k],
                                [&](const StlFacet& facet) { geometry.facet(facet); });
        geometry.flush_all();
    });
    // The first piece with an error holds the error the whole scan meets first.
    for (std::size_t k = 0; k < errors.size(); ++k) {
        if (errors[k]) return *errors[k];
        if (scanned[k] != announced[k])
            return FormatError{name, 0, "the facets (" + std::to_string(scanned[k]) + ") differ from the words \"normal\" (" +
                                            std::to_string(announced[k]) + ")"};
    }
    if (total == 0) return FormatError{name, Tokens(text).line_at(body.limit), "the STL holds no facet"};
    AtomicFileWriter file(target);
    auto sink = [&](const std::string& piece) { file.write(piece); };
    GeometryText<decltype(sink)> geometry(sink);
    geometry.header(total);
    geometry.flush_all();
    for (std::string& piece : texts) {
        file.write(piece);
        std::string().swap(piece);
    }
    geometry.finish(total);
    if (!file.commit()) return FormatError{target, 0, "cannot be written"};
    return total;
}

ReadResult<long> convert_ascii_stl_file(const std::string& path, const std::string& target) {
    return with_file_text(path, [&](std::string_view text) { return convert_ascii_stl_text(text, path, target, 0); });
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
