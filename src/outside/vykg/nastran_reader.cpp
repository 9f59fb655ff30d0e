#include "vykg/nastran_reader.h"

#include "platform/input_file.h"

#include "platform/mapped_memory.h"
#include "platform/ordered_work.h"

#include <fcntl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vykg {

namespace {

// The high bit of each byte of `v` that equals `c`, without carries between bytes.
inline std::uint64_t bytes_equal(std::uint64_t v, unsigned char c) {
    const std::uint64_t x = v ^ (0x0101010101010101ull * c);
    return ~(((x & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | x) & 0x8080808080808080ull;
}

inline bool little_endian() {
    const std::uint16_t probe = 1;
    unsigned char first_byte;
    std::memcpy(&first_byte, &probe, 1);
    return first_byte == 1;
}

// Blanks and tabs off the front, and those and returns off the back.
inline std::string_view trim(std::string_view s) {
    if (s.size() == 8) {
        // A small field, all eight bytes at once: the first that is no blank or tab,
        // and the last that is neither nor a return.
        std::uint64_t v;
        std::memcpy(&v, s.data(), 8);
        if (!little_endian()) v = __builtin_bswap64(v);  // byte 0 lowest
        const std::uint64_t lead = bytes_equal(v, ' ') | bytes_equal(v, '\t');
        const std::uint64_t kept_front = ~lead & 0x8080808080808080ull;
        const std::uint64_t kept_back = ~(lead | bytes_equal(v, '\r')) & 0x8080808080808080ull;
        if (kept_front == 0 || kept_back == 0) return std::string_view();
        const std::size_t first = static_cast<std::size_t>(__builtin_ctzll(kept_front)) / 8;
        const std::size_t last = static_cast<std::size_t>(63 - __builtin_clzll(kept_back)) / 8;
        return last < first ? std::string_view() : s.substr(first, last - first + 1);
    }
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// std::toupper of the "C" locale, which vykg keeps.
inline char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

template <std::size_t N>
inline bool equals_upper(std::string_view field, const char (&word)[N]) {
    if (field.size() != N - 1) return false;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (upper_ascii(field[i]) != word[i]) return false;
    }
    return true;
}

// An integer field already trimmed; false when it is empty or no integer.
bool parse_trimmed_int(std::string_view field, long& value) {
    if (field.empty()) return false;
    bool negative = false;
    std::size_t i = 0;
    if (field[0] == '+' || field[0] == '-') {
        negative = field[0] == '-';
        i = 1;
    }
    if (i == field.size()) return false;
    // Past 18 digits a number overflows a long: no card's number is that long.
    if (field.size() - i > 18) return false;
    long v = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

// An integer field; false when it is empty or no integer.
bool parse_int(std::string_view field, long& value) { return parse_trimmed_int(trim(field), value); }

enum class IntField { number, blank, other };

// An integer field as trim and parse_trimmed_int read it, byte by byte.
IntField read_int_field_bytes(std::string_view field, long& value) {
    const char* p = field.data();
    const char* const end = p + field.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* const start = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* const digits = p;
    unsigned long v = 0;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) v = v * 10 + static_cast<unsigned long>(*p++ - '0');
    const char* const rest = p;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    if (p != end) return IntField::other;
    if (rest == start) return IntField::blank;
    // Past 18 digits a number overflows a long: no card's number is that long.
    if (rest == digits || rest - digits > 18) return IntField::other;
    value = negative ? -static_cast<long>(v) : static_cast<long>(v);
    return IntField::number;
}

// The same: a small field of blanks around one run of digits, as an element card's
// node fields mostly are (they are most of a large file), all eight bytes at once.
inline IntField read_int_field(std::string_view field, long& value) {
    if (field.size() == 8) {
        std::uint64_t v;
        std::memcpy(&v, field.data(), 8);
        if (!little_endian()) v = __builtin_bswap64(v);  // byte 0 lowest
        const std::uint64_t high = 0x8080808080808080ull;
        const std::uint64_t t = v ^ 0x3030303030303030ull;  // digits become 0 to 9
        const std::uint64_t digits = ~(((t & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | t) & high;
        const std::uint64_t blanks = bytes_equal(v, ' ');
        if ((digits | blanks) == high) {
            if (digits == 0) return IntField::blank;
            const unsigned first = static_cast<unsigned>(__builtin_ctzll(digits)) / 8;
            const unsigned last = static_cast<unsigned>(63 - __builtin_clzll(digits)) / 8;
            const std::uint64_t run = (~std::uint64_t(0) >> (8 * (7 - (last - first)))) << (8 * first);
            if ((digits & run) == (run & high)) {
                // The digits at the top, most significant first, zeros before them.
                std::uint64_t x = (t & run & 0x0F0F0F0F0F0F0F0Full) << (8 * (7 - last));
                x = (x * 2561) >> 8;
                x = ((x & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
                x = ((x & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
                value = static_cast<long>(x);
                return IntField::number;
            }
        }
    }
    return read_int_field_bytes(field, value);
}

// The fields of a card, in a list that keeps its room from card to card.
class FieldList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view operator[](std::size_t k) const { return items_[k]; }
    void clear() { size_ = 0; }
    void push_back(std::string_view field) { *extend(1) = field; }
    // Room for `more` fields behind the last: where they go.
    std::string_view* extend(std::size_t more) {
        if (size_ + more > items_.size()) items_.resize(std::max(2 * items_.size(), size_ + more + 16));
        std::string_view* const at = items_.data() + size_;
        size_ += more;
        return at;
    }

private:
    std::vector<std::string_view> items_;
    std::size_t size_ = 0;
};

// One card: its name and data fields (field 2 on of each line, continuations appended).
struct Card {
    std::string_view name;
    FieldList fields;
    bool large = false;

    std::string_view at(std::size_t k) const { return k < fields.size() ? trim(fields[k]) : std::string_view(); }
    long integer(std::size_t k, long fallback = 0) const {
        long v = fallback;
        return k < fields.size() && read_int_field(fields[k], v) == IntField::number ? v : fallback;
    }
    bool real(std::size_t k, double& v) const { return parse_nastran_real(at(k), v); }
    bool blank(std::size_t k) const { return at(k).empty(); }
};

// Fields of one physical line behind its first field, split by the line's layout.
void split_line(std::string_view line, bool free, bool large, FieldList& out) {
    if (free) {
        // Ten fields: the tenth names the continuation and carries no data.
        const std::size_t parts = 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
        const std::size_t end = parts == 10 ? 9 : parts;
        std::string_view* to = out.extend(end - 1);
        std::size_t start = line.find(',') + 1;
        for (std::size_t k = 1; k < end; ++k) {
            const std::size_t comma = line.find(',', start);
            *to++ = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
            start = comma + 1;
        }
        return;
    }
    const std::size_t width = large ? 16 : 8;
    if (line.size() <= 8) return;
    const std::size_t count = std::min<std::size_t>(large ? 4 : 8, (line.size() - 8 + width - 1) / width);
    std::string_view* const to = out.extend(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = 8 + k * width;
        to[k] = std::string_view(line.data() + at, std::min(width, line.size() - at));
    }
}

void pad_to_line(FieldList& fields, std::size_t per_line) {
    while (fields.size() % per_line != 0) fields.push_back(std::string_view());
}

// What a part of the bulk data, read beside the others, leaves to be applied in
// file order when the parts are joined: property and material cards (a later card
// changes what an earlier one gave) and the sign changes of CTRIAX6 cards that
// concern the element before the part's first.
struct PartLog {
    struct Property {
        long id;
        long material;
        bool has_thickness;
        double thickness;
    };
    std::vector<Property> properties;
    std::vector<std::pair<long, ForeignMaterial>> materials;
    std::vector<long> ring_signs;  // element numbers
};

class CardReader {
public:
    explicit CardReader(ForeignModel& model, PartLog* log = nullptr) : model_(model), log_(log) {}

    // One line without its break; `free`: it holds a comma; `complete`: the line
    // after it opens another card, so that no continuation follows.
    void line(std::string_view raw, bool free, bool complete) {
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '$') return;
        const char first = line[0];
        const bool continuation = first == '+' || first == '*' || first == ',' || first == ' ' || first == '\t';
        if (continuation) {
            if (!open_) return;
            if (trim(line).empty()) return;
            const bool large = first == '*' && !free;
            pad_to_line(card_.fields, card_.large ? 4 : 8);
            split_line(line, free, large, card_.fields);
            return;
        }
        finish();
        std::string_view name;
        if (free) {
            name = trim(line.substr(0, line.find(',')));
        } else {
            // The name up to its first blank (the line starts with none); a return in
            // the field takes the long way.
            std::size_t blank = 0;
            bool plain = true;
            if (line.size() >= 8) {
                std::uint64_t v;
                std::memcpy(&v, line.data(), 8);
                if (!little_endian()) v = __builtin_bswap64(v);  // byte 0 lowest
                const std::uint64_t blanks = bytes_equal(v, ' ') | bytes_equal(v, '\t');
                blank = blanks == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(blanks)) / 8;
                const std::uint64_t before = blank == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * blank)) - 1;
                plain = (bytes_equal(v, '\r') & before) == 0;
            } else {
                for (; blank < line.size() && line[blank] != ' ' && line[blank] != '\t'; ++blank)
                    plain = plain && line[blank] != '\r';
            }
            if (plain) {
                name = line.substr(0, blank);
            } else {
                name = trim(line.substr(0, 8));
                blank = 0;
                while (blank < name.size() && name[blank] != ' ' && name[blank] != '\t') ++blank;
                name = name.substr(0, blank);
            }
        }
        bool large = false, starred = false;
        if (!name.empty() && name.back() == '*') {
            name.remove_suffix(1);
            large = !free;
            starred = true;
        }
        if (complete && !free && !starred && quick_card(name, line)) return;
        card_.name = name;
        card_.large = large;
        card_.fields.clear();
        split_line(line, free, large, card_.fields);
        open_ = true;
    }

    void finish() {
        if (!open_) return;
        open_ = false;
        use(card_);
    }

private:
    // Field k of a line in small fields.
    static std::string_view small_field(std::string_view line, std::size_t k) {
        const std::size_t at = 8 + 8 * k;
        return std::string_view(line.data() + at, std::min<std::size_t>(8, line.size() - at));
    }

    // A whole card on one line of small fields, of the kinds most of a large file
    // holds, with every field as use() takes it without a fault: read straight from
    // the line, as use() reads it. False, with nothing read, for any other card, which
    // then goes the general way.
    bool quick_card(std::string_view name, std::string_view line) {
        if (line.size() <= 8) return false;
        const std::size_t count = std::min<std::size_t>(8, (line.size() - 1) / 8);
        if (equals_upper(name, "GRID")) {
            // No permanent constraints (field 7), the basic system (field 2 no other number).
            if (count > 6) return false;
            long id = 0, system = 0;
            if (read_int_field(small_field(line, 0), id) != IntField::number || id < 1) return false;
            if (count > 1 && read_int_field(small_field(line, 1), system) == IntField::number && system != 0)
                return false;
            double p[3] = {0, 0, 0};
            for (std::size_t k = 2; k < 5 && k < count; ++k) {
                const std::string_view f = small_field(line, k);
                if (!trim(f).empty() && !parse_nastran_real(f, p[k - 2])) return false;
            }
            model_.node_id.push_back(id);
            model_.x.push_back(p[0]);
            model_.y.push_back(p[1]);
            model_.z.push_back(p[2]);
            ++model_.known_cards;
            return true;
        }
        // Elements whose corners all stand on the first line, each a grid number.
        Shape shape;
        std::size_t corners;
        if (equals_upper(name, "CTETRA")) {
            shape = Shape::tetra, corners = 4;
        } else if (equals_upper(name, "CQUAD4")) {
            shape = Shape::quad, corners = 4;
        } else if (equals_upper(name, "CTRIA3")) {
            shape = Shape::tria, corners = 3;
        } else {
            return false;
        }
        if (count != corners + 2) return false;
        long id = 0, property = 0, nodes[4];
        if (read_int_field(small_field(line, 0), id) != IntField::number || id < 1) return false;
        if (read_int_field(small_field(line, 1), property) != IntField::number) return false;
        for (std::size_t k = 0; k < corners; ++k) {
            long& v = nodes[k];
            if (read_int_field(small_field(line, k + 2), v) != IntField::number || v < 1 || v > 2147483647L)
                return false;
        }
        model_.add_element(id, shape, property, nodes, static_cast<int>(corners));
        ++model_.known_cards;
        return true;
    }

    // A THRU range is spelled out number by number as it is read when it is short. A
    // longer one may span numbers no grid point or element has, up to the largest a
    // field holds: it is kept and takes the numbers the model has once the file is read.
    static constexpr long longest_spelled_range = 1000;

    void fault(const Card& c, const char* what) {
        model_.faults.push_back(std::string(c.name) + " " + std::string(c.at(0)) + ": " + what);
    }

    void element(const Card& c, Shape shape, std::size_t max_nodes, int corners, int full) {
        long id = 0;
        if (c.fields.empty() || read_int_field(c.fields[0], id) != IntField::number || id < 1)
            return fault(c, "no element number");
        const long property = c.integer(1, id);
        // The node fields, trailing blanks dropped; a blank inside counts as missing.
        long nodes[20];
        int count = 0, given = 0;
        const std::size_t last = std::min(c.fields.size(), max_nodes + 2);
        for (std::size_t k = 2; k < last; ++k) {
            long v = 0;
            const IntField read = read_int_field(c.fields[k], v);
            if (read == IntField::blank) {
                v = 0;
            } else if (read == IntField::other || v < 0 || v > 2147483647L) {
                return fault(c, "a node field is no number");
            }
            nodes[count++] = v;
            given += v != 0 ? 1 : 0;
        }
        while (count > 0 && nodes[count - 1] == 0) --count;
        if (count == full && given == full) {
            if (shape == Shape::triax) {
                // The ring triangle alternates corners and mid-side nodes.
                const long ordered[6] = {nodes[0], nodes[2], nodes[4], nodes[1], nodes[3], nodes[5]};
                model_.add_element(id, shape, property, ordered, 6);
            } else {
                model_.add_element(id, shape, property, nodes, full);
            }
        } else if (count == corners && given == corners) {
            model_.add_element(id, shape, property, nodes, corners);
        } else {
            return fault(c, "the element has not the node count of its kind");
        }
        ++model_.known_cards;
    }

    void use(const Card& c) {
        const std::string_view n = c.name;
        if (equals_upper(n, "GRID")) {
            long id = 0;
            double p[3] = {0, 0, 0};
            if (!parse_int(c.at(0), id) || id < 1) return fault(c, "no grid number");
            // Coordinates in another system would put the point elsewhere: such a grid
            // point is refused, and so is every element on it.
            if (c.integer(1) != 0) return fault(c, "only the basic coordinate system is read");
            for (int k = 0; k < 3; ++k) {
                if (!c.blank(2 + k) && !c.real(2 + k, p[k])) return fault(c, "a coordinate is no number");
            }
            model_.node_id.push_back(id);
            model_.x.push_back(p[0]);
            model_.y.push_back(p[1]);
            model_.z.push_back(p[2]);
            // Permanent single-point constraints of the grid point.
            for (char d : c.at(6)) {
                if (d >= '1' && d <= '6') model_.loads.push_back({id, d - '0', 2, 0.0, false});
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "CTETRA")) {
            element(c, Shape::tetra, 10, 4, 10);
        } else if (equals_upper(n, "CHEXA")) {
            element(c, Shape::hexa, 20, 8, 20);
        } else if (equals_upper(n, "CPENTA")) {
            element(c, Shape::penta, 15, 6, 15);
        } else if (equals_upper(n, "CQUAD4")) {
            element(c, Shape::quad, 4, 4, 4);
        } else if (equals_upper(n, "CQUAD8")) {
            element(c, Shape::quad, 8, 4, 8);
        } else if (equals_upper(n, "CTRIA3")) {
            element(c, Shape::tria, 3, 3, 3);
        } else if (equals_upper(n, "CTRIA6")) {
            element(c, Shape::tria, 6, 3, 6);
        } else if (equals_upper(n, "CQUADX8")) {
            element(c, Shape::quadx, 8, 8, 8);
        } else if (equals_upper(n, "CTRIAX6")) {
            // The second field names the material itself.
            element(c, Shape::triax, 6, 6, 6);
            if (!model_.element_property.empty() && model_.element_id.back() == c.integer(0)) {
                model_.element_property.set_back(-model_.element_property.back());
            } else if (log_ != nullptr && model_.element_property.empty()) {
                log_->ring_signs.push_back(c.integer(0));
            }
        } else if (equals_upper(n, "PSOLID")) {
            long id = 0;
            if (!parse_int(c.at(0), id)) return fault(c, "no property number");
            if (log_ != nullptr) {
                log_->properties.push_back({id, c.integer(1), false, 0.0});
            } else {
                model_.properties[id].material = c.integer(1);
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "PSHELL")) {
            long id = 0;
            if (!parse_int(c.at(0), id)) return fault(c, "no property number");
            double t = 0;
            const bool thick = c.real(2, t);
            if (log_ != nullptr) {
                log_->properties.push_back({id, c.integer(1), thick, t});
            } else {
                ForeignProperty& p = model_.properties[id];
                p.material = c.integer(1);
                if (thick) p.thickness = t;
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "MAT1")) {
            long id = 0;
            if (!parse_int(c.at(0), id)) return fault(c, "no material number");
            double e = 0, g = 0, nu = 0;
            const bool has_e = c.real(1, e), has_g = c.real(2, g), has_nu = c.real(3, nu);
            if (!has_e && has_g && has_nu) e = 2.0 * g * (1.0 + nu);
            if (has_e && has_g && !has_nu && g != 0.0) nu = e / (2.0 * g) - 1.0;
            if (!has_e && !(has_g && has_nu)) return fault(c, "no Young's modulus");
            if (log_ != nullptr) {
                log_->materials.push_back({id, {e, nu}});
            } else {
                model_.materials[id] = {e, nu};
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "SPC")) {
            for (std::size_t k = 1; k <= 4; k += 3) {
                long node = 0;
                if (!parse_int(c.at(k), node)) break;
                double value = 0;
                if (!c.blank(k + 2) && !c.real(k + 2, value)) return fault(c, "the displacement is no number");
                for (char d : c.at(k + 1)) {
                    if (d >= '1' && d <= '6') model_.loads.push_back({node, d - '0', 2, value, false});
                }
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "SPC1")) {
            const std::string_view dofs = c.at(1);
            std::vector<std::pair<long, bool>> grid;
            for (std::size_t k = 2; k < c.fields.size(); ++k) {
                if (equals_upper(c.at(k), "THRU")) {
                    long from = 0, to = 0;
                    if (!parse_int(c.at(k - 1), from) || !parse_int(c.at(k + 1), to)) {
                        return fault(c, "a THRU range without its ends");
                    }
                    if (to - from > longest_spelled_range) {
                        model_.long_ranges.push_back({from, to, false, std::string(dofs), 0.0});
                        grid.push_back({to, false});
                    } else {
                        for (long g = from + 1; g <= to; ++g) grid.push_back({g, g < to});
                    }
                    ++k;
                    continue;
                }
                long g = 0;
                if (parse_int(c.at(k), g)) grid.push_back({g, false});
            }
            for (const auto& [g, inside_range] : grid) {
                for (char d : dofs) {
                    if (d >= '1' && d <= '6') model_.loads.push_back({g, d - '0', 2, 0.0, inside_range});
                }
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "FORCE") || equals_upper(n, "MOMENT")) {
            const int base = equals_upper(n, "FORCE") ? 1 : 4;
            long node = 0;
            double f = 0, d[3] = {0, 0, 0};
            if (!parse_int(c.at(1), node) || !c.real(3, f)) return fault(c, "no grid point or no magnitude");
            for (int k = 0; k < 3; ++k) {
                if (!c.blank(4 + k) && !c.real(4 + k, d[k])) return fault(c, "a direction is no number");
            }
            if (c.integer(2) != 0) return fault(c, "only the basic coordinate system is read");
            for (int k = 0; k < 3; ++k) {
                if (f * d[k] != 0.0) model_.loads.push_back({node, base + k, 1, f * d[k], false});
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "PLOAD4")) {
            long element = 0;
            double p = 0;
            if (!parse_int(c.at(1), element) || !c.real(2, p)) return fault(c, "no element or no pressure");
            if (equals_upper(c.at(6), "THRU")) {
                long last = element;
                parse_int(c.at(7), last);
                if (last - element > longest_spelled_range) {
                    model_.pressures.push_back({element, p, 0, 0, 0});
                    model_.long_ranges.push_back({element, last, true, {}, p});
                    model_.pressures.push_back({last, p, 0, 0, 0});
                } else {
                    for (long e = element; e <= last; ++e) model_.pressures.push_back({e, p, 0, 0, 0});
                }
            } else {
                model_.pressures.push_back({element, p, c.integer(6), c.integer(7), 0});
            }
            for (std::size_t k = 3; k < 6; ++k) {
                double corner = p;
                if (c.real(k, corner) && corner != p) {
                    fault(c, "pressures differing over the face are taken as the first one");
                    break;
                }
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "PLOAD2")) {
            double p = 0;
            if (!c.real(1, p)) return fault(c, "no pressure");
            for (std::size_t k = 2; k < c.fields.size(); ++k) {
                long e = 0;
                if (equals_upper(c.at(k), "THRU")) {
                    long from = 0, to = 0;
                    if (!parse_int(c.at(k - 1), from) || !parse_int(c.at(k + 1), to)) {
                        return fault(c, "a THRU range without its ends");
                    }
                    if (to - from > longest_spelled_range) {
                        model_.long_ranges.push_back({from, to, true, {}, p});
                        model_.pressures.push_back({to, p, 0, 0, 0});
                    } else {
                        for (long g = from + 1; g <= to; ++g) model_.pressures.push_back({g, p, 0, 0, 0});
                    }
                    ++k;
                } else if (parse_int(c.at(k), e)) {
                    model_.pressures.push_back({e, p, 0, 0, 0});
                }
            }
            ++model_.known_cards;
        } else {
            ++model_.unknown_cards[std::string(n)];
        }
    }

    ForeignModel& model_;
    PartLog* log_;
    Card card_;
    bool open_ = false;
};

template <std::size_t N>
bool starts_with_upper(std::string_view line, const char (&word)[N]) {
    return line.size() >= N - 1 && equals_upper(line.substr(0, N - 1), word);
}

}  // namespace

void advise_huge_pages(const void* data, std::size_t bytes) { platform::advise_huge_pages(data, bytes); }

void populate_large(const void* data, std::size_t bytes) {
    constexpr std::uintptr_t huge = platform::huge_page_size;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + bytes;
    if (data == nullptr || bytes < 4 * huge) return;
    const std::uintptr_t threads = static_cast<std::uintptr_t>(worker_threads(4));
    // Pieces on huge page bounds, so that no two threads fault one huge page.
    std::vector<std::uintptr_t> bounds(threads + 1, end);
    bounds[0] = begin;
    for (std::uintptr_t k = 1; k < threads; ++k)
        bounds[k] =
            std::max(bounds[k - 1], std::min(end, (begin + (end - begin) * k / threads + huge - 1) & ~(huge - 1)));
    auto populate = [&bounds](std::uintptr_t k) {
        if (bounds[k + 1] > bounds[k])
            platform::populate_for_writing(reinterpret_cast<const void*>(bounds[k]), bounds[k + 1] - bounds[k]);
    };
    std::vector<std::thread> helpers;
    for (std::uintptr_t k = 1; k < threads; ++k) helpers.emplace_back(populate, k);
    populate(0);
    for (std::thread& t : helpers) t.join();
}

bool parse_nastran_real(std::string_view field, double& value) {
    field = trim(field);
    constexpr std::size_t longest = 40;
    if (field.empty() || field.size() > longest) return false;
    // A plain decimal ("0.25", "-1.5E+3") goes to from_chars as it stands; every
    // other form is spelled out below first.
    bool plain = field[0] != '+';
    for (std::size_t i = 0; i < field.size() && plain; ++i) {
        const char c = field[i];
        if ((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e') continue;
        plain = (c == '-' || c == '+') && (i == 0 || field[i - 1] == 'E' || field[i - 1] == 'e');
    }
    if (plain) {
        double quick = 0;
        const auto result = std::from_chars(field.data(), field.data() + field.size(), quick);
        if (result.ec == std::errc() && result.ptr == field.data() + field.size()) {
            value = quick;
            return true;
        }
    }
    // Every character but the first may gain an "E" before it.
    char buffer[2 * longest + 1];
    std::size_t used = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == 'D' || c == 'd') c = 'E';
        // A sign behind a digit or a point starts an exponent written without its "E".
        if ((c == '+' || c == '-') && i > 0) {
            const char before = field[i - 1];
            if (before != 'E' && before != 'e' && before != 'D' && before != 'd') buffer[used++] = 'E';
        }
        buffer[used++] = c;
    }
    buffer[used] = '\0';
    // A number is decimal and finite, as everywhere in the project: strtod's
    // hexadecimals ("0x1p3"), "inf" and "nan" are no number of a card.
    for (std::size_t i = 0; i < used; ++i) {
        const char c = buffer[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == 'e' || c == '+' || c == '-')) return false;
    }
    // Plain decimals go to from_chars, which rounds as strtod does; a leading "+" and
    // values out of range to strtod itself.
    if (buffer[0] != '+') {
        double quick = 0;
        const auto result = std::from_chars(buffer, buffer + used, quick);
        if (result.ec == std::errc() && result.ptr == buffer + used) {
            value = quick;
            return true;
        }
    }
    char* end = nullptr;
    const double v = std::strtod(buffer, &end);
    if (end != buffer + used || !std::isfinite(v)) return false;
    value = v;
    return true;
}

namespace {

bool is_begin_bulk(std::string_view line) {
    return starts_with_upper(line, "BEGIN") && line.find("BULK") != std::string_view::npos;
}

// Whether a line opens a card, so that the card before it is complete: not empty
// (but for its return), no comment and no continuation.
bool opens_card(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return false;
    const char first = line[0];
    return first != '$' && first != '+' && first != '*' && first != ',' && first != ' ' && first != '\t';
}

// Room for the cards that `bulk_bytes` of text can hold, so that the arrays never
// move while they grow, whichever cards the text holds: a copy would touch their
// memory twice. Room that is never written costs no memory.
void reserve_for_bulk(std::size_t bulk_bytes, ForeignModel& model) {
    // The shortest lines in use: an element card in free field with short numbers
    // (some 20 bytes, 4 or 5 a node), a grid point likewise (16 bytes).
    const std::size_t elements = bulk_bytes / 20 + 16, grids = bulk_bytes / 16 + 16;
    reserve_large(model.element_id, elements);
    reserve_large(model.element_shape, elements);
    reserve_large(model.element_property, elements);
    reserve_large(model.element_start, elements + 1);
    reserve_large(model.element_nodes, bulk_bytes / 4 + 64);
    reserve_large(model.node_id, grids);
    reserve_large(model.x, grids);
    reserve_large(model.y, grids);
    reserve_large(model.z, grids);
}

// The end of the line that starts at `pos` (its break, or the end of the text), and
// whether the line holds a comma, looked for in one pass.
inline std::size_t line_end(const char* data, std::size_t pos, const std::size_t size, bool& comma) {
    std::uint64_t commas = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has the instructions.
    const __m128i breaks16 = _mm_set1_epi8('\n'), commas16 = _mm_set1_epi8(',');
    for (; pos + 16 <= size; pos += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const unsigned breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, breaks16)));
        const unsigned here = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, commas16)));
        if (breaks != 0) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(breaks));
            comma = (commas | (here & ((1u << at) - 1))) != 0;
            return pos + at;
        }
        commas |= here;
    }
