#include "vykans/ansys_command_file.h"

#include "platform/input_file.h"
#include "platform/large_vector.h"
#include "platform/ordered_work.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <new>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vykans {

EntryIndex g_current_element_type = no_entry;
EntryIndex g_current_material = no_entry;
std::int32_t g_read_errors = 0;
std::int32_t g_read_warnings = 0;
bool g_line_has_non_finite = false;
std::int32_t g_highest_element_number = 0;

namespace {

bool is_word_break(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Error counts never wrap: a wrapped count could reach 0 and pass a broken file.
void count_read_errors(std::int32_t n) {
    g_read_errors = g_read_errors > INT32_MAX - n ? INT32_MAX : g_read_errors + n;
}

// The lines of a file, read in blocks of a megabyte: each line without its line
// break (a carriage return stays), changeable in place until the next line is asked
// for. A line longer than the block grows it.
class LineReader {
public:
    // Reads on from the descriptor's position, which it moves.
    explicit LineReader(int fd) : fd_(fd), buffer_(1 << 20) {}
    // Reads from byte `from` on by pread: the descriptor's position stays its other
    // reader's.
    LineReader(int fd, std::uint64_t from) : fd_(fd), buffer_(1 << 20), at_(from), positioned_(true) {}

    // false at the end of the file, or when it cannot be read on (failed() then).
    bool next(char*& line, std::size_t& length) {
        for (;;) {
            char* const start = buffer_.data() + begin_;
            const std::size_t held = end_ - begin_;
            if (const void* at = held ? std::memchr(start, '\n', held) : nullptr) {
                line = start;
                length = static_cast<std::size_t>(static_cast<const char*>(at) - start);
                begin_ += length + 1;
                return true;
            }
            if (ended_) {
                if (held == 0) return false;
                line = start;
                length = held;
                begin_ = end_;
                return true;
            }
            std::memmove(buffer_.data(), start, held);
            begin_ = 0;
            end_ = held;
            if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
            char* const into = buffer_.data() + end_;
            const std::size_t room = buffer_.size() - end_;
            const ssize_t got =
                positioned_ ? ::pread(fd_, into, room, static_cast<off_t>(at_)) : ::read(fd_, into, room);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                failed_ = true;
                return false;
            }
            if (got == 0) ended_ = true;
            end_ += static_cast<std::size_t>(got);
            at_ += static_cast<std::uint64_t>(got);
        }
    }
    bool failed() const { return failed_; }
    // The end of the block that holds the lines: the bytes after a line up to here may
    // be read, though they belong to no line.
    const char* room_end() const { return buffer_.data() + buffer_.size(); }
    // The file offset at which the next line starts (a reader of the descriptor's
    // position counts from where it began: the file's start for a fresh descriptor).
    std::uint64_t next_offset() const { return at_ - (end_ - begin_); }
    // Goes on with the line that starts at byte `offset`: the lines held are dropped.
    void restart(std::uint64_t offset) {
        begin_ = end_ = 0;
        ended_ = false;
        at_ = offset;
        if (!positioned_ && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) failed_ = ended_ = true;
    }

private:
    int fd_;
    platform::LargeVector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;
    std::uint64_t at_ = 0;  // the file offset of the byte after the block's end
    bool positioned_ = false;
    bool ended_ = false, failed_ = false;
};

// The letters a to z as capitals; every other byte stays (as toupper leaves them in
// the C locale).
void to_upper(char* line, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (line[i] >= 'a' && line[i] <= 'z') line[i] = static_cast<char>(line[i] - 'a' + 'A');
}

// The fields of a line as views into it, with the rules of split_tokens: one sweep
// over the line, as a command file is mostly lines of a few short numbers.
void split_fields(std::string_view line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
        bool field_has_word = false;
        while (p != end && *p != ',') {
            if (is_word_break(*p)) {
                ++p;
                continue;
            }
            const char* const word = p;
            while (p != end && *p != ',' && !is_word_break(*p)) ++p;
            tokens.emplace_back(word, static_cast<std::size_t>(p - word));
            field_has_word = true;
        }
        if (!field_has_word) tokens.emplace_back();
        if (p == end) break;
        ++p;  // the comma
    }
    while (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
}

std::int32_t clamp32(long long value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// strtoll's reading of a token: a plain one without the copy to a terminated string.
std::int32_t integer_of(std::string_view token) {
    // Most tokens are node and element numbers: plain digits, read as from_chars would.
    if (!token.empty() && token.size() <= 18) {
        long long digits = 0;
        std::size_t i = 0;
        while (i < token.size() && static_cast<unsigned char>(token[i] - '0') < 10)
            digits = digits * 10 + (token[i++] - '0');
        if (i == token.size()) return clamp32(digits);
    }
    long long value = 0;
    const std::from_chars_result r = std::from_chars(token.data(), token.data() + token.size(), value);
    if (r.ec == std::errc() && r.ptr != token.data()) return clamp32(value);
    return clamp32(std::strtoll(std::string(token).c_str(), nullptr, 10));
}

// The first hexadecimal number of the line being read ("0X1P3"), or empty.
std::string g_line_hex_number;

// strtod's reading of a token; a token from_chars takes whole is read without a copy.
double real_of(std::string_view token) {
    double value = 0;
    const std::from_chars_result r = std::from_chars(token.data(), token.data() + token.size(), value);
    if (!(r.ec == std::errc() && r.ptr == token.data() + token.size())) {
        const std::string text(token);
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        // strtod takes hexadecimal numbers too ("0X1P3" as 8), which no reader of the
        // project takes: the line is refused.
        const std::string_view read(text.c_str(), static_cast<std::size_t>(end - text.c_str()));
        if (read.find_first_of("xX") != std::string_view::npos && g_line_hex_number.empty()) g_line_hex_number = text;
    }
    // A number beyond a double ("1e400") or no number at all ("nan") would reach the
    // model as inf or nan: the line is refused.
    if (!std::isfinite(value)) g_line_has_non_finite = true;
    return value;
}

// Whether the line read so far holds a number that is refused.
bool line_has_refused_number() { return g_line_has_non_finite || !g_line_hex_number.empty(); }

struct CommandNeeds {
    const char* command;
    std::size_t tokens;  // the least number of tokens, the command included
};

// Commands that store a record; a shorter line is refused and counted. NBLOCK and
// EBLOCK open a block of fixed-width lines.
constexpr CommandNeeds command_needs[] = {
    {"MP", 4},     {"ET", 3},     {"N", 5},  {"EN", 3},   {"E", 2},    {"EMORE", 1},
    {"TYPE", 2},   {"MAT", 2},    {"D", 4},  {"F", 4},    {"SFE", 6},  {"NBLOCK", 1},
    {"EBLOCK", 1}, {"MPDATA", 5}, {"SF", 4}, {"ACEL", 1}, {"NSEL", 1},
};

const CommandNeeds* find_command(std::string_view word) {
    for (const CommandNeeds& c : command_needs)
        if (word == c.command) return &c;
    return nullptr;
}

// Node numbers from tokens[first] on go into the slots of the last element from
// `slot` on, at most eight of them; the rest are counted by the caller but not stored.
void fill_slots(AnsysModel* model, const std::vector<std::string_view>& tokens, std::size_t first, int slot) {
    for (std::size_t i = first; i < tokens.size() && slot <= ansys_node_slots && i < first + 8; ++i, ++slot)
        model->set_last_slot(slot, integer_of(tokens[i]));
}

std::int32_t count_of(std::size_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n); }

// Adds an element of `node_count` nodes with the type and material in force; the
// numbers of its first nodes (at most eight) fill its first slots.
void add_element_with_nodes(std::int32_t number, std::size_t node_count, const std::int32_t* nodes, AnsysModel* model) {
    AnsysElement e;
    e.number = number;
    if (number > g_highest_element_number) g_highest_element_number = number;
    e.node_count = count_of(node_count);
    if (g_current_element_type == no_entry) {
        // An element without a type cannot be converted: it counts twice, and
        // takes neither type nor material.
        count_read_errors(2);
    } else {
        e.type = g_current_element_type;
        e.material = g_current_material;
    }
    add_element(model, &e);
    const int stored = static_cast<int>(std::min<std::size_t>(node_count, 8));
    model->set_first_slots(nodes, stored);
}

// An element of the EN line (number first) or of the E line, which takes the number
// after the highest one defined so far, with the type and material in force.
void read_element(const std::vector<std::string_view>& t, std::size_t first_node, std::int32_t number,
                  AnsysModel* model) {
    std::int32_t nodes[8];
    const std::size_t node_count = t.size() - first_node;
    for (std::size_t k = 0; k < node_count && k < 8; ++k) nodes[k] = integer_of(t[first_node + k]);
    add_element_with_nodes(number, node_count, nodes, model);
}

// The digits at `p` up to the first other byte, at most eight and none at or past
// `end`, read from one load of the eight bytes at p (which must all be readable):
// their count, and their value in `value`. Most numbers of a mesh have fewer than
// eight digits.
int leading_digits(const char* p, const char* end, long long& value) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Each byte less '0': a digit gives 0 to 9. A byte below '0' borrows from the bytes
    // after it only, which the first byte that is no digit ends anyway.
    const std::uint64_t digits = word - 0x3030303030303030u;
    const std::uint64_t others = (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
    int count = others ? __builtin_ctzll(others) / 8 : 8;
    if (count > end - p) count = static_cast<int>(end - p);
    if (count == 0) return 0;
    // The digits moved to the top, zeros in front, then joined in pairs, fours and eights.
    std::uint64_t v = digits << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = ((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +
         ((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
        32;
    value = static_cast<long long>(v & 0xFFFFFFFFu);
    return count;
}

// An EN line of plain numbers ("EN,12,1,2,3,4" in any letter case), most of the lines
// of a mesh, read in one sweep without splitting it into tokens. Any other line (with
// blanks, signs, empty fields or too few of them) is left to the reader of every
// command, which makes the same element of it. The bytes from the line up to
// `readable_end` may be read (those past the line are not used). Gives the element's
// number, the count of its nodes and the first eight of them.
bool parse_plain_element_line(const char* line, std::size_t length, const char* readable_end, std::int32_t& number,
                              std::int32_t (&nodes)[8], std::size_t& node_count) {
    if (length < 3 || (line[0] != 'E' && line[0] != 'e') || (line[1] != 'N' && line[1] != 'n') || line[2] != ',')
        return false;
    const char* p = line + 3;
    const char* end = line + length;
    if (end[-1] == '\r') --end;
    std::size_t fields = 0;
    for (;;) {
        const char* const start = p;
        long long value = 0;
        if (readable_end - p >= 8) p += leading_digits(p, end, value);
        // Longer digit runs would overflow here; the reader of every command clamps them.
        const char* const limit = end - start > 18 ? start + 18 : end;
        while (p != limit && static_cast<unsigned char>(*p - '0') < 10) value = value * 10 + (*p++ - '0');
        if (p == start || (p != end && static_cast<unsigned char>(*p - '0') < 10)) return false;
        if (fields == 0)
            number = clamp32(value);
        else if (fields <= 8)
            nodes[fields - 1] = clamp32(value);
        ++fields;
        if (p == end) break;
        if (*p != ',' || ++p == end) return false;
    }
    if (fields < 2) return false;  // the command needs the element's number and a node
    node_count = fields - 1;
    return true;
}

bool read_plain_element_line(const char* line, std::size_t length, const char* readable_end, AnsysModel* model) {
    std::int32_t number = 0;
    std::int32_t nodes[8];
    std::size_t node_count = 0;
    if (!parse_plain_element_line(line, length, readable_end, number, nodes, node_count)) return false;
    add_element_with_nodes(number, node_count, nodes, model);
    return true;
}

// 10^0 to 10^22: every one of them is a double exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A real in one of the plain forms coordinates are written in ("0.5", "-12",
// "1.25E-3", ".5"), read up to `end` or the next comma, when its digits without the
// point make an integer below 2^53 and its power of ten lies within 10^-22 to
// 10^22: both are then doubles exactly, and one multiplication or division rounds
// them as from_chars rounds the text. false for any other form or size, which
// real_of reads.
bool plain_real(const char*& p, const char* end, double& value) {
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int count = 0;     // digits read into `digits`, at most 19 (no overflow)
    int decimals = 0;  // of them after the point
    bool point = false;
    for (; p != end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p - '0');
        if (d < 10) {
            if (++count > 19) return false;
            digits = digits * 10 + d;
            if (point) ++decimals;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0) return false;
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        const bool below = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        const char* const first = p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10 && p - first < 4)
            exponent = exponent * 10 + (*p++ - '0');
        if (p == first) return false;
        if (below) exponent = -exponent;
    }
    if (p != end && *p != ',') return false;
    exponent -= decimals;
    if (digits >= (std::uint64_t(1) << 53) || exponent < -22 || exponent > 22) return false;
    const double exact = static_cast<double>(digits);
    value = exponent >= 0 ? exact * exact_powers_of_ten[exponent] : exact / exact_powers_of_ten[-exponent];
    if (negative) value = -value;
    return true;
}

// An N line of a plain node number and three plain reals ("N,12,0.5,-1,2.25E3" in
// any letter case), read without splitting it into tokens. Any other line is left to
// the reader of every command, which makes the same node of it.
bool parse_plain_node_line(const char* line, std::size_t length, AnsysNode& node) {
    if (length < 2 || (line[0] != 'N' && line[0] != 'n') || line[1] != ',') return false;
    const char* p = line + 2;
    const char* end = line + length;
    if (end[-1] == '\r') --end;
    const char* const start = p;
    long long number = 0;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10 && p - start < 18) number = number * 10 + (*p++ - '0');
    if (p == start || p == end || *p != ',') return false;
    node.number = clamp32(number);
    double* const xyz[3] = {&node.x, &node.y, &node.z};
    for (double* c : xyz) {
        if (p == end || *p != ',') return false;
        ++p;
        if (!plain_real(p, end, *c)) return false;
    }
    return p == end;
}

bool read_plain_node_line(const char* line, std::size_t length, AnsysModel* model) {
    AnsysNode node;
    if (!parse_plain_node_line(line, length, node)) return false;
    add_node(model, &node);
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_word_break(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_word_break(text.back())) text.remove_suffix(1);
    return text;
}

// The fixed-width fields of a block's format line: "(3i9,6e21.13e3)" gives three
// integers of 9 characters, then six reals of 21. Empty when the line is no such
// format.
struct BlockFormat {
    std::vector<std::pair<char, int>> fields;  // 'I' or 'E' and the width
};

bool parse_block_format(std::string_view line, BlockFormat& format) {
    format.fields.clear();
    line = trimmed(line);
    if (line.size() < 3 || line.front() != '(' || line.back() != ')') return false;
    line = line.substr(1, line.size() - 2);
    while (!line.empty()) {
        const std::size_t comma = line.find(',');
        std::string_view item = trimmed(line.substr(0, comma));
        line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        int repeat = 1;
        const char* p = item.data();
        const char* const end = p + item.size();
        if (p != end && std::isdigit(static_cast<unsigned char>(*p))) p = std::from_chars(p, end, repeat).ptr;
        if (p == end) return false;
        const char kind = *p++;
        int width = 0;
        const std::from_chars_result w = std::from_chars(p, end, width);
        if (w.ec != std::errc() || w.ptr == p) return false;
        // Decimals and exponent digits ("e21.13e3") do not change the width.
        p = w.ptr;
        while (p != end && (*p == '.' || *p == 'E' || std::isdigit(static_cast<unsigned char>(*p)))) ++p;
        if (p != end || repeat < 1 || repeat > 64 || width < 1 || width > 64) return false;
        if (kind != 'I' && kind != 'E' && kind != 'F' && kind != 'G' && kind != 'D') return false;
        for (int k = 0; k < repeat; ++k) format.fields.emplace_back(kind == 'I' ? 'I' : 'E', width);
    }
    return !format.fields.empty() && format.fields.front().first == 'I';
}

// Field k of a fixed-width line, blanks around it taken away; false past the line's end.
bool block_field(std::string_view line, const BlockFormat& format, std::size_t k, std::string_view& field) {
    // A format of fewer fields than the line asks for (a node block of integers only)
    // has no field k: its widths end before it.
    if (k >= format.fields.size()) return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < k; ++i) at += static_cast<std::size_t>(format.fields[i].second);
    if (at >= line.size()) return false;
    field = trimmed(line.substr(at, static_cast<std::size_t>(format.fields[k].second)));
    return !field.empty();
}

bool whole_integer(std::string_view field, std::int32_t& value) {
    long long v = 0;
    const std::from_chars_result r = std::from_chars(field.data(), field.data() + field.size(), v);
    if (r.ec != std::errc() || r.ptr != field.data() + field.size()) return false;
    value = clamp32(v);
    return true;
}

bool whole_real(std::string_view field, double& value) {
    const std::from_chars_result r = std::from_chars(field.data(), field.data() + field.size(), value);
    return r.ec == std::errc() && r.ptr == field.data() + field.size() && std::isfinite(value);
}

// An element of an EBLOCK whose type and material are given by their numbers: they
// are looked up when the whole file is read, since the ET and MP lines may follow.
struct BlockElement {
    std::size_t index;
    std::int32_t type;
    std::int32_t material;
    long line;
};

// Reads the NBLOCK and EBLOCK of a command file: the block form ANSYS writes.
//   NBLOCK,<fields>[,SOLID,<largest>,<count>]
//   (3i9,6e21.13e3)
//   <number> <entity> <location> <x> <y> <z> [<rotations>]   one node a line, fields by width
//   N,R5.3,LOC,-1,                                           (or -1) ends the block
//   EBLOCK,<fields>,SOLID[,<largest>,<count>]
//   (19i9)
//   <material> <type> <real> <section> <system> <death> <solid> <shape> <nodes> <exclude>
//   <number> <node 1> .. <node 8>   and the nodes after the eighth on the next line
//   -1                                                       ends the block
// Only solid elements have this layout; an EBLOCK without the key SOLID is refused.
class BlockReader {
public:
    BlockReader(const std::string& path, std::FILE* console) : path_(path), console_(console) {}

