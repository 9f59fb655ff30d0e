#include "formats/stl_file.h"

#include "formats/numbers.h"

#include "platform/input_file.h"

#include "platform/atomic_file.h"
#include "platform/ordered_work.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As std::isspace in C: blank, tab, line feed, vertical tab, form feed, return.
inline bool is_blank(char c) {
    const unsigned u = static_cast<unsigned char>(c);
    return u <= ' ' && ((0x100003E00ull >> u) & 1u) != 0;
}

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

inline bool little_endian() {
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

bool parse_float(std::string_view token, float& value);
bool quick_float(const char*& p, const char* end, float& value);

// Whitespace-separated words of a text from a place in it on. Where a refusal
// stands is told by the place; its line is counted only then.
class Tokens {
public:
    Tokens(std::string_view text, const char* from) : p_(from), end_(text.data() + text.size()) {}

    // The next word read as a number: 0 at the end of the text, 1 with `value`, 2
    // for a word that is no finite number (then in `token`).
    int next_number(float& value, std::string_view& token) {
        skip_blanks();
        if (p_ == end_) return 0;
        const char* start = p_;
        if (quick_float(p_, end_, value)) return 1;
        p_ = start;
        skip_word();
        token = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return parse_float(token, value) ? 1 : 2;
    }

    // The next word as the facet scan tells words apart; `none` at the end of the
    // text or for a word that starts at or behind `limit`.
    enum Word { none, normal, vertex, other };
    Word next_word(const char* limit) {
        skip_blanks();
        if (p_ == end_) return none;
        const char* start = p_;
        Word word = other;
        if (end_ - p_ >= 6 && (end_ - p_ == 6 || is_blank(p_[6]))) {
            if (std::memcmp(p_, "normal", 6) == 0)
                word = normal;
            else if (std::memcmp(p_, "vertex", 6) == 0)
                word = vertex;
        }
        if (word != other) {
            p_ += 6;
        } else {
            skip_word();
        }
        return start < limit ? word : none;
    }

    // Behind the last word read (or the end of the text after the last).
    const char* position() const { return p_; }

private:
#if defined(__SSE2__)
    // Bit k set where byte k of the 16 at `p` is a blank.
    static unsigned blank_bits(const char* p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i from_tab = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(from_tab, _mm_set1_epi8(4)), from_tab);  // tab to return
        const __m128i space = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, space)));
    }
#endif
    // Runs of blanks and of other bytes are mostly short and of every length: they
    // are measured 16 bytes at a time, which spares a mispredicted branch at the
    // end of each.
    void skip_blanks() {
#if defined(__SSE2__)
        while (end_ - p_ >= 16) {
            const unsigned others = ~blank_bits(p_) & 0xFFFFu;
            if (others != 0) {
                p_ += __builtin_ctz(others);
                return;
            }
            p_ += 16;
        }
#endif
        while (p_ < end_ && is_blank(*p_)) ++p_;
    }
    void skip_word() {
#if defined(__SSE2__)
        while (end_ - p_ >= 16) {
            const unsigned blanks = blank_bits(p_);
            if (blanks != 0) {
                p_ += __builtin_ctz(blanks);
                return;
            }
            p_ += 16;
        }
#endif
        while (p_ < end_ && !is_blank(*p_)) ++p_;
    }

    const char* p_;
    const char* end_;
};