#endif
    // Eight bytes at a time.
    for (; pos + 8 <= size; pos += 8) {
        std::uint64_t v;
        std::memcpy(&v, data + pos, 8);
        if (!little_endian()) v = __builtin_bswap64(v);
        const std::uint64_t breaks = bytes_equal(v, '\n');
        const std::uint64_t here = bytes_equal(v, ',');
        if (breaks != 0) {
            const unsigned at = static_cast<unsigned>(__builtin_ctzll(breaks));
            comma = (commas | (here & ((std::uint64_t(1) << at) - 1))) != 0;
            return pos + at / 8;
        }
        commas |= here;
    }
    while (pos < size && data[pos] != '\n') commas |= data[pos++] == ',';
    comma = commas != 0;
    return pos;
}

// The bulk data line by line up to "ENDDATA".
class BulkReader {
public:
    explicit BulkReader(ForeignModel& model, PartLog* log = nullptr) : reader_(model, log) {}

    // The lines of `text`, the last one also without its line break; false once
    // "ENDDATA" ended the bulk data.
    bool lines(std::string_view text) {
        const char* const data = text.data();
        const std::size_t size = text.size();
        for (std::size_t pos = 0; pos < size;) {
            bool comma = false;
            const std::size_t end = line_end(data, pos, size, comma);
            const std::string_view line(data + pos, end - pos);
            pos = end + 1;
            if (!line.empty() && (line[0] == 'E' || line[0] == 'e') && starts_with_upper(line, "ENDDATA")) return false;
            // Whether the next line opens a card: one that could be empty or a comment
            // leaves it open.
            bool complete = false;
            if (pos < size) {
                const char next = data[pos];
                complete = next != '\n' && next != '\r' && next != '$' && next != '+' && next != '*' && next != ',' &&
                    next != ' ' && next != '\t';
            }
            reader_.line(line, comma, complete);
        }
        return true;
    }
    // Uses the open card, whose fields point into the text read so far.
    void finish() { reader_.finish(); }

private:
    CardReader reader_;
};

}  // namespace