    // Whether a block is open: its lines go to line() until its end.
    bool open() const { return kind_ != Kind::none; }
    void start(const std::vector<std::string_view>& t, long number) {
        kind_ = t[0] == "NBLOCK" ? Kind::nodes : Kind::elements;
        expect_format_ = true;
        refused_ = false;
        start_line_ = number;
        pending_nodes_ = 0;
        if (kind_ == Kind::elements && !(t.size() > 2 && t[2] == "SOLID"))
            refuse(number, "an EBLOCK without the key SOLID (elements of surfaces or contacts) cannot be read");
    }
    void line(std::string_view text, long number, AnsysModel* model) {
        const std::string_view content = trimmed(text);
        if (expect_format_) {
            expect_format_ = false;
            if (!refused_ && !parse_block_format(content, format_))
                refuse(number,
                       "the format line \"" + std::string(content) +
                           "\" of the block is no list of fixed "
                           "widths such as (3i9,6e21.13e3) or (19i9)");
            return;
        }
        // "-1" ends either block, "N,R5.3,LOC,-1," the node block as ANSYS writes it.
        const bool end = content == "-1" || (kind_ == Kind::nodes && content.rfind("N,", 0) == 0);
        if (end) {
            if (pending_nodes_ > 0 && !refused_)
                refuse(number, "the block ends before the last element's nodes after the eighth");
            kind_ = Kind::none;
            return;
        }
        if (refused_) return;
        if (kind_ == Kind::nodes)
            node_line(text, number, model);
        else
            element_line(text, number, model);
    }
    // At the end of the file: a block still open has lost its end line.
    void finish(long last_line, AnsysModel* model) {
        if (open()) {
            if (!refused_)
                refuse(last_line,
                       std::string(kind_ == Kind::nodes ? "NBLOCK" : "EBLOCK") + " of line " +
                           std::to_string(start_line_) + " has no end line (-1) before the end of the file");
            kind_ = Kind::none;
        }
        for (const BlockElement& b : elements_) {
            AnsysElement& e = model->elements[b.index];
            const AnsysElementType* type = find_element_type(*model, b.type);
            const AnsysMaterial* material = find_material(*model, b.material);
            if (!type) {
                std::fprintf(console_,
                             "\nData error: %s, line %ld: element %d names the element type %d, which no ET "
                             "line defines.\n",
                             path_.c_str(), b.line, e.number, b.type);
                count_read_errors(1);
                continue;
            }
            e.type = static_cast<EntryIndex>(type - model->element_types.data());
            e.material = material ? static_cast<EntryIndex>(material - model->materials.data()) : no_entry;
        }
    }

private:
    enum class Kind { none, nodes, elements };

