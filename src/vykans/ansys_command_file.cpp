#include "vykans/ansys_command_file.h"

#include "platform/large_vector.h"
#include "platform/input_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vykans {

EntryIndex g_current_element_type = no_entry;
EntryIndex g_current_material = no_entry;
std::int32_t g_read_errors = 0;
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
    explicit LineReader(int fd) : fd_(fd), buffer_(1 << 20) {}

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
            const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                failed_ = true;
                return false;
            }
            if (got == 0) ended_ = true;
            end_ += static_cast<std::size_t>(got);
        }
    }
    bool failed() const { return failed_; }
    // The end of the block that holds the lines: the bytes after a line up to here may
    // be read, though they belong to no line.
    const char* room_end() const { return buffer_.data() + buffer_.size(); }

private:
    int fd_;
    platform::LargeVector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;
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

// strtod's reading of a token; a token from_chars takes whole is read without a copy.
double real_of(std::string_view token) {
    double value = 0;
    const std::from_chars_result r = std::from_chars(token.data(), token.data() + token.size(), value);
    if (!(r.ec == std::errc() && r.ptr == token.data() + token.size()))
        value = std::strtod(std::string(token).c_str(), nullptr);
    // A number beyond a double ("1e400") or no number at all ("nan") would reach the
    // model as inf or nan: the line is refused.
    if (!std::isfinite(value)) g_line_has_non_finite = true;
    return value;
}

struct CommandNeeds {
    const char* command;
    std::size_t tokens;  // the least number of tokens, the command included
};