namespace {

// The numbers inside the long THRU ranges that a grid point (an element for a
// pressure) has, in the order of the numbers.
void take_long_ranges(ForeignModel& model) {
    if (model.long_ranges.empty()) return;
    std::vector<long> grids(model.node_id);
    std::vector<long> elements(model.element_total());
    for (std::size_t e = 0; e < elements.size(); ++e) elements[e] = model.element_id[e];
    for (std::vector<long>* ids : {&grids, &elements}) {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    for (const ForeignRange& r : model.long_ranges) {
        const std::vector<long>& ids = r.pressure ? elements : grids;
        for (auto it = std::upper_bound(ids.begin(), ids.end(), r.from); it != ids.end() && *it < r.to; ++it) {
            if (r.pressure) {
                model.pressures.push_back({*it, r.value, 0, 0, 0});
                continue;
            }
            for (char d : r.dofs) {
                if (d >= '1' && d <= '6') model.loads.push_back({*it, d - '0', 2, 0.0, true});
            }
        }
    }
    model.long_ranges.clear();
}

}  // namespace

void read_nastran_text(std::string_view text, ForeignModel& model) {
    // Executive and case control stand before "BEGIN BULK" when the file has it.
    std::size_t pos = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (is_begin_bulk(text.substr(at, end - at))) {
            pos = end + 1;
            break;
        }
        at = end + 1;
    }
    reserve_for_bulk(text.size() - std::min(pos, text.size()), model);
    BulkReader bulk(model);
    model.ended = !bulk.lines(text.substr(std::min(pos, text.size())));
    bulk.finish();
    take_long_ranges(model);
}