// The powers of ten that single precision holds exactly.
constexpr float exact_powers_of_ten[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

bool parse_float_slowly(const char* begin, const char* end, float& value) {
    const auto result = std::from_chars(begin, end, value);
    // inf and nan would reach the geometry file and the meshers as coordinates.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// printf's "%e" form d.dddddde+dd (at `q`, behind its sign), in which most STL
// files come: its seven digits are checked and read side by side, and its value
// is had as quick_float has it. False for any other form.
inline bool quick_printf_e(const char* q, const char* end, bool negative, float& value) {
    if (!(end - q >= 12 && q[1] == '.' && (q[8] == 'e' || q[8] == 'E') && (q[9] == '+' || q[9] == '-') &&
          is_digit(q[10]) && is_digit(q[11]) && (end - q == 12 || is_blank(q[12]))))
        return false;
    std::uint64_t bytes;
    std::memcpy(&bytes, q, 8);
    if (!little_endian()) bytes = __builtin_bswap64(bytes);
    // Byte k the value of character k less '0'; the point (byte 1) dropped by
    // moving the first digit into its place, so that byte 0, the most
    // significant, is 0.
    std::uint64_t v = bytes ^ 0x3030303030303030ull;
    v = (v & ~0xFFFFull) | ((v & 0xFFu) << 8);
    // Every byte a digit: without carries between bytes, none has 10 or more.
    if ((((v & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | v) & 0x8080808080808080ull) return false;
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * 0x000F424000000064ull) +
         (((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
        32;
    const int e = (q[10] - '0') * 10 + (q[11] - '0');
    const int exponent = -6 + (q[9] == '-' ? -e : e);
    if (exponent < -10 || exponent > 10) return false;
    const float f = static_cast<float>(static_cast<std::uint32_t>(v));
    const float magnitude = exponent < 0 ? f / exact_powers_of_ten[-exponent] : f * exact_powers_of_ten[exponent];
    value = negative ? -magnitude : magnitude;
    return true;
}

// A number as std::from_chars reads it (behind one optional "+"). Plain decimals
// whose digits, without trailing zeros, make at most 2^24 and whose power of ten
// lies within 10^+-10 are both exact in single precision: one correctly rounded
// multiplication or division gives from_chars's value. quick_float reads such a
// word that ends at `end` or a blank and moves `p` behind it; it leaves any other
// word to parse_float, which hands what it cannot read so to from_chars itself.
bool quick_float(const char*& p, const char* end, float& value) {
    const char* q = p;
    if (q != end && *q == '+') ++q;
    bool negative = false;
    if (q != end && *q == '-') {
        negative = true;
        ++q;
    }
    if (quick_printf_e(q, end, negative, value)) {
        p = q + 12;
        return true;
    }
    std::uint64_t digits = 0;
    const char* const first = q;
    for (; q != end && is_digit(*q); ++q) digits = digits * 10 + static_cast<unsigned>(*q - '0');
    std::ptrdiff_t count = q - first;
    int exponent = 0;
    if (q != end && *q == '.') {
        const char* const fraction = ++q;
        for (; q != end && is_digit(*q); ++q) digits = digits * 10 + static_cast<unsigned>(*q - '0');
        exponent = -static_cast<int>(q - fraction);
        count += q - fraction;
    }
    // At most 19 digits, so that `digits` cannot have overflowed.
    if (count == 0 || count > 19) return false;
    if (q != end && (*q == 'e' || *q == 'E')) {
        ++q;
        bool negative_exponent = false;
        if (q != end && (*q == '+' || *q == '-')) negative_exponent = *q++ == '-';
        const char* const e_first = q;
        int e = 0;
        for (; q != end && is_digit(*q) && q - e_first < 5; ++q) e = e * 10 + (*q - '0');
        if (q == e_first || q - e_first > 4) return false;
        exponent += negative_exponent ? -e : e;
    }
    if (q != end && !is_blank(*q)) return false;
    if (digits == 0) {
        if (exponent < -10 || exponent > 10) return false;
        value = negative ? -0.0f : 0.0f;
    } else {
        if (digits > (1u << 24)) {
            while (exponent < 0 && digits % 10 == 0) {
                digits /= 10;
                ++exponent;
            }
            if (digits > (1u << 24)) return false;
        }
        if (exponent < -10 || exponent > 10) return false;
        const float v = static_cast<float>(digits);
        const float magnitude = exponent < 0 ? v / exact_powers_of_ten[-exponent] : v * exact_powers_of_ten[exponent];
        value = negative ? -magnitude : magnitude;
    }
    p = q;
    return true;
}

bool parse_float(std::string_view token, float& value) {
    const char* p = token.data();
    const char* const end = p + token.size();
    if (quick_float(p, end, value) && p == end) return true;
    p = token.data();
    if (p != end && *p == '+') ++p;
    return parse_float_slowly(p, end, value);
}

// The most a node line takes: a number, " 3", and three floats (at most 15
// characters each, 50 allowed) with their blanks and the line break.
constexpr std::size_t node_line_room = 24 + 3 + 3 * 50 + 1;
constexpr std::size_t facet_room = 4 * node_line_room;

char* put_integer(char* p, long value) { return std::to_chars(p, p + 24, value).ptr; }

// A single-precision value in its shortest form that reads back to the same float:
// "0.000353553", "1e-07", "-25.5". Six fixed decimals lost the digits of a part
// modelled in metres.
//
// Most coordinates of an STL are the nearest floats of decimals of at most six
// significant digits ("1.250000e+01"), and no two such decimals have the same
// nearest float: the digits of that decimal, without trailing zeros, are then the
// shortest form, and only where std::to_chars puts the point is left to choose. Such
// values are written from those digits; every other value by std::to_chars.
// 10^-11 to 10^11 (those below 1 rounded): they only guess the digits, which the
// reading's own rounding then confirms.
constexpr double double_powers_of_ten[] = {1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                           1e1,   1e2,   1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11};

// The decimal digits * 10^exponent of at most six digits, no trailing zero, whose
// nearest float is `magnitude` (positive); false for a value that has none (or
// lies outside 1e-5 to 1e16, where the test needs powers of ten beyond 10^10).
bool short_decimal(float magnitude, std::uint32_t& digits, int& exponent) {
    if (!(magnitude >= 1e-5f && magnitude < 1e16f)) return false;
    // The decimal exponent of the leading digit: from the binary one (1233 / 4096 is
    // log10(2) closely enough for these exponents), then corrected.
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary = static_cast<int>((bits >> 23) & 0xFF) - 127;
    int lead = (binary * 1233 + 4096 * 64) / 4096 - 64;
    const double m = magnitude;
    if (lead + 1 <= 11 && m >= double_powers_of_ten[lead + 12]) ++lead;
    int shift = 5 - lead;  // six digits before the point
    if (shift > 10 || shift < -10) return false;
    std::uint64_t d = static_cast<std::uint64_t>(m * double_powers_of_ten[shift + 11] + 0.5);
    if (d >= 1000000) {
        d = (d + 5) / 10;
        --shift;
        if (shift < -10) return false;
    }
    if (d < 100000 || d > 999999) return false;
    // Both operands are exact floats: the operation rounds as the reading does.
    const float back = shift >= 0 ? static_cast<float>(d) / exact_powers_of_ten[shift]
                                  : static_cast<float>(d) * exact_powers_of_ten[-shift];
    if (back != magnitude) return false;
    exponent = -shift;
    while (d % 10 == 0) {
        d /= 10;
        ++exponent;
    }
    digits = static_cast<std::uint32_t>(d);
    return true;
}

char* put_float(char* p, float value) {
    std::uint32_t digits;
    int exponent;
    // Whole numbers from 2^24 on are written in fixed form with their exact digits
    // ("67108896", not "67108900"): those are left to std::to_chars.
    const float magnitude = std::fabs(value);
    if (short_decimal(magnitude, digits, exponent) && (exponent <= 0 || magnitude < 16777216.0f))
        return number_text::put_decimal(p, std::signbit(value), digits, exponent);
    return std::to_chars(p, p + 48, value).ptr;
}

// A positive number written again and again, one more each time, without dividing.
class Counter {
public:
    explicit Counter(long value) { set(value); }
    // The number's digits; needs 24 bytes of room whatever their count.
    char* put(char* p) const {
        std::memcpy(p, digits_, sizeof digits_);
        return p + length_;
    }
    void increment() {
        for (int k = length_ - 1; k >= 0; --k) {
            if (digits_[k] != '9') {
                ++digits_[k];
                ++value_;
                return;
            }
            digits_[k] = '0';
        }
        set(value_ + 1);
    }

private:
    void set(long value) {
        value_ = value;
        length_ = static_cast<int>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_);
    }
    char digits_[24] = {};
    int length_ = 0;
    long value_ = 0;
};

// The node line "<number> 3 x y z" of the counter's number, which it then counts on.
char* put_node_line(char* p, Counter& node, const float* xyz) {
    p = node.put(p);
    node.increment();
    std::memcpy(p, " 3 ", 3);
    p = put_float(p + 3, xyz[0]);
    *p++ = ' ';
    p = put_float(p, xyz[1]);
    *p++ = ' ';
    p = put_float(p, xyz[2]);
    *p++ = '\n';
    return p;
}

// The four node lines of a facet, numbered on from `node`: its apex below the
// centroid, then its corners, the first two exchanged where they do not run
// counter-clockwise about the stored normal. At most facet_room bytes.
char* put_facet_nodes(char* p, Counter& node, const StlFacet& facet) {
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
    // The apex goes inside by half the facet's shortest edge, against the stored
    // normal, or against the corners' turn where the file stores no normal: a
    // fixed depth would turn the facets of a small part into needles and those of
    // a large one into slivers.
    double edge = 0;
    for (int k = 0; k < 3; ++k) {
        const float* u = facet.vertex[k];
        const float* v = facet.vertex[(k + 1) % 3];
        const double d = std::sqrt(double(u[0] - v[0]) * (u[0] - v[0]) + double(u[1] - v[1]) * (u[1] - v[1]) +
                                   double(u[2] - v[2]) * (u[2] - v[2]));
        edge = k == 0 ? d : std::min(edge, d);
    }
    double n[3] = {facet.normal[0], facet.normal[1], facet.normal[2]};
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length == 0) {
        // With no normal the first two corners were exchanged: they now run
        // counter-clockwise about c.
        for (int k = 0; k < 3; ++k) n[k] = c[k];
        length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    const double depth = length > 0 ? 0.5 * edge / length : 0.0;
    float apex[3];
    for (int k = 0; k < 3; ++k) {
        const float centroid = (p1[k] + p2[k] + p3[k]) / 3.0f;
        apex[k] = static_cast<float>(centroid - depth * n[k]);
    }
    p = put_node_line(p, node, apex);
    p = put_node_line(p, node, p1);
    p = put_node_line(p, node, p2);
    return put_node_line(p, node, p3);
}

// The element lines "i 17" and "4i-3 4i-2 4i-1 4i" of the facets [first, last].
constexpr std::size_t element_room = 5 * 24 + 8;
char* put_elements(char* p, long first, long last) {
    Counter element(first), node(4 * first - 3);
    for (long i = first; i <= last; ++i) {
        p = element.put(p);
        element.increment();
        std::memcpy(p, " 17\n", 4);
        p += 4;
        for (int k = 0; k < 4; ++k) {
            p = node.put(p);
            node.increment();
            *p++ = k < 3 ? ' ' : '\n';
        }
    }
    return p;
}

char* put_header(char* p, long facets) {
    std::memcpy(p, "3 ", 2);
    p = put_integer(p + 2, 4 * facets);
    *p++ = ' ';
    p = put_integer(p, facets);
    *p++ = ' ';
    p = put_integer(p, 12 * facets);
    std::memcpy(p, " 1 0 0 0 0\n", 11);
    return p + 11;
}

char* put_material_line(char* p, long facets) {
    std::memcpy(p, "1 ", 2);
    p = put_integer(p + 2, facets);
    std::memcpy(p, " 206000 0.3 4 0\n", 16);
    return p + 16;
}

void append_general(std::string& out, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

// Text that grows at its end through a cursor; room is asked for before writing.
// Its bytes are not cleared when it grows, and only those written are moved.
class TextBuffer {
public:
    char* room(std::size_t bytes) {
        if (used_ + bytes > capacity_) {
            const std::size_t capacity = std::max(2 * capacity_, used_ + bytes + 4096);
            std::unique_ptr<char[]> bigger(new char[capacity]);
            if (used_ > 0) std::memcpy(bigger.get(), bytes_.get(), used_);
            bytes_ = std::move(bigger);
            capacity_ = capacity;
        }
        return bytes_.get() + used_;
    }
    void advance_to(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }
    std::string_view text() const { return std::string_view(bytes_.get(), used_); }
    std::size_t size() const { return used_; }
    void clear() { used_ = 0; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// The binary test on the first 512 bytes of a file of `size` bytes.
bool binary_stl(std::string_view head, std::size_t size) {
    // An empty text may come without any storage behind it: memchr must not see its null pointer.
    if (head.empty()) return false;
    if (std::memchr(head.data(), '\0', std::min<std::size_t>(head.size(), 512)) != nullptr) return true;
    if (size < 84 || head.size() < 84) return false;
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = count * 256 + static_cast<unsigned char>(head[80 + i]);
    return size == 84 + 50ull * count;
}

}  // namespace

bool looks_like_binary_stl(std::string_view text) { return binary_stl(text, text.size()); }

namespace {

// The bytes of an STL by their offset: a text in memory, or a file read piece by
// piece into buffers that are used again, which costs less than mapping it.
class StlSource {
public:
    virtual ~StlSource() = default;
    std::size_t size() const { return size_; }
    // The bytes [offset, offset + length), cut at the end; `buffer` holds them where
    // they must be copied. False when the file cannot be read.
    virtual bool view(std::size_t offset, std::size_t length, std::vector<char>& buffer,
                      std::string_view& out) const = 0;

    // The line (from 1) of the byte at `offset`; 0 when the file cannot be read.
    long line_of(std::size_t offset) const {
        long line = 1;
        std::vector<char> buffer;
        for (std::size_t at = 0; at < offset;) {
            std::string_view piece;
            if (!view(at, std::min<std::size_t>(offset - at, 1 << 20), buffer, piece) || piece.empty()) return 0;
            line += static_cast<long>(std::count(piece.begin(), piece.end(), '\n'));
            at += piece.size();
        }
        return line;
    }

protected:
    std::size_t size_ = 0;
};

class TextSource : public StlSource {
public:
    explicit TextSource(std::string_view text) : text_(text) { size_ = text.size(); }
    bool view(std::size_t offset, std::size_t length, std::vector<char>&, std::string_view& out) const override {
        out = offset < size_ ? text_.substr(offset, length) : std::string_view();
        return true;
    }

private:
    std::string_view text_;
};

class FileSource : public StlSource {
public:
    FileSource(int fd, std::size_t size) : fd_(fd) { size_ = size; }
    bool view(std::size_t offset, std::size_t length, std::vector<char>& buffer, std::string_view& out) const override {
        length = offset < size_ ? std::min(length, size_ - offset) : 0;
        if (buffer.size() < length) buffer.resize(length);
        std::size_t got = 0;
        while (got < length) {
            const ssize_t n = ::pread(fd_, buffer.data() + got, length - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        out = std::string_view(buffer.data(), length);
        return true;
    }

private:
    int fd_;
};

// A refusal of the facet scan, at a place of the text it was given.
struct Fault {
    const char* at;
    std::string message;
};

// Reads the facets whose "normal" word starts in [from, to) of `text` in file
// order and hands each complete one to `on_facet`; numbers are read on past `to` as
// the whole file would be read, so a piece of the body reports what the whole scan
// would report. The fault that stops the reading, if any; `count` gets the
// facets, `reached` the furthest place read (the end of `text` where the scan
// needed all of it).
template <typename OnFacet>
std::optional<Fault> scan_facets(std::string_view text, const char* from, const char* to, long& count,
                                 const char*& reached, OnFacet&& on_facet) {
    count = 0;
    Tokens tokens(text, from);
    StlFacet facet;
    int vertices = -1;  // corners of the open facet; -1 while none is open
    const char* facet_start = nullptr;
    auto read_three = [&](float* values, const char* what) -> std::optional<Fault> {
        for (int k = 0; k < 3; ++k) {
            std::string_view token;
            const int got = tokens.next_number(values[k], token);
            if (got == 0) return Fault{tokens.position(), std::string("the file ends inside a ") + what};
            if (got == 2)
                return Fault{tokens.position(),
                             "\"" + std::string(token.substr(0, 40)) + "\" is no finite number of a " + what};
        }
        return std::nullopt;
    };
    // A facet ends where the next begins or the solid ends; only then is it whole.
    auto close_facet = [&]() -> std::optional<Fault> {
        if (vertices == -1) return std::nullopt;
        if (vertices != 3)
            return Fault{facet_start, "the facet has " + std::to_string(vertices) + " vertices instead of three"};
        ++count;
        on_facet(facet);
        vertices = -1;
        return std::nullopt;
    };
    auto scan = [&]() -> std::optional<Fault> {
        for (Tokens::Word word; (word = tokens.next_word(to)) != Tokens::none;) {
            if (word == Tokens::normal) {
                if (auto fault = close_facet()) return fault;
                vertices = 0;
                facet_start = tokens.position();
                if (auto fault = read_three(facet.normal, "facet normal")) return fault;
            } else if (word == Tokens::vertex) {
                if (vertices == -1) return Fault{tokens.position(), "a vertex outside a facet"};
                if (vertices == 3) {
                    vertices = 4;
                    return close_facet();
                }
                if (auto fault = read_three(facet.vertex[vertices], "vertex")) return fault;
                ++vertices;
            }
        }
        return close_facet();
    };
    std::optional<Fault> fault = scan();
    reached = tokens.position();
    return fault;
}

// What one sweep over a piece of the file finds: the whole words "normal" that
// start there, and the first of them (an offset in the file; npos: none).
struct Sweep {
    long normals = 0;
    std::size_t first_normal = std::string_view::npos;
};

// Sweeps the starts [from, to) of `text`, which holds the file's bytes from `base`
// on up to its end or at least 8 bytes behind `to`, and the byte before `from`.
// The letters are tested 16 bytes at a time where the machine can: an "n" with an
// "l" five bytes on; only those places are looked at closely.
Sweep sweep(std::string_view text, std::size_t base, std::size_t file_size, std::size_t from, std::size_t to) {
    Sweep found;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const bool text_ends_file = base + text.size() == file_size;
    // Whether the start at `at` makes a word "normal".
    auto look_at = [&](const char* at) {
        const std::size_t offset = static_cast<std::size_t>(at - begin);
        const bool starts = base + offset == 0 || is_blank(at[-1]);
        const bool ends =
            (offset + 6 == text.size() && text_ends_file) || (offset + 6 < text.size() && is_blank(at[6]));
        if (starts && ends && end - at >= 6 && std::memcmp(at, "normal", 6) == 0) {
            if (found.normals++ == 0) found.first_normal = base + offset;
        }
    };
    const char* p = begin + (from - base);
    const char* const stop = begin + (to - base);
#if defined(__SSE2__)
    const __m128i n = _mm_set1_epi8('n'), l = _mm_set1_epi8('l');
    while (p < stop && end - p >= 16 + 5) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i v5 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 5));
        const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(v0, n), _mm_cmpeq_epi8(v5, l));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (stop - p < 16) mask &= (1u << (stop - p)) - 1;
        while (mask != 0) {
            look_at(p + __builtin_ctz(mask));
            mask &= mask - 1;
        }
        p += 16;
    }
#endif
    for (; p < stop; ++p) {
        if (*p == 'n' && end - p > 5 && p[5] == 'l') look_at(p);
    }
    return found;
}

// Where the facets lie: from behind the leading "solid" to the end of the file.
// The words that end one solid and begin the next, and the solids' names, are
// passed over as the scan passes over "facet" or "loop".
struct SolidBody {
    std::size_t from = 0;
    std::size_t limit = 0;
};

// The binary and "solid" checks, which set body.from; body.limit is left to the caller.
std::optional<FormatError> find_solid_start(const StlSource& source, const std::string& name, SolidBody& body) {
    std::vector<char> buffer;
    std::string_view piece;
    const FormatError unreadable{name, 0, "cannot be opened"};
    if (!source.view(0, 512, buffer, piece)) return unreadable;
    if (binary_stl(piece, source.size())) return FormatError{name, 0, "a binary STL; only ASCII STL is read"};
    // The first word, read window by window past any blanks before it.
    std::size_t at = 0;
    for (;;) {
        if (!source.view(at, 1 << 16, buffer, piece)) return unreadable;
        const auto word = std::find_if(piece.begin(), piece.end(), [](char c) { return !is_blank(c); });
        at += static_cast<std::size_t>(word - piece.begin());
        if (word != piece.end() || piece.empty()) break;
    }
    if (at < source.size()) {
        if (!source.view(at, 6, buffer, piece)) return unreadable;
        if (piece.substr(0, 5) == "solid" && (piece.size() == 5 || is_blank(piece[5]))) {
            body.from = at + 5;
            return std::nullopt;
        }
    }
    return FormatError{name, source.line_of(at), "no ASCII STL: the file does not begin with \"solid\""};
}

// The line of the file's last word: where a file without facets ends.
long last_word_line(const StlSource& source) {
    std::vector<char> buffer;
    std::string_view piece;
    std::size_t end = source.size();
    while (end > 0) {
        const std::size_t back = std::min<std::size_t>(end, 4096);
        if (!source.view(end - back, back, buffer, piece) || piece.size() != back) break;
        std::size_t k = back;
        while (k > 0 && is_blank(piece[k - 1])) --k;
        end -= back - k;
        if (k > 0) return source.line_of(end - 1);
    }
    return source.line_of(end);
}

// Runs work(0) .. work(count - 1) on `threads` threads (this one among them); each
// thread brings its own buffer.
void for_each_index(std::size_t count, int threads, const std::function<void(std::size_t, std::vector<char>&)>& work) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        std::vector<char> buffer;
        for (std::size_t k; (k = next.fetch_add(1)) < count;) work(k, buffer);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads && static_cast<std::size_t>(t) < count; ++t) helpers.emplace_back(run);
    run();
    for (std::thread& t : helpers) t.join();
}

// The geometry file of held facets, handed to `sink` in pieces of about a megabyte.
template <typename Sink>
void geometry_text(const StlSolid& solid, Sink&& sink) {
    constexpr std::size_t chunk = 1 << 20;
    TextBuffer out;
    const long facets = static_cast<long>(solid.facets.size());
    out.advance_to(put_header(out.room(128), facets));
    Counter node(1);
    for (const StlFacet& facet : solid.facets) {
        out.advance_to(put_facet_nodes(out.room(facet_room), node, facet));
        if (out.size() >= chunk) {
            sink(out.text());
            out.clear();
        }
    }
    for (long i = 1; i <= facets; i += 4096) {
        const long last = std::min(facets, i + 4095);
        out.advance_to(put_elements(out.room(static_cast<std::size_t>(last - i + 1) * element_room), i, last));
        if (out.size() >= chunk) {
            sink(out.text());
            out.clear();
        }
    }
    out.advance_to(put_material_line(out.room(64), facets));
    sink(out.text());
}

// A slot of the conversion's work: the text made, and a buffer for the input it
// was made from.
struct Slot {
    TextBuffer text;
    std::vector<char> input;
};

// Element lines are written in runs of this many elements, a task each.
constexpr long elements_per_task = 4096;

// What the conversion of one source carries from step to step: the body cut into
// blocks that each begin at a facet's "normal", the facets before each block, and
// the error that stopped the writing of a block.
struct StlConversion {
    StlConversion(const StlSource& input, const std::string& input_name)
        : source(input), name(input_name), unreadable{input_name, 0, "cannot be opened"} {}
    const StlSource& source;
    const std::string& name;
    FormatError unreadable;
    int pieces = 1;
    SolidBody body;
    std::vector<Sweep> swept;         // what the sweep found in piece k, where block k lies
    std::vector<std::size_t> bounds;  // block k runs from bounds[k] to bounds[k + 1]
    std::vector<long> first;          // facets before each block
    long total = 0;
    std::vector<std::optional<FormatError>> errors;
};

// The body in pieces of about 128 kB (at least one per thread). The facets of
// a piece are those whose "normal" starts in it: each block of the scan begins
// at a facet's "normal", so it reads exactly what the whole scan reads there.
// One sweep gives the facets of each piece and its first "normal"; false when the
// source cannot be read.
bool sweep_pieces(StlConversion& c) {
    constexpr std::size_t piece_bytes = 1 << 17;
    const std::size_t size = c.source.size();
    const std::size_t span = size - c.body.from;
    const std::size_t piece_count =
        std::max<std::size_t>(static_cast<std::size_t>(c.pieces), (span + piece_bytes - 1) / piece_bytes);
    const std::size_t piece_size = std::max<std::size_t>(1, (span + piece_count - 1) / piece_count);
    auto piece_from = [&](std::size_t k) { return std::min(size, c.body.from + k * piece_size); };
    c.swept.assign(piece_count, Sweep());
    std::atomic<bool> failed{false};
    for_each_index(piece_count, c.pieces, [&](std::size_t k, std::vector<char>& buffer) {
        const std::size_t from = piece_from(k), to = piece_from(k + 1);
        if (from >= to) return;
        const std::size_t base = from > 0 ? from - 1 : 0;
        std::string_view text;
        if (!c.source.view(base, to + 8 - base, buffer, text)) {
            failed = true;
            return;
        }
        c.swept[k] = sweep(text, base, size, from, to);
    });
    return !failed;
}

// Block k runs from the first "normal" of piece k (block 0 from the body's
// start) to the start of block k + 1; a piece without one gives an empty block.
void bound_blocks(StlConversion& c) {
    const std::size_t used = c.swept.size();
    c.body.limit = c.source.size();
    c.bounds.assign(used + 1, c.body.limit);
    for (std::size_t k = used; k-- > 1;)
        c.bounds[k] = std::min(c.body.limit, c.swept[k].normals > 0 ? c.swept[k].first_normal : c.bounds[k + 1]);
    c.bounds[0] = c.body.from;
    c.first.assign(used + 1, 0);
    for (std::size_t k = 0; k < used; ++k) c.first[k + 1] = c.first[k] + c.swept[k].normals;
    c.total = c.first[used];
}

// The element lines of run `run` (from 0), and the material-set line behind the last.
void make_element_run(const StlConversion& c, std::size_t run, std::size_t runs, TextBuffer& out) {
    const long from = static_cast<long>(run) * elements_per_task + 1;
    const long to = std::min(c.total, from + elements_per_task - 1);
    out.advance_to(put_elements(out.room(static_cast<std::size_t>(to - from + 1) * element_room), from, to));
    if (run + 1 == runs) out.advance_to(put_material_line(out.room(64), c.total));
}

// The node lines of the facets of block t; false, with the block's error kept, where
// the scan refuses it.
bool make_facet_block(StlConversion& c, std::size_t t, Slot& slot) {
    TextBuffer& out = slot.text;
    const std::size_t from = c.bounds[t], to = c.bounds[t + 1];
    // The block and some text behind it, for the numbers of its last facet and
    // the word that ends it; more where the scan needed all of it.
    std::optional<Fault> fault;
    std::string_view text;
    long scanned = 0;
    for (std::size_t behind = 1024;; behind *= 4) {
        if (!c.source.view(from, to - from + behind, slot.input, text)) {
            c.errors[t] = c.unreadable;
            return false;
        }
        out.clear();
        out.room(to - from + facet_room);
        Counter node(4 * c.first[t] + 1);
        const char* reached = nullptr;
        fault = scan_facets(text, text.data(), text.data() + (to - from), scanned, reached, [&](const StlFacet& facet) {
            out.advance_to(put_facet_nodes(out.room(facet_room), node, facet));
        });
        if (reached < text.data() + text.size() || from + text.size() == c.source.size()) break;
    }
    if (fault) {
        c.errors[t] = FormatError{c.name, c.source.line_of(from + static_cast<std::size_t>(fault->at - text.data())),
                                  std::move(fault->message)};
        return false;
    }
    if (scanned == c.swept[t].normals) return true;
    c.errors[t] = FormatError{c.name, 0,
                              "the facets (" + std::to_string(scanned) + ") differ from the words \"normal\" (" +
                                  std::to_string(c.swept[t].normals) + ")"};
    return false;
}

// The conversion of convert_ascii_stl_text over any source.
ReadResult<long> convert_ascii_stl(const StlSource& source, const std::string& name, const std::string& target,
                                   int pieces) {
    StlConversion c(source, name);
    if (auto error = find_solid_start(source, name, c.body)) return *error;
    if (pieces < 1) {
        // Large geometries are converted side by side.
        pieces = source.size() < (8u << 20) ? 1 : worker_threads(4);
    }
    c.pieces = pieces;
    if (!sweep_pieces(c)) return c.unreadable;
    bound_blocks(c);
    const std::size_t used = c.swept.size();

    // The header, the node lines block by block, the element lines in runs, the
    // material-set line; the first block that meets an error stops the writing.
    const std::size_t element_tasks =
        c.total > 0 ? static_cast<std::size_t>((c.total + elements_per_task - 1) / elements_per_task) : 0;
    c.errors.resize(used);
    AtomicFileWriter file;
    if (c.total > 0) {
        file.open(target);
        char line[128];
        file.write(line, static_cast<std::size_t>(put_header(line, c.total) - line));
    }
    std::vector<Slot> slots(pieces > 1 ? static_cast<std::size_t>(2 * pieces) : 1);
    const std::function<bool(std::size_t, std::size_t)> make = [&](std::size_t t, std::size_t slot_index) {
        Slot& slot = slots[slot_index];
        slot.text.clear();
        if (t < used) return make_facet_block(c, t, slot);
        make_element_run(c, t - used, element_tasks, slot.text);
        return true;
    };
    const std::function<void(std::size_t, std::size_t)> write = [&](std::size_t, std::size_t slot_index) {
        file.write(slots[slot_index].text.text());
    };
    const std::size_t written = run_in_order(used + element_tasks, pieces, slots.size(), make, write);
    // The writing stops at the first refused block, whose error the whole scan meets first.
    if (written < used) return *c.errors[written];
    if (c.total == 0) return FormatError{name, last_word_line(source), "the STL holds no facet"};
    if (!file.commit()) return FormatError{target, 0, "cannot be written"};
    return c.total;
}

}  // namespace

ReadResult<StlSolid> parse_ascii_stl(std::string_view text, const std::string& name) {
    const TextSource source(text);
    SolidBody body;
    if (auto error = find_solid_start(source, name, body)) return *error;
    body.limit = text.size();
    StlSolid solid;
    long count = 0;
    const char* reached = nullptr;
    if (auto fault = scan_facets(text, text.data() + body.from, text.data() + body.limit, count, reached,
                                 [&](const StlFacet& f) { solid.facets.push_back(f); }))
        return FormatError{name, source.line_of(static_cast<std::size_t>(fault->at - text.data())),
                           std::move(fault->message)};
    if (count == 0) return FormatError{name, last_word_line(source), "the STL holds no facet"};
    return solid;
}

ReadResult<StlSolid> read_ascii_stl(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, platform::unreadable_input_text(path)};
    return parse_ascii_stl(text, path);
}

namespace {

std::uint32_t little_endian_32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(p[i]);
    return v;
}

float little_endian_float(const char* p) {
    const std::uint32_t bits = little_endian_32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

ReadResult<StlSolid> parse_binary_stl(std::string_view bytes, const std::string& name) {
    if (bytes.size() < 84)
        return FormatError{name, 0,
                           "a binary STL of " + std::to_string(bytes.size()) + " bytes, too short for its header"};
    const std::uint64_t count = little_endian_32(bytes.data() + 80);
    if (bytes.size() != 84 + 50 * count)
        return FormatError{name, 0,
                           "a binary STL of " + std::to_string(count) + " facets needs " +
                               std::to_string(84 + 50 * count) + " bytes; the file has " +
                               std::to_string(bytes.size())};
    if (count == 0) return FormatError{name, 0, "the STL holds no facet"};
    StlSolid solid;
    solid.facets.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < solid.facets.size(); ++i) {
        const char* p = bytes.data() + 84 + 50 * i;
        StlFacet& f = solid.facets[i];
        float* values[12] = {&f.normal[0], &f.normal[1], &f.normal[2]};
        for (int k = 0; k < 9; ++k) values[3 + k] = &f.vertex[k / 3][k % 3];
        for (int k = 0; k < 12; ++k) {
            *values[k] = little_endian_float(p + 4 * k);
            if (!std::isfinite(*values[k]))
                return FormatError{name, 0, "facet " + std::to_string(i + 1) + " holds a number that is not finite"};
        }
    }
    return solid;
}

ReadResult<StlSolid> read_stl(const std::string& path) {
    std::string bytes;
    if (!read_whole_file(path, bytes)) return FormatError{path, 0, platform::unreadable_input_text(path)};
    return looks_like_binary_stl(bytes) ? parse_binary_stl(bytes, path) : parse_ascii_stl(bytes, path);
}

long open_edge_count(const StlSolid& solid) {
    // Edges by the exact coordinates of their ends, the lesser end first.
    std::map<std::array<float, 6>, int> uses;
    for (const StlFacet& f : solid.facets) {
        for (int k = 0; k < 3; ++k) {
            const float* a = f.vertex[k];
            const float* b = f.vertex[(k + 1) % 3];
            if (std::lexicographical_compare(b, b + 3, a, a + 3)) std::swap(a, b);
            ++uses[{a[0], a[1], a[2], b[0], b[1], b[2]}];
        }
    }
    long open = 0;
    for (const auto& edge : uses) open += edge.second == 1 ? 1 : 0;
    return open;
}

std::string stl_geometry_text(const StlSolid& solid) {
    std::string text;
    geometry_text(solid, [&](std::string_view piece) { text += piece; });
    return text;
}

bool write_stl_geometry_file(const std::string& path, const StlSolid& solid) {
    AtomicFileWriter file(path);
    if (!file.is_open()) return false;
    geometry_text(solid, [&](std::string_view piece) { file.write(piece); });
    return file.commit();
}

ReadResult<long> convert_ascii_stl_text(std::string_view text, const std::string& name, const std::string& target,
                                        int pieces) {
    return convert_ascii_stl(TextSource(text), name, target, pieces);
}

ReadResult<long> convert_stl_file(const std::string& path, const std::string& target) {
    std::string head;
    {
        const int fd = platform::open_input_descriptor(path);
        if (fd < 0) return FormatError{path, 0, platform::unreadable_input_text(path)};
        char bytes[512];
        const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
        struct stat status;
        const bool sized = fstat(fd, &status) == 0;
        ::close(fd);
        if (got < 0 || !sized) return FormatError{path, 0, platform::unreadable_input_text(path)};
        head.assign(bytes, static_cast<std::size_t>(got));
        if (!binary_stl(head, static_cast<std::size_t>(status.st_size))) return convert_ascii_stl_file(path, target);
    }
    const ReadResult<StlSolid> solid = read_stl(path);
    if (!solid) return solid.error();
    if (!write_stl_geometry_file(target, *solid)) return FormatError{target, 0, "cannot be written"};
    return static_cast<long>(solid->facets.size());
}

ReadResult<long> convert_ascii_stl_file(const std::string& path, const std::string& target) {
    // Read piece by piece; only a regular file within the limit is read at all.
    const int fd = platform::open_input_descriptor(path);
    if (fd < 0) return FormatError{path, 0, platform::unreadable_input_text(path)};
    {
        struct stat status;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            const ReadResult<long> result =
                convert_ascii_stl(FileSource(fd, static_cast<std::size_t>(status.st_size)), path, target, 0);
            ::close(fd);
            return result;
        }
        ::close(fd);
    }
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, platform::unreadable_input_text(path)};
    return convert_ascii_stl_text(text, path, target, 0);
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