    void refuse(long number, const std::string& why) {
        std::fprintf(console_, "\nData error: %s, line %ld: %s.\n", path_.c_str(), number, why.c_str());
        count_read_errors(1);
        refused_ = true;
    }

    void node_line(std::string_view text, long number, AnsysModel* model) {
        std::string_view field;
        AnsysNode node;
        if (!block_field(text, format_, 0, field) || !whole_integer(field, node.number))
            return refuse(number, "the node line \"" + std::string(trimmed(text)) + "\" begins with no node number");
        // The coordinates follow the integer fields; those left off at the end are 0.
        std::size_t k = 0;
        while (k < format_.fields.size() && format_.fields[k].first == 'I') ++k;
        double* xyz[3] = {&node.x, &node.y, &node.z};
        for (int c = 0; c < 3; ++c, ++k) {
            if (!block_field(text, format_, k, field)) continue;
            if (!whole_real(field, *xyz[c]))
                return refuse(number,
                              "the coordinate \"" + std::string(field) + "\" of node " + std::to_string(node.number) +
                                  " is no finite number");
        }
        add_node(model, &node);
    }

    void element_line(std::string_view text, long number, AnsysModel* model) {
        std::string_view field;
        std::int32_t v = 0;
        if (pending_nodes_ > 0) {
            // The nodes after the eighth, as many as the element still needs.
            const AnsysElement& e = model->elements.back();
            for (std::size_t k = 0; k < format_.fields.size() && pending_nodes_ > 0; ++k, --pending_nodes_) {
                if (!block_field(text, format_, k, field) || !whole_integer(field, v))
                    return refuse(number,
                                  "element " + std::to_string(e.number) + " lacks node " +
                                      std::to_string(e.node_count - pending_nodes_ + 1) + " on this line");
                if (next_slot_ <= ansys_node_slots) model->set_last_slot(next_slot_, v);
                ++next_slot_;
            }
            return;
        }
        std::int32_t head[11];
        for (std::size_t k = 0; k < 11; ++k) {
            if (!block_field(text, format_, k, field) || !whole_integer(field, head[k]))
                return refuse(number,
                              "the element line \"" + std::string(trimmed(text)) + "\" lacks field " +
                                  std::to_string(k + 1) + " of 11 before its nodes");
        }
        const std::int32_t count = head[8];
        if (count < 1 || count > 20)
            return refuse(number,
                          "element " + std::to_string(head[10]) + " has " + std::to_string(count) +
                              " nodes; a solid has 1 to 20");
        AnsysElement e;
        e.number = head[10];
        e.node_count = count;
        if (e.number > g_highest_element_number) g_highest_element_number = e.number;
        const int first = count < 8 ? count : 8;
        std::int32_t nodes[8];
        for (int s = 1; s <= first; ++s) {
            if (!block_field(text, format_, 10 + static_cast<std::size_t>(s), field) ||
                !whole_integer(field, nodes[s - 1]))
                return refuse(
                    number,
                    "element " + std::to_string(e.number) + " lacks node " + std::to_string(s) + " on its line");
        }
        elements_.push_back({model->elements.size(), head[1], head[0], number});
        add_element(model, &e);
        model->set_first_slots(nodes, first);
        pending_nodes_ = count - first;
        next_slot_ = first + 1;
    }

    std::string path_;
    std::FILE* console_;
    Kind kind_ = Kind::none;
    bool expect_format_ = false;
    bool refused_ = false;
    long start_line_ = 0;
    BlockFormat format_;
    std::int32_t pending_nodes_ = 0;
    int next_slot_ = 1;
    std::vector<BlockElement> elements_;
};

// Room for what a file of `bytes` can hold at most, so that the lists never move
// while they fill (room that is never written costs no memory).
void reserve_for(std::size_t bytes, AnsysModel* model) {
    // A node line takes 16 bytes and more ("N,1,0.5,0.5,0.5"), an element line 12
    // and more ("EN,1,1,2,3,4"). Where the machine cannot promise that much, the
    // lists grow as they are filled.
    try {
        model->nodes.reserve(bytes / 16 + 1);
        model->elements.reserve(bytes / 12 + 1);
        // A node number takes two bytes and more with its comma.
        model->element_nodes.reserve(bytes / 2 + 1);
    } catch (const std::bad_alloc&) {
        model->nodes.shrink_to_fit();
        model->elements.shrink_to_fit();
    }
}

// ---- the second half of a large file ----------------------------------------------

// A list that grows in blocks of a huge page each: nothing moves while it fills, and
// each block is given back as soon as it has been taken over.
template <class T>
class BlockList {
public:
    void push_back(const T& value) {
        if (blocks_.empty() || blocks_.back().size() == per_block) {
            blocks_.emplace_back();
            blocks_.back().reserve(per_block);
        }
        blocks_.back().push_back(value);
        ++size_;
    }
    std::size_t size() const { return size_; }
    // Appends the items to `list` in their order; `fix` is given each stretch of `list`
    // just appended. The list is empty afterwards.
    template <class Fix>
    void move_to(platform::LargeVector<T>& list, Fix fix) {
        for (platform::LargeVector<T>& block : blocks_) {
            const std::size_t from = list.size();
            list.insert(list.end(), block.begin(), block.end());
            fix(list.data() + from, block.size());
            platform::LargeVector<T>().swap(block);
        }
        blocks_.clear();
        size_ = 0;
    }

private:
    static constexpr std::size_t per_block = platform::huge_page_size / sizeof(T);
    std::vector<platform::LargeVector<T>> blocks_;
    std::size_t size_ = 0;
};

// The plain node and element lines that follow one another from a line on, read
// apart from the model: the elements without type and material, their slots counted
// from the first of these lines.
struct PlainLines {
    BlockList<AnsysNode> nodes;
    BlockList<AnsysElement> elements;
    BlockList<std::int32_t> slots;
    std::int32_t highest_element = INT32_MIN;
    long lines = 0;
    std::uint64_t end = 0;  // the file offset after the last of the lines
    bool failed = false;    // memory ran out: the lines are read again where they stand
};

// Reads on a thread of its own the plain lines of a file from the line at `start` on,
// up to the first other line, the end of the file, or a stop. It touches neither the
// model nor the state of the read: the reader takes its lines over where it meets
// them (take_plain_lines), with the element type and material then in force.
class PlainLineThread {
public:
    PlainLineThread(int fd, std::uint64_t start) : fd_(fd), start_(start), thread_([this] { run(); }) {}
    ~PlainLineThread() { stop(); }
    PlainLineThread(const PlainLineThread&) = delete;
    PlainLineThread& operator=(const PlainLineThread&) = delete;