namespace {

// The bulk data of a large file is read in pieces of about this many bytes side by
// side, each piece's cards into a model of its own that is then appended to the
// whole. Pieces this small keep their text and arrays in memory that serves piece
// after piece: fresh memory costs the kernel more to hand out than the cards take to
// read.
constexpr std::size_t piece_bytes = std::size_t(192) << 10;
// Bytes read beyond a piece's end at once, for the lines up to the next card.
constexpr std::size_t piece_margin = std::size_t(8) << 10;

// A file read front to back into one buffer, which grows only for a piece that
// does not fit.
class FileBuffer {
public:
    FileBuffer(int fd, std::size_t size)
        : fd_(fd), size_(size), buffer_(std::min<std::size_t>(size, piece_bytes) + 1) {}

    // Starts again at `offset` with an empty buffer.
    void restart(std::size_t offset) {
        offset_ = std::min(offset, size_);
        held_ = 0;
    }
    // Reads more bytes behind those held; false at the end of the file (or when
    // it cannot be read, which failed() then tells).
    bool more() {
        if (offset_ >= size_ || failed_) return false;
        if (held_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
        ssize_t n;
        do {
            n = ::pread(fd_, buffer_.data() + held_, buffer_.size() - held_, static_cast<off_t>(offset_));
        } while (n < 0 && errno == EINTR);
        if (n < 0) failed_ = true;
        if (n <= 0) {
            size_ = offset_;  // a file that shrank ends here
            return false;
        }
        held_ += static_cast<std::size_t>(n);
        offset_ += static_cast<std::size_t>(n);
        return true;
    }
    // Drops the first bytes held.
    void drop(std::size_t bytes) {
        std::memmove(buffer_.data(), buffer_.data() + bytes, held_ - bytes);
        held_ -= bytes;
    }
    std::string_view held() const { return std::string_view(buffer_.data(), held_); }
    std::size_t start() const { return offset_ - held_; }  // the file offset of the first byte held
    std::size_t size() const { return size_; }
    bool failed() const { return failed_; }

private:
    int fd_;
    std::size_t size_;
    std::vector<char> buffer_;
    std::size_t held_ = 0;
    std::size_t offset_ = 0;
    bool failed_ = false;
};

// The offset of the bulk data: behind the line "BEGIN BULK", or 0 without one.
std::size_t find_bulk(FileBuffer& file) {
    file.restart(0);
    std::size_t checked = 0;  // bytes held whose lines were looked at
    for (;;) {
        const bool more = file.more();
        const std::string_view text = file.held();
        for (std::size_t nl; (nl = text.find('\n', checked)) != std::string_view::npos; checked = nl + 1) {
            if (is_begin_bulk(text.substr(checked, nl - checked))) return file.start() + nl + 1;
        }
        if (!more) {
            // The last line, without its line break.
            if (checked < text.size() && is_begin_bulk(text.substr(checked))) return file.start() + text.size() + 1;
            return 0;
        }
        file.drop(checked);
        checked = 0;
    }
}

// The start of the last whole line of `text` that opens a card, or 0.
std::size_t last_card_start(std::string_view text) {
    std::size_t end = text.rfind('\n');  // the break of the line looked at
    while (end != std::string_view::npos && end > 0) {
        const std::size_t before = text.rfind('\n', end - 1);
        const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
        if (start > 0 && opens_card(text.substr(start, end - start))) return start;
        if (before == std::string_view::npos) break;
        end = before;
    }
    return 0;
}

}  // namespace

namespace {

// Reads the cards of the bulk data whose lines start in [from, to) of the file
// (both the start of a line that opens a card, or the end of the file). False
// when the file cannot be read; `ended` tells whether "ENDDATA" stopped it.
bool read_cards(FileBuffer& file, std::size_t from, std::size_t to, BulkReader& reader, bool& ended) {
    // A card is used only once the line that opens the next is read, so the
    // buffer is handed on up to the last line that opens one.
    ended = false;
    file.restart(from);
    for (;;) {
        const bool more = file.more();
        if (file.failed()) return false;
        std::string_view text = file.held();
        const bool last = !more || file.start() + text.size() >= to;
        if (last) text = text.substr(0, std::min(text.size(), to - std::min(to, file.start())));
        const std::size_t cut = last ? text.size() : last_card_start(text);
        if (!last && cut == 0) continue;  // one card fills the buffer: read on
        const bool going = reader.lines(text.substr(0, cut));
        reader.finish();
        file.drop(cut);
        if (!going) {
            ended = true;
            return true;
        }
        if (last) return true;
    }
}

// Piece t of the bulk data [bulk, size): the cards whose opening lines start at or
// after bulk + t * piece_bytes and before the next piece's start. The lines behind
// a card that opens no card of their own (continuations, comments) go with it.
class Piece {
public:
    Piece() {
        // Room for a piece of small-field cards, which the arrays outgrow only for
        // denser text, once: they serve piece after piece.
        const std::size_t cards = piece_bytes / 40;
        model.element_shape.reserve(cards);
        model.element_nodes.reserve(piece_bytes / 8);
        for (std::vector<double>* v : {&model.x, &model.y, &model.z}) v->reserve(cards);
        model.node_id.reserve(cards);
        // The piece, the byte before it and the margin behind it.
        reserve(piece_bytes + 2 * piece_margin);
    }