// Commands that store a record; a shorter line is refused and counted. NBLOCK and
// EBLOCK open a block of fixed-width lines.
constexpr CommandNeeds command_needs[] = {
    {"MP", 4},  {"ET", 3}, {"N", 5}, {"EN", 3},  {"E", 2},      {"EMORE", 1},  {"TYPE", 2},
    {"MAT", 2}, {"D", 4},  {"F", 4}, {"SFE", 6}, {"NBLOCK", 1}, {"EBLOCK", 1},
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
// `readable_end` may be read (those past the line are not used).
bool read_plain_element_line(const char* line, std::size_t length, const char* readable_end, AnsysModel* model) {
    if (length < 3 || (line[0] != 'E' && line[0] != 'e') || (line[1] != 'N' && line[1] != 'n') || line[2] != ',')
        return false;
    const char* p = line + 3;
    const char* end = line + length;
    if (end[-1] == '\r') --end;
    std::int32_t number = 0;
    std::int32_t nodes[8];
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
    add_element_with_nodes(number, fields - 1, nodes, model);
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
bool read_plain_node_line(const char* line, std::size_t length, AnsysModel* model) {
    if (length < 2 || (line[0] != 'N' && line[0] != 'n') || line[1] != ',') return false;
    const char* p = line + 2;
    const char* end = line + length;
    if (end[-1] == '\r') --end;
    const char* const start = p;
    long long number = 0;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10 && p - start < 18) number = number * 10 + (*p++ - '0');
    if (p == start || p == end || *p != ',') return false;
    AnsysNode node;
    node.number = clamp32(number);
    double* const xyz[3] = {&node.x, &node.y, &node.z};
    for (double* c : xyz) {
        if (p == end || *p != ',') return false;
        ++p;
        if (!plain_real(p, end, *c)) return false;
    }
    if (p != end) return false;
    add_node(model, &node);
    return true;
}

void read_command(std::string_view command, const std::vector<std::string_view>& t, long line, AnsysModel* model,
                  AnsysLoads* loads) {
    if (command == "MP") {
        AnsysProperty p{std::string(t[1]), integer_of(t[2]), real_of(t[3])};
        add_material_property(model, &p);
    } else if (command == "ET") {
        AnsysElementType type{integer_of(t[1]), std::string(t[2])};
        add_element_type(model, &type);
    } else if (command == "N") {
        AnsysNode n{integer_of(t[1]), real_of(t[2]), real_of(t[3]), real_of(t[4])};
        add_node(model, &n);
    } else if (command == "EN") {
        read_element(t, 2, integer_of(t[1]), model);
    } else if (command == "E") {
        read_element(t, 1, g_highest_element_number == INT32_MAX ? INT32_MAX : g_highest_element_number + 1, model);
    } else if (command == "EMORE") {
        if (model->elements.empty()) {
            count_read_errors(1);  // nothing to continue
            return;
        }
        fill_slots(model, t, 1, 9);
        AnsysElement& last = model->elements.back();
        const long long count = static_cast<long long>(last.node_count) + static_cast<long long>(t.size()) - 1;
        last.node_count = count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
    } else if (command == "TYPE") {
        const AnsysElementType* type = find_element_type(*model, integer_of(t[1]));
        g_current_element_type = type ? static_cast<EntryIndex>(type - model->element_types.data()) : no_entry;
    } else if (command == "MAT") {
        const AnsysMaterial* material = find_material(*model, integer_of(t[1]));
        g_current_material = material ? static_cast<EntryIndex>(material - model->materials.data()) : no_entry;
    } else if (command == "D" || command == "F") {
        AnsysNodeLoad load{integer_of(t[1]), std::string(t[2]), real_of(t[3]), line};
        if (command == "D")
            add_constraint(loads, &load);
        else
            add_force(loads, &load);
    } else if (command == "SFE") {
        AnsysFaceLoad f{integer_of(t[1]), integer_of(t[2]), std::string(t[3]), real_of(t[4]), real_of(t[5])};
        add_face_load(loads, &f);
    }
}

// Whether an MP line gives an elastic constant no solid can have: the solver would
// refuse the model much later, far from the line that caused it.
bool elastic_constant_out_of_range(const std::vector<std::string_view>& t) {
    if (t[0] != "MP") return false;
    const double value = real_of(t[3]);
    if (t[1] == "EX") return !(value > 0.0);
    if (t[1] == "NUXY" || t[1] == "PRXY") return !(value > -1.0 && value < 0.5);
    return false;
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

}  // namespace

std::vector<std::string> split_tokens(std::string_view line) {
    std::vector<std::string_view> views;
    split_fields(line, views);
    return std::vector<std::string>(views.begin(), views.end());
}

std::int32_t ansys_integer(const std::string& token) { return integer_of(token); }

double ansys_real(const std::string& token) { return real_of(token); }

int read_ansys_file(const std::string& path, AnsysModel* model, AnsysLoads* loads, std::FILE* console) {
    g_current_element_type = no_entry;
    g_current_material = no_entry;
    g_read_errors = 0;
    g_highest_element_number = 0;
    if (!model || !loads) return ansys_input_file_error;

    const int fd = platform::open_input_descriptor(path);
    if (fd < 0) {
        std::fprintf(console, "\nFile error: Input file %s could not be opened. Please check the filepath.\n",
                     path.c_str());
        return ansys_input_file_error;
    }
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && model->elements.empty())
        reserve_for(static_cast<std::size_t>(status.st_size), model);

    bool recognised = false;
    LineReader lines(fd);
    BlockReader blocks(path, console);
    std::vector<std::string_view> tokens;
    char* line = nullptr;
    std::size_t length = 0;
    long line_number = 0;
    while (lines.next(line, length)) {
        ++line_number;
        if (!blocks.open() &&
            (read_plain_element_line(line, length, lines.room_end(), model) ||
             read_plain_node_line(line, length, model))) {
            recognised = true;
            continue;
        }
        to_upper(line, length);
        if (blocks.open()) {
            blocks.line(std::string_view(line, length), line_number, model);
            continue;
        }
        split_fields(std::string_view(line, length), tokens);
        if (tokens.empty()) continue;
        const CommandNeeds* command = find_command(tokens[0]);
        if (!command) continue;
        recognised = true;
        if (tokens.size() < command->tokens) {
            count_read_errors(1);
            continue;
        }
        if (tokens[0] == "NBLOCK" || tokens[0] == "EBLOCK") {
            blocks.start(tokens, line_number);
            continue;
        }
        g_line_has_non_finite = false;
        read_command(tokens[0], tokens, line_number, model, loads);
        if (g_line_has_non_finite) {
            std::fprintf(console, "\nData error: %s, line %ld: a number is not finite.\n", path.c_str(), line_number);
            count_read_errors(1);
        } else if (elastic_constant_out_of_range(tokens)) {
            std::fprintf(console, "\nData error: %s, line %ld: %s = %s: E must be above 0 and nu between -1 and 0.5.\n",
                         path.c_str(), line_number, std::string(tokens[1]).c_str(), std::string(tokens[3]).c_str());
            count_read_errors(1);
        }
    }
    // A folder or an unreadable file opens but cannot be read: not an empty file.
    const bool read_failed = lines.failed();
    ::close(fd);
    if (read_failed) {
        std::fprintf(console, "\nFile error: Input file %s could not be opened. Please check the filepath.\n",
                     path.c_str());
        return ansys_input_file_error;
    }
    blocks.finish(line_number, model);

    if (!recognised) return ansys_nothing_recognised;
    return g_read_errors;
}

}  // namespace vykans