    std::uint64_t start() const { return start_; }
    // The lines once the thread is through them; nullptr when they cannot be used.
    PlainLines* finished() {
        if (thread_.joinable()) thread_.join();
        return lines_.failed ? nullptr : &lines_;
    }
    // Ends the thread early, its lines unused.
    void stop() {
        stop_.store(true, std::memory_order_relaxed);
        if (thread_.joinable()) thread_.join();
    }

private:
    void run() {
        try {
            LineReader reader(fd_, start_);
            lines_.end = start_;
            char* line = nullptr;
            std::size_t length = 0;
            while (!stop_.load(std::memory_order_relaxed) && reader.next(line, length)) {
                std::int32_t number = 0;
                std::int32_t nodes[8];
                std::size_t node_count = 0;
                AnsysNode node;
                if (parse_plain_element_line(line, length, reader.room_end(), number, nodes, node_count)) {
                    // As add_element_with_nodes and set_first_slots make it.
                    const int stored = static_cast<int>(std::min<std::size_t>(node_count, 8));
                    AnsysElement e;
                    e.number = number;
                    e.node_count = count_of(node_count);
                    e.first = static_cast<std::uint32_t>(lines_.slots.size());
                    e.stored = static_cast<std::uint8_t>(stored);
                    e.given = static_cast<std::uint16_t>((1u << stored) - 1);
                    lines_.elements.push_back(e);
                    for (int k = 0; k < stored; ++k) lines_.slots.push_back(nodes[k]);
                    if (number > lines_.highest_element) lines_.highest_element = number;
                } else if (parse_plain_node_line(line, length, node)) {
                    lines_.nodes.push_back(node);
                } else {
                    break;
                }
                ++lines_.lines;
                lines_.end = reader.next_offset();
            }
        } catch (const std::bad_alloc&) {
            lines_.failed = true;
        }
    }

    int fd_;
    std::uint64_t start_;
    PlainLines lines_;
    std::atomic<bool> stop_{false};
    std::thread thread_;  // last: it starts once the rest is made
};

// Appends the lines another thread read to the model as if they were read here: the
// elements take the type and material in force, and count as errors without a type,
// as add_element_with_nodes has it.
void take_plain_lines(PlainLines& lines, AnsysModel* model) {
    lines.nodes.move_to(model->nodes, [](AnsysNode*, std::size_t) {});
    const std::uint32_t first_slot = static_cast<std::uint32_t>(model->element_nodes.size());
    const EntryIndex type = g_current_element_type;
    const EntryIndex material = g_current_material;
    const std::size_t count = lines.elements.size();
    lines.elements.move_to(model->elements, [&](AnsysElement* e, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            e[k].first += first_slot;
            if (type != no_entry) {
                e[k].type = type;
                e[k].material = material;
            }
        }
    });
    lines.slots.move_to(model->element_nodes, [](std::int32_t*, std::size_t) {});
    if (count == 0) return;
    if (type == no_entry) count_read_errors(count > INT32_MAX / 2 ? INT32_MAX : static_cast<std::int32_t>(2 * count));
    if (lines.highest_element > g_highest_element_number) g_highest_element_number = lines.highest_element;
}