    // Reads and parses piece t; false when the file cannot be read.
    bool read(int fd, std::size_t bulk, std::size_t size, std::size_t t) {
        model.clear();
        log = PartLog();
        ended = false;
        fd_ = fd;
        size_ = size;
        const std::size_t nominal = bulk + t * piece_bytes;
        const std::size_t next = std::min(size, nominal + piece_bytes);
        // From the byte before the piece, which tells whether a line starts at it.
        origin_ = t == 0 ? bulk : nominal - 1;
        held_ = 0;
        failed_ = false;
        if (!load(std::min(size_, next + piece_margin))) return false;
        std::size_t begin = nominal;
        if (t > 0) {
            begin = card_line_from(nominal, next);
            if (failed_) return false;
            if (begin >= next) return true;  // no card opens in the piece
        }
        const std::size_t end = card_line_from(next, size_);
        if (failed_) return false;
        BulkReader reader(model, &log);
        ended = !reader.lines(std::string_view(text_.get() + (begin - origin_), end - begin));
        reader.finish();
        return true;
    }

    ForeignModel model;
    PartLog log;
    bool ended = false;  // "ENDDATA" stood in the piece

private:
    // Holds the file's bytes from origin_ up to `to` (less at the end of the file);
    // false when they cannot be read.
    bool load(std::size_t to) {
        if (origin_ + held_ >= to) return true;
        reserve(to - origin_);
        while (origin_ + held_ < to) {
            ssize_t n;
            do {
                n = ::pread(fd_, text_.get() + held_, to - origin_ - held_, static_cast<off_t>(origin_ + held_));
            } while (n < 0 && errno == EINTR);
            if (n < 0) {
                failed_ = true;
                return false;
            }
            if (n == 0) {
                size_ = origin_ + held_;  // a file that shrank ends here
                break;
            }
            held_ += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Room for `bytes` of text, those held kept; the room is left as it is (no zeros
    // written that the file's bytes would cover at once).
    void reserve(std::size_t bytes) {
        if (bytes <= capacity_) return;
        const std::size_t room = std::max(bytes, 2 * capacity_);
        std::unique_ptr<char[]> more(new char[room]);
        if (held_ > 0) std::memcpy(more.get(), text_.get(), held_);
        text_ = std::move(more);
        capacity_ = room;
    }

    // The start of the first line at or after `offset` that opens a card, when one
    // starts before `before`; otherwise `before` or more (the end of the file where
    // none follows). The byte before `offset` is held.
    std::size_t card_line_from(std::size_t offset, std::size_t before) {
        if (offset >= size_) return size_;
        std::size_t line = offset;
        if (offset > origin_ && text_[offset - 1 - origin_] != '\n') {
            line = line_end(offset);
            if (line < size_) ++line;
        }
        while (line < before && line < size_) {
            const std::size_t end = line_end(line);
            if (failed_) return size_;
            if (opens_card(std::string_view(text_.get() + (line - origin_), end - line))) return line;
            line = end + 1;
        }
        return std::min(line, size_);
    }

    // The offset of the line break ending the line that holds `offset`, or the end of
    // the file; reads on as needed.
    std::size_t line_end(std::size_t offset) {
        std::size_t from = offset;
        for (;;) {
            const std::size_t held_end = origin_ + held_;
            const void* nl = std::memchr(text_.get() + (from - origin_), '\n', held_end - from);
            if (nl != nullptr) return origin_ + static_cast<std::size_t>(static_cast<const char*>(nl) - text_.get());
            if (held_end >= size_) return size_;
            from = held_end;
            if (!load(std::min(size_, held_end + std::max(piece_margin, held_)))) return size_;
            if (origin_ + held_ == held_end) return size_;
        }
    }

    int fd_ = -1;
    std::size_t size_ = 0;
    std::size_t origin_ = 0;  // the file offset of the first byte held
    std::unique_ptr<char[]> text_;
    std::size_t capacity_ = 0;
    std::size_t held_ = 0;
    bool failed_ = false;
};

// Joins a part onto the model made of the parts before it.
void join_part(ForeignModel& model, ForeignModel& part, const PartLog& log) {
    for (long id : log.ring_signs) {
        if (!model.element_property.empty() && model.element_id.back() == id)
            model.element_property.set_back(-model.element_property.back());
    }
    model.node_id.insert(model.node_id.end(), part.node_id.begin(), part.node_id.end());
    model.x.insert(model.x.end(), part.x.begin(), part.x.end());
    model.y.insert(model.y.end(), part.y.begin(), part.y.end());
    model.z.insert(model.z.end(), part.z.begin(), part.z.end());
    model.element_id.append(part.element_id);
    model.element_shape.insert(model.element_shape.end(), part.element_shape.begin(), part.element_shape.end());
    model.element_property.append(part.element_property);
    model.element_start.append(part.element_start);
    model.element_nodes.insert(model.element_nodes.end(), part.element_nodes.begin(), part.element_nodes.end());
    model.loads.insert(model.loads.end(), part.loads.begin(), part.loads.end());
    model.pressures.insert(model.pressures.end(), part.pressures.begin(), part.pressures.end());
    model.long_ranges.insert(model.long_ranges.end(), part.long_ranges.begin(), part.long_ranges.end());
    model.known_cards += part.known_cards;
    for (const auto& [name, count] : part.unknown_cards) model.unknown_cards[name] += count;
    model.faults.insert(model.faults.end(), part.faults.begin(), part.faults.end());
}

// Applies the property and material cards of a part's log, in file order.
void apply_log(ForeignModel& model, const PartLog& log) {
    for (const PartLog::Property& op : log.properties) {
        ForeignProperty& p = model.properties[op.id];
        p.material = op.material;
        if (op.has_thickness) p.thickness = op.thickness;
    }
    for (const auto& [id, material] : log.materials) model.materials[id] = material;
}

}  // namespace

bool read_nastran_file(const std::string& path, ForeignModel& model) {
    // Read piece by piece into buffers: a file of a million elements is read
    // once, front to back, and neither mapping it nor holding it whole pays.
    const int fd = platform::open_input_descriptor(path);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return false;
    }
    FileBuffer file(fd, static_cast<std::size_t>(info.st_size));
    const std::size_t bulk = std::min(find_bulk(file), file.size());
    if (file.failed()) {
        ::close(fd);
        return false;
    }
    const std::size_t size = file.size();
    reserve_for_bulk(size - bulk, model);
    // Large bulk data is read in pieces side by side, appended in file order.
    const int threads = size - bulk < (std::size_t(4) << 20) ? 1 : worker_threads(4);
    bool ok = true;
    if (threads == 1) {
        BulkReader reader(model);
        bool ended = false;
        ok = read_cards(file, bulk, size, reader, ended);
        model.ended = ended;
    } else {
        const std::size_t count = (size - bulk + piece_bytes - 1) / piece_bytes;
        std::vector<std::unique_ptr<Piece>> pieces(2 * static_cast<std::size_t>(threads));
        for (auto& p : pieces) p = std::make_unique<Piece>();
        // The first piece that met "ENDDATA": none behind it is read.
        std::atomic<std::size_t> ended_in{count};
        const std::function<bool(std::size_t, std::size_t)> make = [&](std::size_t t, std::size_t slot) {
            // Behind "ENDDATA" nothing is read, nor used.
            if (t > ended_in.load()) return true;
            Piece& p = *pieces[slot];
            if (!p.read(fd, bulk, size, t)) return false;
            if (p.ended) {
                std::size_t seen = ended_in.load();
                while (t < seen && !ended_in.compare_exchange_weak(seen, t)) {}
            }
            return true;
        };
        const std::function<void(std::size_t, std::size_t)> use = [&](std::size_t, std::size_t slot) {
            if (model.ended) return;
            Piece& p = *pieces[slot];
            join_part(model, p.model, p.log);
            apply_log(model, p.log);
            model.ended = p.ended;
        };
        ok = run_in_order(count, threads, pieces.size(), make, use) == count || model.ended;
    }
    ::close(fd);
    take_long_ranges(model);
    return ok;
}

}  // namespace vykg