// Where the second half of a file of `size` bytes starts: at the line after the
// first line break at or after its middle; 0 when no line follows one.
std::uint64_t second_half_start(int fd, std::uint64_t size) {
    char block[4096];
    for (std::uint64_t at = size / 2; at < size;) {
        const ssize_t got = ::pread(fd, block, sizeof block, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return 0;
        if (const void* hit = std::memchr(block, '\n', static_cast<std::size_t>(got))) {
            const std::uint64_t start = at + static_cast<std::uint64_t>(static_cast<const char*>(hit) - block) + 1;
            return start < size ? start : 0;
        }
        at += static_cast<std::uint64_t>(got);
    }
    return 0;
}

// ---- commands of a line ------------------------------------------------------------

void count_read_warning() {
    if (g_read_warnings < INT32_MAX) ++g_read_warnings;
}

// A line as the messages show it: without the blanks around it, cut after 60 characters.
std::string shown_line(std::string_view text) {
    text = trimmed(text);
    if (text.size() <= 60) return std::string(text);
    return std::string(text.substr(0, 57)) + "...";
}

// Field k of a line, empty where the line ends before it.
std::string_view field(const std::vector<std::string_view>& t, std::size_t k) {
    return k < t.size() ? t[k] : std::string_view();
}

// Whether a value field holds a number; a blank field is 0. A table ("%LOADTAB%") or
// a parameter name holds none: its value is known only to ANSYS.
bool is_number(std::string_view token) {
    if (token.empty()) return true;
    double value = 0;
    const std::from_chars_result r = std::from_chars(token.data(), token.data() + token.size(), value);
    if (r.ec == std::errc() && r.ptr == token.data() + token.size()) return true;
    const std::string text(token);
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

bool is_release_mark(std::string_view token) {
    return token.size() >= 2 && token[0] == 'R' && std::isdigit(static_cast<unsigned char>(token[1]));
}

// The material labels the material file holds.
bool is_material_label_held(std::string_view label) {
    return label == "EX" || label == "NUXY" || label == "PRXY" || label == "DENS" || label == "ALPX" || label == "C";
}

// Whether a value is an elastic constant no solid can have: the solver would refuse
// the model much later, far from the line that caused it.
bool elastic_constant_out_of_range(std::string_view label, double value) {
    if (label == "EX") return !(value > 0.0);
    if (label == "NUXY" || label == "PRXY") return !(value > -1.0 && value < 0.5);
    return false;
}

// Commands that hold nothing of the model: processors and sessions, comments and
// titles, display, plots and lists, output and solution controls of a linear static
// run, component definitions and the temperatures of material tables (MPDATA names
// what it cannot take). They pass without a word.
constexpr std::string_view commands_without_model_data[] = {
    "C***",      "/COM",    "/TITLE",   "/STITLE", "/PREP7",  "/SOLU",   "/POST1",   "/POST26", "FINISH",  "SOLVE",
    "/BATCH",    "/NOPR",   "/GOPR",    "/GO",     "/NOLIST", "/UNITS",  "/FILNAME", "/CWD",    "/CONFIG", "/NERR",
    "/OUTPUT",   "/VIEW",   "/ANGLE",   "/AUTO",   "/REPLOT", "/PNUM",   "/NUMBER",  "/PLOPTS", "/TRIAD",  "/SHOW",
    "/GRAPHICS", "/DEVICE", "/RGB",     "/COLOR",  "/PSF",    "/PBC",    "/PSYMB",   "/ESHAPE", "/EDGE",   "/FACET",
    "/VUP",      "/DIST",   "/FOCUS",   "/ZOOM",   "/WINDOW", "/TYPE",   "/UIS",     "/MENU",   "/GFILE",  "/USER",
    "/VSCALE",   "/DSCALE", "/CONTOUR", "/HEADER", "/PAGE",   "/FORMAT", "/WAIT",    "/STATUS", "*STATUS", "EPLOT",
    "NPLOT",     "APLOT",   "KPLOT",    "LPLOT",   "VPLOT",   "GPLOT",   "PLDISP",   "PLNSOL",  "PLESOL",  "PRNSOL",
    "PRESOL",    "PRRSOL",  "NLIST",    "ELIST",   "DLIST",   "FLIST",   "SFLIST",   "SFELIST", "MPLIST",  "ETLIST",
    "KLIST",     "LLIST",   "ALIST",    "VLIST",   "CMLIST",  "STAT",    "SET",      "SAVE",    "OUTRES",  "OUTPR",
    "ERESX",     "EQSLV",   "AUTOTS",   "NSUBST",  "TIME",    "KBC",     "DELTIM",   "CNVTOL",  "DOF",     "KEYW",
    "SHPP",      "CMBLOCK", "CM",       "MPTEMP",
};

// What a command changes that the project cannot hold, for those that change the
// answer whatever else the deck says; nullptr for any other.
const char* changes_the_answer(std::string_view word, std::string_view option) {
    static constexpr struct {
        std::string_view word;
        const char* what;
    } commands[] = {
        {"CP", "coupled degrees of freedom"},
        {"CPINTF", "coupled degrees of freedom"},
        {"CPNGEN", "coupled degrees of freedom"},
        {"CPCYC", "coupled degrees of freedom"},
        {"CE", "a constraint equation"},
        {"CEINTF", "a constraint equation"},
        {"CERIG", "a rigid region"},
        {"RBE3", "a distributing coupling"},
        {"BF", "a body load or temperature"},
        {"BFE", "a body load or temperature"},
        {"BFUNIF", "a body load or temperature"},
        {"TUNIF", "a body load or temperature"},
        {"BFK", "a body load or temperature"},
        {"BFL", "a body load or temperature"},
        {"BFA", "a body load or temperature"},
        {"BFV", "a body load or temperature"},
        {"DK", "a condition on the solid model"},
        {"DL", "a condition on the solid model"},
        {"DA", "a condition on the solid model"},
        {"FK", "a condition on the solid model"},
        {"SFL", "a condition on the solid model"},
        {"SFA", "a condition on the solid model"},
        {"SFGRAD", "a pressure that varies over the model"},
        {"OMEGA", "a rotation of the structure"},
        {"DOMEGA", "a rotation of the structure"},
        {"CGOMGA", "a rotation of the structure"},
        {"DCGOMG", "a rotation of the structure"},
        {"NROTAT", "a turned nodal coordinate system"},
        {"TB", "a material law beyond linear elasticity"},
        {"TBDATA", "a material law beyond linear elasticity"},
        {"TBPT", "a material law beyond linear elasticity"},
    };
    for (const auto& c : commands)
        if (word == c.word) return c.what;
    if (word == "NLGEOM" && (option == "ON" || option == "1")) return "large deflections";
    return nullptr;
}

bool holds_no_model_data(std::string_view word) {
    for (std::string_view c : commands_without_model_data)
        if (word == c) return true;
    return false;
}

// The positions in model->nodes of the nodes of given numbers, from a list sorted by
// number: a selection or a load by node number costs the nodes it finds, not the
// model. Nodes are only ever appended to the model; those appended since the last
// question join the list first (in one step when their numbers follow on, as a mesh
// writes them).
class NodesByNumber {
public:
    // Appends the positions of the nodes numbered low, low + step, ... up to high
    // (step at least 1), in no particular order.
    void find(const platform::LargeVector<AnsysNode>& nodes, std::int32_t low, std::int32_t high, std::int32_t step,
              std::vector<EntryIndex>& found) {
        take_new(nodes);
        if (high < low) return;
        auto first = std::lower_bound(entries_.begin(), entries_.end(), low,
                                      [](const Entry& e, std::int64_t n) { return e.number < n; });
        const auto last =
            std::upper_bound(first, entries_.end(), high, [](std::int64_t n, const Entry& e) { return n < e.number; });
        const std::int64_t steps = (static_cast<std::int64_t>(high) - low) / step + 1;
        if (steps < last - first) {
            // Fewer numbers asked for than nodes in the range: each one looked up.
            for (std::int64_t number = low; number <= high && first != last; number += step) {
                first =
                    std::lower_bound(first, last, number, [](const Entry& e, std::int64_t n) { return e.number < n; });
                for (; first != last && first->number == number; ++first) found.push_back(first->position);
            }
            return;
        }
        for (auto at = first; at != last; ++at)
            if ((static_cast<std::int64_t>(at->number) - low) % step == 0) found.push_back(at->position);
    }

private:
    struct Entry {
        std::int32_t number;
        EntryIndex position;
    };
    static bool before(const Entry& a, const Entry& b) {
        return a.number != b.number ? a.number < b.number : a.position < b.position;
    }
    void take_new(const platform::LargeVector<AnsysNode>& nodes) {
        const std::size_t held = entries_.size();
        if (held == nodes.size()) return;
        for (std::size_t i = held; i < nodes.size(); ++i)
            entries_.push_back({nodes[i].number, static_cast<EntryIndex>(i)});
        const auto added = entries_.begin() + static_cast<std::ptrdiff_t>(held);
        if (!std::is_sorted(added, entries_.end(), before)) std::sort(added, entries_.end(), before);
        if (held > 0 && before(*added, *(added - 1)))
            std::inplace_merge(entries_.begin(), added, entries_.end(), before);
    }
    std::vector<Entry> entries_;
};

// The nodes selected, by their positions in model->nodes: the nodes listed and every
// node from `covered()` on (nodes read after a selection are selected, as ANSYS
// selects new ones), or, once all were selected, every node but those listed. A mark
// per node tells in one step whether it is listed, so that a selection and a load on
// ALL cost the nodes they name or select, not the model; selecting all empties the
// list.
class NodeSelection {
public:
    std::size_t covered() const { return marks_.size(); }

    // Takes the nodes read since the last call in, selected: they are listed unless
    // the list holds the nodes not selected.
    void cover(std::size_t node_count) {
        const std::size_t from = marks_.size();
        if (node_count <= from) return;
        marks_.resize(node_count, 0);
        if (!all_but_listed_)
            for (std::size_t i = from; i < node_count; ++i) list(static_cast<EntryIndex>(i));
    }

    bool selected(EntryIndex i) const {
        const std::size_t at = static_cast<std::size_t>(i);
        return at >= marks_.size() || (marks_[at] != 0) != all_but_listed_;
    }

    void select_all() {
        clear();
        all_but_listed_ = true;
    }
    // The nodes up to `node_count` are taken in first: the nodes read later are selected.
    void select_none(std::size_t node_count) {
        cover(node_count);
        clear();
        all_but_listed_ = false;
    }
    // Of the nodes covered; the nodes read later are selected.
    void invert() { all_but_listed_ = !all_but_listed_; }

    // S: the hits alone; R: the selected hits; A: the selected and the hits; U: the
    // selected but the hits. The hits are positions of covered nodes.
    void apply(char type, const std::vector<EntryIndex>& hits) {
        if (type == 'S' || type == 'R') {
            kept_.clear();
            for (EntryIndex h : hits)
                if (type == 'S' || selected(h)) kept_.push_back(h);
            clear();
            all_but_listed_ = false;
            for (EntryIndex h : kept_) list(h);
            return;
        }
        // Listed means selected, or, in a list of the nodes not selected, the opposite.
        const bool select = type == 'A';
        for (EntryIndex h : hits) {
            if (select != all_but_listed_)
                list(h);
            else
                unlist(h);
        }
    }

    // Calls visit(position) for every node selected of the first `node_count`, in the
    // order of the model.
    template <class Visit>
    void for_each_selected(std::size_t node_count, Visit visit) {
        tidy();
        // A list of the nodes not selected that holds most of them would make this cost
        // the model for a few nodes, time after time: it turns into a list of the selected.
        if (all_but_listed_ && 2 * listed_.size() > marks_.size()) list_the_selected();
        const std::size_t covered = std::min(marks_.size(), node_count);
        if (all_but_listed_) {
            for (std::size_t i = 0; i < covered; ++i)
                if (!marks_[i]) visit(static_cast<EntryIndex>(i));
        } else {
            for (EntryIndex i : listed_)
                if (static_cast<std::size_t>(i) < covered) visit(i);
        }
        for (std::size_t i = covered; i < node_count; ++i) visit(static_cast<EntryIndex>(i));
    }

private:
    void list(EntryIndex i) {
        std::uint8_t& mark = marks_[static_cast<std::size_t>(i)];
        if (mark) return;
        mark = 1;
        if (!listed_.empty() && i <= listed_.back()) tidy_ = false;
        listed_.push_back(i);
    }
    // The position stays in the list until tidy() drops it: its mark says it is out.
    void unlist(EntryIndex i) {
        std::uint8_t& mark = marks_[static_cast<std::size_t>(i)];
        if (!mark) return;
        mark = 0;
        tidy_ = false;
    }
    void clear() {
        for (EntryIndex i : listed_) marks_[static_cast<std::size_t>(i)] = 0;
        listed_.clear();
        tidy_ = true;
    }
    // The list in the order of the model, each position once and marked.
    void tidy() {
        if (tidy_) return;
        std::sort(listed_.begin(), listed_.end());
        listed_.erase(std::unique(listed_.begin(), listed_.end()), listed_.end());
        listed_.erase(std::remove_if(listed_.begin(), listed_.end(),
                                     [this](EntryIndex i) { return !marks_[static_cast<std::size_t>(i)]; }),
                      listed_.end());
        tidy_ = true;
    }
    void list_the_selected() {
        kept_.clear();
        for (std::size_t i = 0; i < marks_.size(); ++i)
            if (!marks_[i]) kept_.push_back(static_cast<EntryIndex>(i));
        clear();
        all_but_listed_ = false;
        for (EntryIndex i : kept_) marks_[static_cast<std::size_t>(i)] = 1;
        listed_.swap(kept_);
    }

    std::vector<std::uint8_t> marks_;  // one per node covered: 1 listed
    // Every position marked, and others whose mark was taken back until tidy().
    std::vector<EntryIndex> listed_;
    bool tidy_ = true;  // listed_ is in the order of the model, each position once and marked
    bool all_but_listed_ = true;
    std::vector<EntryIndex> kept_;  // room for apply and list_the_selected
};

// Commands that change the node selection in ways not followed here (by elements,
// areas, components): the nodes selected are not known after them.
bool changes_node_selection(std::string_view word) {
    return word == "NSLE" || word == "NSLA" || word == "NSLL" || word == "NSLK" || word == "NSLV" || word == "CMSEL";
}

// ANSYS's global coordinate systems by their numbers (CSYS).
constexpr int cartesian_system = 0;
constexpr int cylindrical_system = 1;

// The commands of the lines, with what they leave for the lines after them: the node
// selection (NSEL, ALLSEL) that ALL in D, F and SF stands for, the selection
// tolerance, the active coordinate system, and an SFE line whose values follow on the
// next line.
class CommandReader {
public:
    CommandReader(const std::string& path, std::FILE* console, AnsysModel* model, AnsysLoads* loads)
        : path_(path), console_(console), model_(model), loads_(loads) {}

    // A line whose command is in the table and has the tokens it needs.
    void command(const std::vector<std::string_view>& t, long line, std::string_view text) {
        const std::string_view c = t[0];
        if (c == "MP") {
            material_property(t[1], t[2], t[3], line);
            if (!is_material_label_held(t[1])) not_held_material(line, text);
        } else if (c == "MPDATA") {
            material_data(t, line, text);
        } else if (c == "ET") {
            AnsysElementType type{integer_of(t[1]), std::string(t[2])};
            add_element_type(model_, &type);
        } else if (c == "N") {
            node(t, line);
        } else if (c == "EN") {
            no_type_in_force(line);
            read_element(t, 2, integer_of(t[1]), model_);
        } else if (c == "E") {
            no_type_in_force(line);
            read_element(t, 1, g_highest_element_number == INT32_MAX ? INT32_MAX : g_highest_element_number + 1,
                         model_);
        } else if (c == "EMORE") {
            if (model_->elements.empty()) {
                count_read_errors(1);  // nothing to continue
                return;
            }
            fill_slots(model_, t, 1, 9);
            AnsysElement& last = model_->elements.back();
            const long long count = static_cast<long long>(last.node_count) + static_cast<long long>(t.size()) - 1;
            last.node_count = count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
        } else if (c == "TYPE") {
            const AnsysElementType* type = find_element_type(*model_, integer_of(t[1]));
            g_current_element_type = type ? static_cast<EntryIndex>(type - model_->element_types.data()) : no_entry;
        } else if (c == "MAT") {
            const AnsysMaterial* material = find_material(*model_, integer_of(t[1]));
            g_current_material = material ? static_cast<EntryIndex>(material - model_->materials.data()) : no_entry;
        } else if (c == "D") {
            constraint(t, line, text);
        } else if (c == "F") {
            force(t, line, text);
        } else if (c == "SF") {
            node_pressure(t, line, text);
        } else if (c == "SFE") {
            face_load(t, line, text);
        } else if (c == "ACEL") {
            acceleration(t, line, text);
        } else if (c == "NSEL") {
            select_nodes(t, line, text);
        }
    }

    // A line whose first word is no command of the table: named as not imported,
    // unless it holds no model data or is no command at all (the numbers of a block
    // that is passed over, its format line).
    void other(const std::vector<std::string_view>& t, long line, std::string_view text) {
        const std::string_view word = t[0];
        if (word.empty()) return;
        const unsigned char first = static_cast<unsigned char>(word[0]);
        if (!(std::isalpha(first) || first == '/' || first == '*' || first == '~' || first == '_')) return;
        if (word == "FINISH" || word == "SOLVE" || word == "/SOLU") ended_ = true;
        if (holds_no_model_data(word)) return;
        if (word == "ALLSEL") {
            select_all(true);
            return;
        }
        if (word == "SELTOL" && is_number(field(t, 1))) {
            tolerance_given_ = !field(t, 1).empty();
            tolerance_ = real_of(field(t, 1));
            return;
        }
        const std::string_view option = field(t, 1);
        if (word == "ANTYPE" && (option.empty() || option == "0" || option == "STATIC" || option == "STAT")) return;
        if (word == "CSYS") {
            system_ = option.empty() ? 0 : integer_of(option);
            // Cylindrical node input is turned into Cartesian as it is read.
            if (system_ == cartesian_system || system_ == cylindrical_system) return;
        }
        // These define a local system and make it the active one: node input in it is refused.
        if (word == "LOCAL" || word == "CLOCAL" || word == "CS" || word == "CSKP" || word == "CSWPLA")
            system_ = option.empty() ? -1 : integer_of(option);
        if (changes_node_selection(word)) return lose_selection(line, text);
        if (const char* what = changes_the_answer(word, option))
            return refuse(line, shown_line(text) + ": " + what + ", which the project cannot hold");
        warn(line, shown_line(text) + " is not imported");
    }

    // The values of an SFE line of the form ANSYS writes ("SFE,1,2,PRES,0,R5.0"), which
    // stand on the line after it: true when this was that line.
    bool value_line(const std::vector<std::string_view>& t, long line) {
        if (!pending_face_) return false;
        AnsysFaceLoad load = *pending_face_;
        pending_face_.reset();
        if (t.empty() || t[0].empty() || !is_number(t[0])) {
            refuse(load.line, "the SFE line announces its values (R5.0) on the next line, which holds none");
            return false;
        }
        load.value = real_of(t[0]);
        // A pressure that varies over the face: the face of the structure file holds one.
        for (std::size_t k = 1; k < t.size() && k < 4; ++k)
            if (!t[k].empty() && is_number(t[k]) && real_of(t[k]) != load.value) {
                warn(line,
                     "the pressure of element " + std::to_string(load.element) +
                         " varies over its face; only its first value is imported");
                break;
            }
        add_face_load(loads_, &load);
        return true;
    }

    // An SFE line whose values never came.
    // Whether node lines give Cartesian coordinates: only then may they be read
    // without this reader.
    bool cartesian() const { return system_ == cartesian_system; }

    // An element read while no element type is in force is counted where it is
    // stored; the first is named with its line at the end, with their number.
    void no_type_in_force(long line) {
        if (g_current_element_type != no_entry) return;
        if (untyped_elements_++ == 0) first_untyped_line_ = line;
    }

    // A command line with fewer fields than its command needs.
    void short_line(std::string_view command, std::size_t needed, long line) {
        refuse(line,
               std::string(command) + " needs at least " + std::to_string(needed - 1) +
                   " fields after its name; the line holds fewer");
    }

    void finish(long last_line) {
        if (pending_face_)
            refuse(last_line,
                   "the file ends before the values of the SFE line of line " + std::to_string(pending_face_->line));
        if (untyped_elements_ > 0)
            std::fprintf(console_,
                         "\nData error: %s, line %ld: the element is read while no element type is in force (no "
                         "TYPE line names the type of an ET line before it); %ld element(s) in all.\n",
                         path_.c_str(), first_untyped_line_, untyped_elements_);
        // A deck cut after its mesh reads as a whole model: the engineer has to hear
        // that no condition came with it (a file refused anyway needs no such word).
        if (g_read_errors == 0 && !ended_ && !model_->nodes.empty() && loads_->constraints.empty() &&
            loads_->forces.empty() && loads_->face_loads.empty() && loads_->node_pressures.empty() &&
            !loads_->acceleration) {
            std::fprintf(console_,
                         "\nWarning: %s holds no supports and no loads (no D, F, SF, SFE or ACEL line) and no FINISH "
                         "line: it may have been cut before its solution part. The model is imported without "
                         "conditions.\n",
                         path_.c_str());
            count_read_warning();
        }
    }

private:
    void warn(long line, const std::string& what) {
        std::fprintf(console_, "\nWarning: %s, line %ld: %s.\n", path_.c_str(), line, what.c_str());
        count_read_warning();
    }
    void refuse(long line, const std::string& what) {
        std::fprintf(console_, "\nData error: %s, line %ld: %s.\n", path_.c_str(), line, what.c_str());
        count_read_errors(1);
    }
    // A load or material value that ANSYS evaluates: without it the model would not
    // be the deck's.
    void value_not_held(long line, std::string_view text, std::string_view value) {
        refuse(line,
               shown_line(text) + ": its value " + std::string(value) +
                   " is a table or a parameter, which only ANSYS can evaluate");
    }
    void not_held_material(long line, std::string_view text) {
        warn(line, shown_line(text) + " is not imported: the material file holds EX, PRXY (NUXY), DENS, ALPX and C");
    }

    void material_property(std::string_view label, std::string_view material, std::string_view value_text, long line) {
        AnsysProperty p{std::string(label), integer_of(material), real_of(value_text)};
        if (!line_has_refused_number() && elastic_constant_out_of_range(label, p.value))
            refuse(
                line,
                std::string(label) + " = " + std::string(value_text) + ": E must be above 0 and nu between -1 and 0.5");
        add_material_property(model_, &p);
    }

    // MPDATA,Lab,MAT,SLOC,C1..C6, or as ANSYS writes it MPDATA,R5.0,count,Lab,MAT,SLOC,C1..:
    // the values of a material property at the temperatures SLOC on of its MPTEMP
    // table. The material file holds one value: the one at the first temperature.
    void material_data(const std::vector<std::string_view>& t, long line, std::string_view text) {
        const std::size_t at = is_release_mark(t[1]) ? 3 : 1;
        if (t.size() < at + 4) {
            count_read_errors(1);
            return;
        }
        const std::string_view label = t[at];
        const std::string_view material = t[at + 1];
        const std::int32_t first_location = t[at + 2].empty() ? 1 : integer_of(t[at + 2]);
        bool further = false;
        for (std::size_t k = at + 3; k < t.size(); ++k) {
            if (t[k].empty()) continue;
            if (first_location + static_cast<std::int64_t>(k - at - 3) != 1) {
                further = true;
                continue;
            }
            if (!is_number(t[k])) {
                value_not_held(line, text, t[k]);
                continue;
            }
            material_property(label, material, t[k], line);
        }
        if (!is_material_label_held(label))
            not_held_material(line, text);
        else if (further)
            warn(line,
                 shown_line(text) +
                     ": the values at further temperatures are not imported; the material "
                     "file holds the value at the first one");
    }

    // The nodes a D, F or SF line names in its node field: a node number (with the
    // defined nodes up to `last` in steps of `step`, where they are given) or ALL,
    // the nodes selected. false, with the line refused or named, when they cannot be
    // told.
    bool node_targets(std::string_view node_field, std::string_view last, std::string_view step, long line,
                      std::string_view text, std::vector<std::int32_t>& nodes) {
        nodes.clear();
        if (node_field == "ALL") {
            if (!selection_known_) {
                refuse(line,
                       shown_line(text) + ": the nodes selected are not known after line " +
                           std::to_string(unknown_since_) + " (" + unknown_by_ + "), which is not imported");
                return false;
            }
            selection_.for_each_selected(model_->nodes.size(),
                                         [&](EntryIndex i) { nodes.push_back(model_->nodes[i].number); });
            if (nodes.empty()) {
                warn(line, shown_line(text) + " is not imported: no node is selected");
                return false;
            }
            return true;
        }
        std::int32_t first = 0, end = 0, increment = 1;
        const auto names_no_node = [&](std::string_view what) {
            refuse(line,
                   shown_line(text) + ": \"" + std::string(what) +
                       "\" is no node number; a component or a picked set cannot be converted");
            return false;
        };
        if (!whole_integer(node_field, first)) return names_no_node(node_field);
        end = first;
        if (!last.empty() && !whole_integer(last, end)) return names_no_node(last);
        if (!step.empty() && (!whole_integer(step, increment) || increment < 1)) return names_no_node(step);
        if (end <= first) {
            nodes.push_back(first);
            return true;
        }
        hits_.clear();
        by_number_.find(model_->nodes, first, end, increment, hits_);
        // In the order of the model, as the rows are written.
        std::sort(hits_.begin(), hits_.end());
        for (EntryIndex i : hits_) nodes.push_back(model_->nodes[i].number);
        if (nodes.empty()) {
            refuse(line,
                   shown_line(text) + ": no node from " + std::to_string(first) + " to " + std::to_string(end) +
                       " is defined");
            return false;
        }
        return true;
    }

    // D,NODE,Lab,VALUE,VALUE2,NEND,NINC,Lab2..Lab6.
    void constraint(const std::vector<std::string_view>& t, long line, std::string_view text) {
        if (!is_number(t[3])) return value_not_held(line, text, t[3]);
        std::vector<std::string_view> labels{t[2]};
        for (std::size_t k = 7; k < t.size() && k <= 11; ++k)
            if (!t[k].empty()) labels.push_back(t[k]);
        for (std::string_view label : labels)
            if (label == "ROTX" || label == "ROTY" || label == "ROTZ")
                return refuse(line,
                              shown_line(text) + ": " + std::string(label) +
                                  " is a rotation, which the nodes of solid elements do not have");
        std::vector<std::int32_t> nodes;
        if (!node_targets(t[1], field(t, 5), field(t, 6), line, text, nodes)) return;
        const double value = real_of(t[3]);
        for (std::int32_t node : nodes)
            for (std::string_view label : labels) {
                AnsysNodeLoad load{node, std::string(label), value, line};
                add_constraint(loads_, &load);
            }
    }

    // F,NODE,Lab,VALUE,VALUE2,NEND,NINC.
    void force(const std::vector<std::string_view>& t, long line, std::string_view text) {
        if (!is_number(t[3])) return value_not_held(line, text, t[3]);
        if (t[2] == "MX" || t[2] == "MY" || t[2] == "MZ")
            return refuse(line,
                          shown_line(text) + ": " + std::string(t[2]) +
                              " is a moment, which the nodes of solid elements cannot take");
        std::vector<std::int32_t> nodes;
        if (!node_targets(t[1], field(t, 5), field(t, 6), line, text, nodes)) return;
        const double value = real_of(t[3]);
        for (std::int32_t node : nodes) {
            AnsysNodeLoad load{node, std::string(t[2]), value, line};
            add_force(loads_, &load);
        }
    }

    // SF,Nlist,PRES,VALUE: a pressure on the element faces whose nodes all carry it.
    void node_pressure(const std::vector<std::string_view>& t, long line, std::string_view text) {
        if (t[2] != "PRES")
            return warn(line,
                        shown_line(text) +
                            " is not imported: of surface loads only pressures "
                            "(PRES) are");
        if (!is_number(t[3])) return value_not_held(line, text, t[3]);
        std::vector<std::int32_t> nodes;
        if (!node_targets(t[1], {}, {}, line, text, nodes)) return;
        const double value = real_of(t[3]);
        for (std::int32_t node : nodes) {
            AnsysNodeLoad load{node, "PRES", value, line};
            loads_->node_pressures.push_back(load);
        }
    }

    // SFE,Elem,LKEY,Lab,KVAL,VAL1.
    void face_load(const std::vector<std::string_view>& t, long line, std::string_view text) {
        AnsysFaceLoad load;
        if (!whole_integer(t[1], load.element))
            return refuse(line,
                          shown_line(text) + ": \"" + std::string(t[1]) +
                              "\" is no element number; ALL, a component or a picked set cannot be converted");
        if (t[3] != "PRES")
            return warn(line, shown_line(text) + " is not imported: of surface loads only pressures (PRES) are");
        load.face = integer_of(t[2]);
        load.label = std::string(t[3]);
        load.key = real_of(t[4]);
        load.line = line;
        if (is_release_mark(t[5])) {
            pending_face_ = load;
            return;
        }
        if (!is_number(t[5])) return value_not_held(line, text, t[5]);
        load.value = real_of(t[5]);
        add_face_load(loads_, &load);
    }

    // ACEL,ACEL_X,ACEL_Y,ACEL_Z: the last one holds; all zero takes it back.
    void acceleration(const std::vector<std::string_view>& t, long line, std::string_view text) {
        for (std::size_t k = 1; k <= 3; ++k)
            if (!is_number(field(t, k))) return value_not_held(line, text, field(t, k));
        AnsysAcceleration a{real_of(field(t, 1)), real_of(field(t, 2)), real_of(field(t, 3)), line};
        if (a.x == 0.0 && a.y == 0.0 && a.z == 0.0)
            loads_->acceleration.reset();
        else
            loads_->acceleration = a;
    }

    void select_all(bool all) {
        if (all)
            selection_.select_all();
        else
            selection_.select_none(model_->nodes.size());
        selection_known_ = true;
    }

    void lose_selection(long line, std::string_view text) {
        warn(line, shown_line(text) + " is not imported: the nodes it selects cannot be told");
        selection_known_ = false;
        unknown_since_ = line;
        unknown_by_ = shown_line(text);
    }

    // N,NODE,X,Y,Z in the active system: in the cylindrical one (CSYS,1) X is the
    // radius, Y the angle in degrees about the global Z axis and Z the height.
    void node(const std::vector<std::string_view>& t, long line) {
        AnsysNode n{integer_of(t[1]), real_of(t[2]), real_of(t[3]), real_of(t[4])};
        if (system_ == cylindrical_system) {
            const double radius = n.x;
            const double angle = n.y * (std::acos(-1.0) / 180.0);
            n.x = radius * std::cos(angle);
            n.y = radius * std::sin(angle);
        } else if (system_ != cartesian_system) {
            refuse(line,
                   "node " + std::to_string(n.number) + " is given in coordinate system " + std::to_string(system_) +
                       "; only nodes in the global Cartesian (CSYS,0) and cylindrical (CSYS,1) systems are "
                       "imported");
            return;
        }
        add_node(model_, &n);
    }

    // NSEL,Type,Item,Comp,VMIN,VMAX,VINC,KABS with the items NODE and LOC (Cartesian).
    void select_nodes(const std::vector<std::string_view>& t, long line, std::string_view text) {
        const std::string_view type = field(t, 1).empty() ? std::string_view("S") : field(t, 1);
        // Nodes read since the last selection are selected, as ANSYS selects new ones.
        selection_.cover(model_->nodes.size());
        if (type == "ALL" || type == "NONE") return select_all(type == "ALL");
        if (type == "INVE") return selection_.invert();
        if (type == "STAT") return;
        if (type != "S" && type != "R" && type != "A" && type != "U") return lose_selection(line, text);
        const std::string_view item = field(t, 2).empty() ? std::string_view("NODE") : field(t, 2);
        hits_.clear();
        if (item == "NODE") {
            std::int32_t low = 0, high = 0, increment = 1;
            if (!whole_integer(field(t, 4), low)) return lose_selection(line, text);
            high = low;
            if (!field(t, 5).empty() && !whole_integer(field(t, 5), high)) return lose_selection(line, text);
            if (!field(t, 6).empty() && (!whole_integer(field(t, 6), increment) || increment < 1))
                return lose_selection(line, text);
            by_number_.find(model_->nodes, low, high, increment, hits_);
        } else if (item == "LOC") {
            const std::string_view axis = field(t, 3);
            if (system_ != cartesian_system || !(axis == "X" || axis == "Y" || axis == "Z") || field(t, 4).empty() ||
                !is_number(field(t, 4)) || !is_number(field(t, 5)))
                return lose_selection(line, text);
            double low = real_of(field(t, 4));
            double high = field(t, 5).empty() ? low : real_of(field(t, 5));
            if (high < low) std::swap(low, high);
            // ANSYS's tolerance, unless SELTOL gave one.
            double tolerance = high != low ? 1e-8 * (high - low) : low == 0.0 ? 1e-6 : 0.005 * std::fabs(low);
            if (tolerance_given_) tolerance = tolerance_;
            const bool absolute = field(t, 7) == "1";
            const int c = axis == "X" ? 0 : axis == "Y" ? 1 : 2;
            // No list by place is kept: a selection by place asks every node.
            for (std::size_t i = 0; i < model_->nodes.size(); ++i) {
                const AnsysNode& n = model_->nodes[i];
                double v = c == 0 ? n.x : c == 1 ? n.y : n.z;
                if (absolute) v = std::fabs(v);
                if (v >= low - tolerance && v <= high + tolerance) hits_.push_back(static_cast<EntryIndex>(i));
            }
        } else {
            return lose_selection(line, text);
        }
        // A new set is known whatever went before; a set built on an unknown one is not.
        if (type == "S") selection_known_ = true;
        selection_.apply(type[0], hits_);
    }

    std::string path_;
    std::FILE* console_;
    AnsysModel* model_;
    AnsysLoads* loads_;
    NodeSelection selection_;
    NodesByNumber by_number_;
    std::vector<EntryIndex> hits_;  // the nodes a selection or a node range names
    bool selection_known_ = true;
    long unknown_since_ = 0;
    std::string unknown_by_;
    bool tolerance_given_ = false;
    double tolerance_ = 0.0;
    int system_ = cartesian_system;  // the active coordinate system (CSYS, LOCAL)
    bool ended_ = false;             // a FINISH, /SOLU or SOLVE line was read
    long untyped_elements_ = 0;      // elements read while no element type was in force
    long first_untyped_line_ = 0;
    std::optional<AnsysFaceLoad> pending_face_;
};

// A line whose number no reader takes is an error, named with its line.
void refuse_line_with_refused_number(const std::string& path, long line_number, std::FILE* console) {
    if (!g_line_hex_number.empty()) {
        std::fprintf(console, "\nData error: %s, line %ld: %s is no decimal number.\n", path.c_str(), line_number,
                     g_line_hex_number.c_str());
    } else if (g_line_has_non_finite) {
        std::fprintf(console, "\nData error: %s, line %ld: a number is not finite.\n", path.c_str(), line_number);
    } else {
        return;
    }
    count_read_errors(1);
}

// A name that stands for no file (a FIFO, a device, a folder) is named as what it is,
// in the language of the working folder's "vyk.dyn": checking the path would not help.
// vykans speaks English whatever the program's language, and so does this line.
void refuse_input_file(const std::string& path, std::FILE* console) {
    std::string why = platform::input_present(path) ? platform::input_refusal_line(path, path, false) : "";
    why = why.empty() ? std::string("Please check the filepath.") : why + ".";
    std::fprintf(console, "\nFile error: Input file %s could not be opened. %s\n", path.c_str(), why.c_str());
}

}  // namespace

std::vector<std::string> split_tokens(std::string_view line) {
    std::vector<std::string_view> views;
    split_fields(line, views);
    return std::vector<std::string>(views.begin(), views.end());
}

std::int32_t ansys_integer(const std::string& token) { return integer_of(token); }

double ansys_real(const std::string& token) { return real_of(token); }

int read_ansys_file(const std::string& path, AnsysModel* model, AnsysLoads* loads, std::FILE* console,
                    std::size_t two_thread_bytes, long* lines_read_beside) {
    if (lines_read_beside) *lines_read_beside = 0;
    g_current_element_type = no_entry;
    g_current_material = no_entry;
    g_read_errors = 0;
    g_read_warnings = 0;
    g_highest_element_number = 0;
    if (!model || !loads) return ansys_input_file_error;

    const int fd = platform::open_input_descriptor(path);
    if (fd < 0) {
        refuse_input_file(path, console);
        return ansys_input_file_error;
    }
    struct stat status;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const std::uint64_t size = regular ? static_cast<std::uint64_t>(status.st_size) : 0;
    if (regular && model->elements.empty()) reserve_for(static_cast<std::size_t>(size), model);
    // The node and element lines of the second half are read beside the first half.
    std::optional<PlainLineThread> second;
    if (regular && size >= two_thread_bytes && worker_threads(2) >= 2) {
        if (const std::uint64_t start = second_half_start(fd, size); start > 0) {
            try {
                second.emplace(fd, start);
            } catch (const std::system_error&) {
                // No thread to be had: the file is read on this one.
            }
        }
    }

    bool recognised = false;
    LineReader lines(fd);
    BlockReader blocks(path, console);
    CommandReader reader(path, console, model, loads);
    loads->source = path;
    std::vector<std::string_view> tokens;
    char* line = nullptr;
    std::size_t length = 0;
    long line_number = 0;
    for (;;) {
        if (second && lines.next_offset() >= second->start()) {
            // The lines the other thread read from here on are taken over, unless a
            // block is open here: its lines are no commands.
            // Nor when the nodes are given in another system than the Cartesian one,
            // which the other thread does not know.
            PlainLines* taken = lines.next_offset() == second->start() && !blocks.open() && reader.cartesian()
                ? second->finished()
                : nullptr;
            // Nor elements read while no element type is in force: they are named by their line.
            if (taken && g_current_element_type == no_entry && taken->elements.size() > 0) taken = nullptr;
            if (taken && taken->lines > 0) {
                take_plain_lines(*taken, model);
                recognised = true;
                line_number += taken->lines;
                if (lines_read_beside) *lines_read_beside = taken->lines;
                lines.restart(taken->end);
            }
            second.reset();
        }
        if (!lines.next(line, length)) break;
        ++line_number;
        if (!blocks.open() &&
            ((g_current_element_type != no_entry && read_plain_element_line(line, length, lines.room_end(), model)) ||
             (reader.cartesian() && read_plain_node_line(line, length, model)))) {
            recognised = true;
            continue;
        }
        to_upper(line, length);
        if (blocks.open()) {
            blocks.line(std::string_view(line, length), line_number, model);
            continue;
        }
        // "!" opens a comment that runs to the end of the line.
        if (const void* mark = std::memchr(line, '!', length))
            length = static_cast<std::size_t>(static_cast<const char*>(mark) - line);
        const std::string_view text(line, length);
        split_fields(text, tokens);
        g_line_has_non_finite = false;
        g_line_hex_number.clear();
        if (reader.value_line(tokens, line_number)) {
            refuse_line_with_refused_number(path, line_number, console);
            continue;
        }
        if (tokens.empty()) continue;
        // The end of the input: what follows is not read, as ANSYS reads it.
        if (tokens[0] == "/EOF" || tokens[0] == "/EXIT") break;
        const CommandNeeds* command = find_command(tokens[0]);
        if (!command) {
            reader.other(tokens, line_number, text);
            refuse_line_with_refused_number(path, line_number, console);
            continue;
        }
        recognised = true;
        if (tokens.size() < command->tokens) {
            reader.short_line(tokens[0], command->tokens, line_number);
            continue;
        }
        if (tokens[0] == "NBLOCK" || tokens[0] == "EBLOCK") {
            blocks.start(tokens, line_number);
            continue;
        }
        reader.command(tokens, line_number, text);
        refuse_line_with_refused_number(path, line_number, console);
    }
    reader.finish(line_number);
    // A folder or an unreadable file opens but cannot be read: not an empty file.
    const bool read_failed = lines.failed();
    second.reset();  // the input ended before the second half: its lines are not used
    ::close(fd);
    if (read_failed) {
        refuse_input_file(path, console);
        return ansys_input_file_error;
    }
    blocks.finish(line_number, model);

    if (!recognised) return ansys_nothing_recognised;
    return g_read_errors;
}

}  // namespace vykans
