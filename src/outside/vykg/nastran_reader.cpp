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
#include <map>
#include <set>
#include <unordered_map>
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
    std::size_t offset = 0;  // where the card starts in the file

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

using Applies = ForeignUncarried::Applies;
struct Uncarried {
    const char* name;
    Applies applies;
    const char* german;
    const char* english;
};

// The cards that change the answer and that the project cannot hold.
const Uncarried* uncarried_card(std::string_view name) {
    static const char* const load_de = "eine Last dieser Art wird nicht uebernommen";
    static const char* const load_en = "a load of this kind is not imported";
    static const char* const temperature_de = "eine Temperaturlast wird nicht uebernommen";
    static const char* const temperature_en = "a temperature load is not imported";
    static const char* const coupling_de = "eine Kopplung von Freiheitsgraden wird nicht uebernommen";
    static const char* const coupling_en = "a coupling of degrees of freedom is not imported";
    static const char* const element_de = "ein Element dieser Art wird nicht uebernommen";
    static const char* const element_en = "an element of this kind is not imported";
    static const char* const mass_de = "eine Einzelmasse wird nicht uebernommen";
    static const char* const mass_en = "a concentrated mass is not imported";
    static const Uncarried table[] = {
        {"GRAV", Applies::with_load_set, load_de, load_en},
        {"ACCEL", Applies::with_load_set, load_de, load_en},
        {"ACCEL1", Applies::with_load_set, load_de, load_en},
        {"RFORCE", Applies::with_load_set, load_de, load_en},
        {"FORCE1", Applies::with_load_set, load_de, load_en},
        {"FORCE2", Applies::with_load_set, load_de, load_en},
        {"MOMENT1", Applies::with_load_set, load_de, load_en},
        {"MOMENT2", Applies::with_load_set, load_de, load_en},
        {"PLOAD", Applies::with_load_set, load_de, load_en},
        {"PLOAD1", Applies::with_load_set, load_de, load_en},
        {"SLOAD", Applies::with_load_set, load_de, load_en},
        {"DEFORM", Applies::with_load_set, load_de, load_en},
        {"TEMP", Applies::with_temperature_set, temperature_de, temperature_en},
        {"TEMPD", Applies::with_temperature_set, temperature_de, temperature_en},
        {"TEMPP1", Applies::with_temperature_set, temperature_de, temperature_en},
        {"TEMPRB", Applies::with_temperature_set, temperature_de, temperature_en},
        {"MPC", Applies::with_mpc_set, coupling_de, coupling_en},
        {"MPCADD", Applies::with_mpc_set, coupling_de, coupling_en},
        {"RBE1", Applies::always, coupling_de, coupling_en},
        {"RBE2", Applies::always, coupling_de, coupling_en},
        {"RBE3", Applies::always, coupling_de, coupling_en},
        {"RBAR", Applies::always, coupling_de, coupling_en},
        {"RBAR1", Applies::always, coupling_de, coupling_en},
        {"RROD", Applies::always, coupling_de, coupling_en},
        {"RSPLINE", Applies::always, coupling_de, coupling_en},
        {"RTRPLT", Applies::always, coupling_de, coupling_en},
        {"CBAR", Applies::always, element_de, element_en},
        {"CBEAM", Applies::always, element_de, element_en},
        {"CROD", Applies::always, element_de, element_en},
        {"CONROD", Applies::always, element_de, element_en},
        {"CTUBE", Applies::always, element_de, element_en},
        {"CSHEAR", Applies::always, element_de, element_en},
        {"CELAS1", Applies::always, element_de, element_en},
        {"CELAS2", Applies::always, element_de, element_en},
        {"CELAS3", Applies::always, element_de, element_en},
        {"CELAS4", Applies::always, element_de, element_en},
        {"CBUSH", Applies::always, element_de, element_en},
        {"CGAP", Applies::always, element_de, element_en},
        {"CONM1", Applies::always, mass_de, mass_en},
        {"CONM2", Applies::always, mass_de, mass_en},
        {"CMASS1", Applies::always, mass_de, mass_en},
        {"CMASS2", Applies::always, mass_de, mass_en},
        {"CMASS3", Applies::always, mass_de, mass_en},
        {"CMASS4", Applies::always, mass_de, mass_en},
    };
    for (const Uncarried& u : table) {
        const std::string_view word = u.name;
        if (name.size() != word.size()) continue;
        std::size_t i = 0;
        while (i < word.size() && upper_ascii(name[i]) == word[i]) ++i;
        if (i == word.size()) return &u;
    }
    return nullptr;
}

class CardReader {
public:
    explicit CardReader(ForeignModel& model, PartLog* log = nullptr) : model_(model), log_(log) {}

    // The text handed over next starts `offset` bytes into the file at `base`: a card
    // that must be refused is named by its line.
    void place(const char* base, std::size_t offset) {
        base_ = base;
        base_offset_ = offset;
    }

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
        card_.offset = base_ == nullptr ? 0 : base_offset_ + static_cast<std::size_t>(raw.data() - base_);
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
            // Nor a displacement system (field 7).
            if (count > 5 && read_int_field(small_field(line, 5), system) != IntField::blank && system != 0)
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
            for (int k = 0; k < 3; ++k) {
                if (!c.blank(2 + k) && !c.real(2 + k, p[k])) return fault(c, "a coordinate is no number");
            }
            // Coordinates (CP) and displacements (CD) in a system of the file are turned
            // into the basic system once the whole file is read.
            const long position = c.integer(1), displacement = c.integer(5);
            if (position < 0 || displacement < 0)
                return refuse(c, "kein Koordinatensystem, das gelesen wird (CP, CD)",
                              "no coordinate system that is read (CP, CD)");
            if (position != 0 || displacement != 0)
                model_.grid_systems.push_back({id, position, displacement, c.offset});
            model_.node_id.push_back(id);
            model_.x.push_back(p[0]);
            model_.y.push_back(p[1]);
            model_.z.push_back(p[2]);
            // Permanent single-point constraints of the grid point.
            for (char d : c.at(6)) {
                if (d >= '1' && d <= '6') model_.loads.push_back({id, d - '0', 2, 0.0, false, 0, false, c.offset});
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
        } else if (equals_upper(n, "SPC") || equals_upper(n, "SPCD")) {
            // SPCD gives the value of a held DOF: a load set selects it.
            const bool enforced = equals_upper(n, "SPCD");
            const long set = c.integer(0);
            for (std::size_t k = 1; k <= 4; k += 3) {
                long node = 0;
                if (!parse_int(c.at(k), node)) break;
                double value = 0;
                if (!c.blank(k + 2) && !c.real(k + 2, value)) return fault(c, "the displacement is no number");
                for (char d : c.at(k + 1)) {
                    if (d >= '1' && d <= '6')
                        model_.loads.push_back({node, d - '0', 2, value, false, set, enforced, c.offset});
                }
            }
            ++model_.set_cards[{enforced ? "SPCD" : "SPC", set}];
            ++model_.known_cards;
        } else if (equals_upper(n, "SPC1")) {
            const long set = c.integer(0);
            const std::string_view dofs = c.at(1);
            std::vector<std::pair<long, bool>> grid;
            for (std::size_t k = 2; k < c.fields.size(); ++k) {
                if (equals_upper(c.at(k), "THRU")) {
                    long from = 0, to = 0;
                    if (!parse_int(c.at(k - 1), from) || !parse_int(c.at(k + 1), to)) {
                        return fault(c, "a THRU range without its ends");
                    }
                    // A range's numbers, its ends too, need not all be grid points.
                    if (!grid.empty() && grid.back().first == from) grid.back().second = true;
                    if (to - from > longest_spelled_range) {
                        model_.long_ranges.push_back({from, to, false, std::string(dofs), 0.0, set, c.offset});
                        grid.push_back({to, true});
                    } else {
                        for (long g = from + 1; g <= to; ++g) grid.push_back({g, true});
                    }
                    ++k;
                    continue;
                }
                long g = 0;
                if (parse_int(c.at(k), g)) grid.push_back({g, false});
            }
            for (const auto& [g, inside_range] : grid) {
                for (char d : dofs) {
                    if (d >= '1' && d <= '6')
                        model_.loads.push_back({g, d - '0', 2, 0.0, inside_range, set, false, c.offset});
                }
            }
            ++model_.set_cards[{"SPC1", set}];
            ++model_.known_cards;
        } else if (equals_upper(n, "FORCE") || equals_upper(n, "MOMENT")) {
            const bool force = equals_upper(n, "FORCE");
            const int base = force ? 1 : 4;
            long node = 0, set = 0, system = 0;
            double f = 0, d[3] = {0, 0, 0};
            if (!parse_int(c.at(1), node) || !c.real(3, f)) return fault(c, "no grid point or no magnitude");
            for (int k = 0; k < 3; ++k) {
                if (!c.blank(4 + k) && !c.real(4 + k, d[k])) return fault(c, "a direction is no number");
            }
            parse_int(c.at(0), set);
            if ((!c.blank(2) && !parse_int(c.at(2), system)) || system < 0)
                return refuse(c, "kein Koordinatensystem (CID)", "no coordinate system (CID)");
            if (system != 0) {
                // Its direction is turned into the basic system once the systems are known.
                model_.oriented_loads.push_back({node, base, set, system, {f * d[0], f * d[1], f * d[2]}, c.offset});
            } else {
                for (int k = 0; k < 3; ++k) {
                    if (f * d[k] != 0.0)
                        model_.loads.push_back({node, base + k, 1, f * d[k], false, set, false, c.offset});
                }
            }
            ++model_.set_cards[{force ? "FORCE" : "MOMENT", set}];
            ++model_.known_cards;
        } else if (equals_upper(n, "PLOAD4")) {
            long element = 0;
            double p = 0;
            if (!parse_int(c.at(1), element) || !c.real(2, p)) return fault(c, "no element or no pressure");
            const long set = c.integer(0);
            // The project's pressures act normal to the face and alike at its corners:
            // another one refuses the file where its set applies.
            bool varies = false;
            for (std::size_t k = 3; k < 6; ++k) {
                double corner = p;
                varies = varies || (c.real(k, corner) && corner != p);
            }
            double direction = 0.0;
            bool directed = c.integer(8) != 0;
            for (std::size_t k = 9; k < 12; ++k) directed = directed || (c.real(k, direction) && direction != 0.0);
            if (varies || directed) {
                model_.uncarried.push_back(
                    {Applies::with_load_set, set, c.offset,
                     varies ? "ein Druck, der sich ueber die Flaeche aendert, wird nicht uebernommen"
                            : "ein Druck mit eigener Richtung (CID, N1-N3) wird nicht uebernommen",
                     varies ? "a pressure that varies over the face is not imported"
                            : "a pressure with a direction of its own (CID, N1-N3) is not imported"});
                ++model_.known_cards;
                return;
            }
            if (equals_upper(c.at(6), "THRU")) {
                long last = element;
                parse_int(c.at(7), last);
                if (last - element > longest_spelled_range) {
                    model_.pressures.push_back({element, p, 0, 0, 0, set, true});
                    model_.long_ranges.push_back({element, last, true, {}, p, set, c.offset});
                    model_.pressures.push_back({last, p, 0, 0, 0, set, true});
                } else {
                    for (long e = element; e <= last; ++e) model_.pressures.push_back({e, p, 0, 0, 0, set, true});
                }
            } else {
                model_.pressures.push_back({element, p, c.integer(6), c.integer(7), 0, set});
            }
            ++model_.set_cards[{"PLOAD4", set}];
            ++model_.known_cards;
        } else if (equals_upper(n, "PLOAD2")) {
            double p = 0;
            if (!c.real(1, p)) return fault(c, "no pressure");
            const long set = c.integer(0);
            ++model_.set_cards[{"PLOAD2", set}];
            for (std::size_t k = 2; k < c.fields.size(); ++k) {
                long e = 0;
                if (equals_upper(c.at(k), "THRU")) {
                    long from = 0, to = 0;
                    if (!parse_int(c.at(k - 1), from) || !parse_int(c.at(k + 1), to)) {
                        return fault(c, "a THRU range without its ends");
                    }
                    // The range's first number was taken as a number of its own.
                    if (!model_.pressures.empty() && model_.pressures.back().element == from)
                        model_.pressures.back().from_range = true;
                    if (to - from > longest_spelled_range) {
                        model_.long_ranges.push_back({from, to, true, {}, p, set, c.offset});
                        model_.pressures.push_back({to, p, 0, 0, 0, set, true});
                    } else {
                        for (long g = from + 1; g <= to; ++g) model_.pressures.push_back({g, p, 0, 0, 0, set, true});
                    }
                    ++k;
                } else if (parse_int(c.at(k), e)) {
                    model_.pressures.push_back({e, p, 0, 0, 0, set});
                }
            }
            ++model_.known_cards;
        } else if (equals_upper(n, "LOAD")) {
            ForeignCombination combination;
            combination.offset = c.offset;
            if (!parse_int(c.at(0), combination.id) || !c.real(1, combination.scale))
                return refuse(c, "kein Satz oder kein Faktor", "no set or no scale factor");
            for (std::size_t k = 2; k < c.fields.size() && !c.blank(k); k += 2) {
                double factor = 0;
                long set = 0;
                if (!c.real(k, factor) || !parse_int(c.at(k + 1), set))
                    return refuse(c, "ein Faktor oder Satz ist keine Zahl", "a factor or set is no number");
                combination.parts.push_back({factor, set});
            }
            if (combination.parts.empty()) return refuse(c, "keine Saetze", "no sets");
            model_.combinations.push_back(std::move(combination));
            ++model_.known_cards;
        } else if (n.size() == 6 && equals_upper(n.substr(0, 4), "CORD") && (n[4] == '1' || n[4] == '2') &&
                   std::strchr("RCSrcs", n[5]) != nullptr) {
            coordinate_system(c, n[4] == '1', upper_ascii(n[5]));
        } else if (const Uncarried* u = uncarried_card(n)) {
            model_.uncarried.push_back(
                {u->applies, u->applies == Applies::always ? 0 : c.integer(0), c.offset, u->german, u->english});
            ++model_.known_cards;
        } else {
            ++model_.unknown_cards[std::string(n)];
        }
    }

    // A card that the model cannot carry: the file is refused, naming it.
    void refuse(const Card& c, const char* german, const char* english) {
        std::string name(c.name);
        for (char& ch : name) ch = upper_ascii(ch);
        model_.refusals.push_back({c.offset, name, 0, german, english});
    }

    // CORD1R, CORD1C, CORD1S (two systems a card, each by three grid points) and
    // CORD2R, CORD2C, CORD2S (one by three points in a reference system).
    void coordinate_system(const Card& c, bool by_grids, char type) {
        if (by_grids) {
            for (std::size_t k = 0; k < 8; k += 4) {
                if (k > 0 && c.blank(k)) break;
                ForeignSystem s;
                s.type = type;
                s.by_grids = true;
                s.offset = c.offset;
                if (!parse_int(c.at(k), s.id) || s.id < 1) return refuse(c, "keine Systemnummer", "no system number");
                for (int g = 0; g < 3; ++g) {
                    if (!parse_int(c.at(k + 1 + static_cast<std::size_t>(g)), s.grids[g]))
                        return refuse(c, "ein Gitterpunkt fehlt", "a grid point is missing");
                }
                model_.systems.push_back(s);
            }
        } else {
            ForeignSystem s;
            s.type = type;
            s.offset = c.offset;
            if (!parse_int(c.at(0), s.id) || s.id < 1) return refuse(c, "keine Systemnummer", "no system number");
            if (!c.blank(1) && !parse_int(c.at(1), s.reference))
                return refuse(c, "kein Bezugssystem (RID)", "no reference system (RID)");
            for (int p = 0; p < 3; ++p) {
                for (int k = 0; k < 3; ++k) {
                    const std::size_t f = 2 + static_cast<std::size_t>(3 * p + k);
                    if (!c.blank(f) && !c.real(f, s.points[p][k]))
                        return refuse(c, "eine Koordinate ist keine Zahl", "a coordinate is no number");
                }
            }
            model_.systems.push_back(s);
        }
        ++model_.known_cards;
    }

    ForeignModel& model_;
    PartLog* log_;
    Card card_;
    bool open_ = false;
    const char* base_ = nullptr;
    std::size_t base_offset_ = 0;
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
    // The text handed over next starts `offset` bytes into the file at `base`.
    void place(const char* base, std::size_t offset) { reader_.place(base, offset); }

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
                model.pressures.push_back({*it, r.value, 0, 0, 0, r.set, true});
                continue;
            }
            for (char d : r.dofs) {
                if (d >= '1' && d <= '6') model.loads.push_back({*it, d - '0', 2, 0.0, true, r.set, false, r.offset});
            }
        }
    }
    model.long_ranges.clear();
}

// What the case control (the part between "CEND" and "BEGIN BULK") selects: the
// support set (SPC =) and the load set (LOAD =) of one subcase, the first where the
// file has several; a selection above every SUBCASE holds for those that give none.
class CaseControl {
public:
    void line(std::string_view text, long number) {
        // Most lines of a file without "BEGIN BULK" are grid points and elements: they
        // are passed over at their first letter.
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) return;
        const char letter = upper_ascii(text[first]);
        if (letter != 'S' && letter != 'L' && letter != 'M' && letter != 'T') return;
        std::string upper;
        for (char ch : text) {
            if (ch == '$') break;
            if (ch != ' ' && ch != '\t' && ch != '\r') upper += upper_ascii(ch);
        }
        if (upper.rfind("SUBCASE", 0) == 0) {
            long id = 0;
            ++subcases_;
            if (subcases_ == 1 && parse_int(std::string_view(upper).substr(7), id)) first_subcase_ = id;
            return;
        }
        if (subcases_ > 1) return;  // only the first subcase is read
        // "MPC = n" and the temperature sets ("TEMPERATURE(LOAD) = n", "TEMP = n", ...)
        // choose cards that the project cannot carry: they only need to be known.
        const std::size_t equals = upper.find('=');
        if (equals != std::string::npos && (upper.rfind("MPC=", 0) == 0 || upper.rfind("TEMP", 0) == 0)) {
            Selection& s = upper[0] == 'M' ? mpc_[subcases_ > 0 ? 1 : 0] : temperature_[subcases_ > 0 ? 1 : 0];
            if (parse_int(std::string_view(upper).substr(equals + 1), s.set)) {
                s.given = true;
                s.line = number;
            }
            return;
        }
        for (Selection* s : {&spc_[subcases_ > 0 ? 1 : 0], &load_[subcases_ > 0 ? 1 : 0]}) {
            const std::string word = s == &spc_[0] || s == &spc_[1] ? "SPC=" : "LOAD=";
            if (upper.rfind(word, 0) != 0) continue;
            if (!parse_int(std::string_view(upper).substr(word.size()), s->set)) continue;
            s->given = true;
            s->line = number;
        }
    }
    void forget() { *this = CaseControl(); }

    struct Selection {
        bool given = false;
        long set = 0;
        long line = 0;
    };
    // A case control is read when it selects a set at all; without one every set
    // applies.
    bool selects() const { return spc_[0].given || spc_[1].given || load_[0].given || load_[1].given; }
    Selection spc() const { return spc_[1].given ? spc_[1] : spc_[0]; }
    Selection mpc() const { return mpc_[1].given ? mpc_[1] : mpc_[0]; }
    Selection temperature() const { return temperature_[1].given ? temperature_[1] : temperature_[0]; }
    // Whether the file has a case control at all: without one every set applies.
    bool any() const { return selects() || mpc().given || temperature().given; }
    Selection load() const { return load_[1].given ? load_[1] : load_[0]; }
    long subcases() const { return subcases_; }
    long first_subcase() const { return first_subcase_; }

private:
    Selection spc_[2], load_[2], mpc_[2], temperature_[2];  // above every subcase, in the first
    long subcases_ = 0;
    long first_subcase_ = 0;
};

bool is_support_card(const std::string& card) { return card == "SPC" || card == "SPC1"; }

// A rectangular, cylindrical or spherical system in the basic one: its origin and
// its axes (axis[i] is the basic vector of local axis i).
struct Frame {
    char type = 'R';
    double origin[3] = {0, 0, 0};
    double axis[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    void to_basic(const double local[3], double out[3]) const {
        for (int j = 0; j < 3; ++j)
            out[j] = origin[j] + axis[0][j] * local[0] + axis[1][j] * local[1] + axis[2][j] * local[2];
    }
    void direction_to_basic(const double local[3], double out[3]) const {
        for (int j = 0; j < 3; ++j) out[j] = axis[0][j] * local[0] + axis[1][j] * local[1] + axis[2][j] * local[2];
    }
};

// The frame through origin A, with B on its z axis and C in its xz plane; false when
// the three points lie on one line.
bool frame_of(const double a[3], const double b[3], const double c[3], Frame& f) {
    double z[3], ac[3];
    for (int k = 0; k < 3; ++k) {
        z[k] = b[k] - a[k];
        ac[k] = c[k] - a[k];
    }
    const auto cross = [](const double u[3], const double v[3], double w[3]) {
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
    };
    const auto length = [](const double u[3]) { return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]); };
    double y[3], x[3];
    cross(z, ac, y);
    const double lz = length(z), ly = length(y), scale = std::max(lz, length(ac));
    if (lz == 0.0 || ly <= 1e-12 * scale * scale) return false;
    for (int k = 0; k < 3; ++k) {
        z[k] /= lz;
        y[k] /= ly;
    }
    cross(y, z, x);
    for (int k = 0; k < 3; ++k) {
        f.origin[k] = a[k];
        f.axis[0][k] = x[k];
        f.axis[1][k] = y[k];
        f.axis[2][k] = z[k];
    }
    return true;
}

void refuse_at(ForeignModel& model, std::size_t offset, const std::string& german, const std::string& english) {
    model.refusals.push_back({offset, std::string(), 0, german, english});
}

// Settles what the whole file says: the systems and the grid points given in them,
// the sets the case control selects with their factors, the forces given in a
// system and the supports of grid points whose displacements are given in one.
void settle_nastran_model(ForeignModel& model, const CaseControl& control) {
    // Grid points by number, where a system or a point given in one needs them.
    std::unordered_map<long, std::size_t> grid_at;
    if (!model.grid_systems.empty() || !model.systems.empty()) {
        for (std::size_t i = 0; i < model.node_id.size(); ++i) grid_at.emplace(model.node_id[i], i);
    }
    std::unordered_map<long, const ForeignGridSystems*> grid_system;
    for (const ForeignGridSystems& g : model.grid_systems) grid_system.emplace(g.grid, &g);

    // The systems, each once the system or grid points it is built on are known.
    std::unordered_map<long, Frame> frames;
    std::unordered_map<long, const ForeignSystem*> defined;
    for (const ForeignSystem& s : model.systems) defined.emplace(s.id, &s);
    const auto basic_position = [&](long grid, double out[3]) {
        const auto at = grid_at.find(grid);
        if (at == grid_at.end()) return false;
        const double p[3] = {model.x[at->second], model.y[at->second], model.z[at->second]};
        const auto gs = grid_system.find(grid);
        const long cp = gs == grid_system.end() ? 0 : gs->second->position;
        if (cp == 0) {
            std::copy(p, p + 3, out);
            return true;
        }
        const auto f = frames.find(cp);
        if (f == frames.end() || f->second.type != 'R') return false;
        f->second.to_basic(p, out);
        return true;
    };
    std::vector<const ForeignSystem*> open;
    for (const ForeignSystem& s : model.systems) open.push_back(&s);
    for (bool progress = true; progress && !open.empty();) {
        progress = false;
        for (auto it = open.begin(); it != open.end();) {
            const ForeignSystem& s = **it;
            double p[3][3];
            bool known = true;
            if (s.by_grids) {
                for (int g = 0; g < 3 && known; ++g) known = basic_position(s.grids[g], p[g]);
            } else if (s.reference != 0) {
                const auto r = frames.find(s.reference);
                known = r != frames.end() && r->second.type == 'R';
                for (int g = 0; g < 3 && known; ++g) r->second.to_basic(s.points[g], p[g]);
            } else {
                std::copy(&s.points[0][0], &s.points[0][0] + 9, &p[0][0]);
            }
            if (!known) {
                ++it;
                continue;
            }
            Frame f;
            f.type = s.type;
            if (!frame_of(p[0], p[1], p[2], f)) {
                refuse_at(model, s.offset, "die drei Punkte des Systems liegen auf einer Geraden",
                          "the three points of the system lie on one line");
            } else {
                frames[s.id] = f;
            }
            it = open.erase(it);
            progress = true;
        }
    }
    for (const ForeignSystem* s : open) {
        refuse_at(model, s->offset,
                  "ein Bezugssystem oder Gitterpunkt fehlt, ist nicht rechtwinklig oder haengt an diesem System",
                  "a reference system or grid point is missing, not rectangular or depends on this system");
    }
    // A system that the project cannot hold: a cylindrical or spherical one is
    // refused by its own card once, an undefined one with the card that uses it.
    std::set<long> refused_systems;
    const auto usable = [&](long id, std::size_t offset, const char* what_de, const char* what_en) {
        const auto f = frames.find(id);
        const std::string n = std::to_string(id);
        if (f != frames.end() && f->second.type == 'R') return static_cast<const Frame*>(&f->second);
        if (defined.count(id) && defined.at(id)->type != 'R') {
            if (refused_systems.insert(id).second) {
                refuse_at(model, defined.at(id)->offset,
                          "das zylindrische oder sphaerische System " + n + " wird nicht gelesen; es traegt " + what_de,
                          "the cylindrical or spherical system " + n + " is not read; it carries " + what_en);
            }
        } else if (!defined.count(id)) {
            refuse_at(model, offset, std::string(what_de) + " im System " + n + ", das nicht definiert ist",
                      std::string(what_en) + " in system " + n + ", which is not defined");
        } else {
            refuse_at(model, offset, std::string(what_de) + " im System " + n + ", das nicht bestimmt ist",
                      std::string(what_en) + " in system " + n + ", which cannot be settled");
        }
        return static_cast<const Frame*>(nullptr);
    };
    // Grid points given in a system move to their place in the basic one.
    std::unordered_map<long, const Frame*> displacement_frame;
    for (const ForeignGridSystems& g : model.grid_systems) {
        const std::size_t i = grid_at.at(g.grid);
        if (g.position != 0) {
            if (const Frame* f =
                    usable(g.position, g.offset, "die Lage eines Gitterpunkts (CP)", "a grid point's position (CP)")) {
                const double local[3] = {model.x[i], model.y[i], model.z[i]};
                double p[3];
                f->to_basic(local, p);
                model.x[i] = p[0];
                model.y[i] = p[1];
                model.z[i] = p[2];
            }
        }
        if (g.displacement != 0) {
            if (const Frame* f = usable(g.displacement, g.offset, "die Verschiebungen eines Gitterpunkts (CD)",
                                        "a grid point's displacements (CD)"))
                displacement_frame[g.grid] = f;
        }
    }

    // The sets that apply, each load set with its factor.
    bool select = control.selects();
    std::map<long, double> load_factor;
    std::set<long> spc_sets;
    std::set<long> load_sets;  // sets that cards give loads in
    for (const auto& [key, count] : model.set_cards) {
        if (!is_support_card(key.first)) load_sets.insert(key.second);
    }
    std::map<long, const ForeignCombination*> combination;
    for (const ForeignCombination& c : model.combinations) combination.emplace(c.id, &c);
    if (select) {
        const CaseControl::Selection spc = control.spc(), load = control.load();
        std::string chosen = control.subcases() > 0 ? "SUBCASE " + std::to_string(control.first_subcase()) : "";
        const auto add = [&chosen](const std::string& part) { chosen += (chosen.empty() ? "" : ", ") + part; };
        if (spc.given) add("SPC = " + std::to_string(spc.set));
        if (load.given) add("LOAD = " + std::to_string(load.set));
        model.notes.push_back("Fallsteuerung / case control: " + chosen);
        if (control.subcases() > 1) {
            const std::string n = std::to_string(control.subcases()), first = std::to_string(control.first_subcase());
            model.notes.push_back(n + " Unterfaelle, nur der erste (SUBCASE " + first + ") uebernommen / " + n +
                                  " subcases, only the first (SUBCASE " + first + ") imported");
        }
        if (spc.given) {
            bool found = false;
            for (const auto& [key, count] : model.set_cards)
                found = found || (is_support_card(key.first) && key.second == spc.set);
            if (!found) {
                model.refusals.push_back({0, "SPC = " + std::to_string(spc.set), spc.line,
                                          "kein SPC- oder SPC1-Satz dieser Nummer",
                                          "no SPC or SPC1 set of this number"});
            }
            spc_sets.insert(spc.set);
        }
        if (load.given) {
            const auto c = combination.find(load.set);
            if (c != combination.end()) {
                if (load_sets.count(load.set)) {
                    refuse_at(model, c->second->offset, "die Nummer ist auch die eines Lastsatzes",
                              "its number is also that of a load set");
                }
                for (const auto& [factor, set] : c->second->parts) {
                    if (!load_sets.count(set)) {
                        refuse_at(
                            model, c->second->offset,
                            "Satz " + std::to_string(set) + " hat keine Last (FORCE, MOMENT, PLOAD2, PLOAD4, SPCD)",
                            "set " + std::to_string(set) + " holds no load (FORCE, MOMENT, PLOAD2, PLOAD4, SPCD)");
                    }
                    load_factor[set] += c->second->scale * factor;
                }
            } else if (load_sets.count(load.set)) {
                load_factor[load.set] = 1.0;
            } else {
                model.refusals.push_back({0, "LOAD = " + std::to_string(load.set), load.line,
                                          "kein Lastsatz und keine LOAD-Karte dieser Nummer",
                                          "no load set and no LOAD card of this number"});
            }
        }
        // Cards of sets left aside are named once, by card and set.
        for (const auto& [key, count] : model.set_cards) {
            const bool applied =
                is_support_card(key.first) ? spc_sets.count(key.second) > 0 : load_factor.count(key.second) > 0;
            if (applied) continue;
            const std::string set = std::to_string(key.second), n = std::to_string(count);
            model.notes.push_back("Karte " + key.first + ", Satz " + set + ": nicht gewaehlt, nicht angewandt (" + n +
                                  ") / card " + key.first + ", set " + set + ": not selected, not applied (" + n + ")");
        }
        for (const ForeignCombination& c : model.combinations) {
            if (c.id == load.set && load.given) continue;
            const std::string set = std::to_string(c.id);
            model.notes.push_back("Karte LOAD, Satz " + set + ": nicht gewaehlt, nicht angewandt / card LOAD, set " +
                                  set + ": not selected, not applied");
        }
    } else if (!model.combinations.empty()) {
        // Without a case control nothing selects a combination: every set applies once.
        model.notes.push_back(
            "Keine Fallsteuerung (SPC =, LOAD =): alle Saetze je einmal angewandt, LOAD-Karten nicht / no case control "
            "(SPC =, LOAD =): every set applied once, LOAD cards not");
    }
    const auto factor_of = [&](long set, bool support, double& factor) {
        factor = 1.0;
        if (!select || set == 0) return true;
        if (support) return spc_sets.count(set) > 0;
        const auto f = load_factor.find(set);
        if (f == load_factor.end()) return false;
        factor = f->second;
        return true;
    };

    // A card that cannot be carried refuses the file where its set applies.
    for (const ForeignUncarried& u : model.uncarried) {
        double factor = 1.0;
        bool applies = true;
        switch (u.applies) {
        case ForeignUncarried::Applies::always: break;
        case ForeignUncarried::Applies::with_load_set: applies = factor_of(u.set, false, factor); break;
        case ForeignUncarried::Applies::with_mpc_set:
            applies = !control.any() || (control.mpc().given && control.mpc().set == u.set);
            break;
        case ForeignUncarried::Applies::with_temperature_set:
            applies = !control.any() || (control.temperature().given && control.temperature().set == u.set);
            break;
        }
        if (applies) refuse_at(model, u.offset, u.german, u.english);
    }
    model.uncarried.clear();

    std::vector<ForeignLoad> kept;
    kept.reserve(model.loads.size());
    for (ForeignLoad l : model.loads) {
        double factor = 1.0;
        if (!factor_of(l.set, l.kind == 2 && !l.enforced, factor)) continue;
        l.value *= factor;
        kept.push_back(l);
    }
    for (const ForeignOrientedLoad& o : model.oriented_loads) {
        double factor = 1.0;
        if (!factor_of(o.set, false, factor)) continue;
        const Frame* f = usable(o.system, o.offset, "die Richtung einer Last (CID)", "a load's direction (CID)");
        if (f == nullptr) continue;
        double v[3];
        f->direction_to_basic(o.vector, v);
        for (int k = 0; k < 3; ++k) {
            if (v[k] * factor != 0.0)
                kept.push_back({o.node, o.first_dof + k, 1, v[k] * factor, false, o.set, false, o.offset});
        }
    }
    model.oriented_loads.clear();
    std::vector<ForeignPressure> pressures;
    pressures.reserve(model.pressures.size());
    for (ForeignPressure p : model.pressures) {
        double factor = 1.0;
        if (!factor_of(p.set, false, factor)) continue;
        p.value *= factor;
        pressures.push_back(p);
    }
    model.pressures = std::move(pressures);
    // An enforced displacement replaces the support's value on its DOF, wherever
    // the cards stand.
    std::stable_partition(kept.begin(), kept.end(), [](const ForeignLoad& l) { return !l.enforced; });

    // Supports of a grid point whose displacements are given in a system: the held
    // local axes must span global axes, which the project holds.
    if (!displacement_frame.empty()) {
        std::vector<ForeignLoad> settled;
        std::map<long, std::vector<ForeignLoad>> held;  // grid -> its supports in file order
        for (const ForeignLoad& l : kept) {
            if (l.kind != 1 && displacement_frame.count(l.node)) {
                held[l.node].push_back(l);
            } else {
                settled.push_back(l);
            }
        }
        for (const auto& [grid, lines] : held) {
            const Frame& f = *displacement_frame.at(grid);
            for (int group = 0; group < 2; ++group) {
                bool is_held[3] = {false, false, false};
                double value[3] = {0, 0, 0};
                const ForeignLoad* last[3] = {nullptr, nullptr, nullptr};
                for (const ForeignLoad& l : lines) {
                    const int k = l.dof - 1 - 3 * group;
                    if (k < 0 || k > 2) continue;
                    is_held[k] = true;
                    value[k] = l.value;
                    last[k] = &l;
                }
                const ForeignLoad* any = last[0] ? last[0] : last[1] ? last[1] : last[2];
                if (any == nullptr) continue;
                // The projector onto the held directions, in global axes.
                double p[3][3] = {};
                for (int i = 0; i < 3; ++i) {
                    if (!is_held[i]) continue;
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b) p[a][b] += f.axis[i][a] * f.axis[i][b];
                }
                constexpr double tolerance = 1e-9;
                bool global = true;
                for (int a = 0; a < 3; ++a) {
                    for (int b = 0; b < 3; ++b) {
                        const double want = a == b ? std::round(p[a][a]) : 0.0;
                        global = global && std::fabs(p[a][b] - want) <= tolerance;
                    }
                }
                if (!global) {
                    const std::string g = std::to_string(grid);
                    refuse_at(model, any->offset,
                              "haelt Knoten " + g +
                                  " in seinem System (CD) in einer Richtung, die keine globale Achse "
                                  "ist; das Projekt haelt Knoten nur in globalen Richtungen",
                              "holds grid " + g +
                                  " in its displacement system (CD) along a direction that is no "
                                  "global axis; the project holds nodes along global axes only");
                    continue;
                }
                for (int a = 0; a < 3; ++a) {
                    if (std::round(p[a][a]) != 1.0) continue;
                    double u = 0.0;
                    for (int i = 0; i < 3; ++i)
                        if (is_held[i]) u += value[i] * f.axis[i][a];
                    settled.push_back({grid, 3 * group + a + 1, 2, u, any->from_range, any->set, false, any->offset});
                }
            }
        }
        kept = std::move(settled);
    }
    model.loads = std::move(kept);
}

// The line and card of each refusal that only knows where its card starts, from the
// text of the file counted by `lines(offsets)`.
void name_refusals(
    ForeignModel& model,
    const std::function<void(std::vector<std::size_t>&, std::vector<long>&, std::vector<std::string>&)>& lines) {
    std::vector<std::size_t> offsets;
    for (const ForeignRefusal& r : model.refusals)
        if (r.line == 0) offsets.push_back(r.offset);
    if (offsets.empty()) return;
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<long> numbers(offsets.size(), 0);
    std::vector<std::string> cards(offsets.size());
    lines(offsets, numbers, cards);
    for (ForeignRefusal& r : model.refusals) {
        if (r.line != 0) continue;
        const std::size_t k =
            static_cast<std::size_t>(std::lower_bound(offsets.begin(), offsets.end(), r.offset) - offsets.begin());
        r.line = numbers[k];
        if (r.card.empty()) r.card = cards[k];
    }
    std::stable_sort(model.refusals.begin(), model.refusals.end(),
                     [](const ForeignRefusal& a, const ForeignRefusal& b) { return a.line < b.line; });
}

// The card name at the start of a line.
std::string card_name_of(std::string_view line) {
    std::string name;
    for (char ch : line) {
        if (ch == ' ' || ch == '\t' || ch == ',' || ch == '\r' || ch == '*') break;
        name += upper_ascii(ch);
    }
    return name;
}

// Line numbers and card names of sorted offsets into a text held whole.
void lines_in_text(std::string_view text, std::vector<std::size_t>& offsets, std::vector<long>& numbers,
                   std::vector<std::string>& cards) {
    long line = 1;
    std::size_t at = 0;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        const std::size_t to = std::min(offsets[k], text.size());
        line += static_cast<long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                             text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
        at = to;
        numbers[k] = line;
        cards[k] = card_name_of(text.substr(to, text.find('\n', to) - to));
    }
}

}  // namespace

void read_nastran_text(std::string_view text, ForeignModel& model) {
    // Executive and case control stand before "BEGIN BULK" when the file has it.
    std::size_t pos = 0;
    CaseControl control;
    long number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (is_begin_bulk(text.substr(at, end - at))) {
            pos = end + 1;
            break;
        }
        control.line(text.substr(at, end - at), ++number);
        at = end + 1;
    }
    // Without "BEGIN BULK" the whole file is bulk data.
    if (pos == 0) control.forget();
    reserve_for_bulk(text.size() - std::min(pos, text.size()), model);
    BulkReader bulk(model);
    bulk.place(text.data(), 0);
    model.ended = !bulk.lines(text.substr(std::min(pos, text.size())));
    bulk.finish();
    take_long_ranges(model);
    settle_nastran_model(model, control);
    name_refusals(model,
                  [&](std::vector<std::size_t>& offsets, std::vector<long>& numbers, std::vector<std::string>& cards) {
                      lines_in_text(text, offsets, numbers, cards);
                  });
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

// The offset of the bulk data: behind the line "BEGIN BULK", or 0 without one. The
// lines before it go to the case control.
std::size_t find_bulk(FileBuffer& file, CaseControl& control) {
    file.restart(0);
    std::size_t checked = 0;  // bytes held whose lines were looked at
    long number = 0;
    for (;;) {
        const bool more = file.more();
        const std::string_view text = file.held();
        for (std::size_t nl; (nl = text.find('\n', checked)) != std::string_view::npos; checked = nl + 1) {
            if (is_begin_bulk(text.substr(checked, nl - checked))) return file.start() + nl + 1;
            control.line(text.substr(checked, nl - checked), ++number);
        }
        if (!more) {
            // The last line, without its line break.
            if (checked < text.size() && is_begin_bulk(text.substr(checked))) return file.start() + text.size() + 1;
            // Without "BEGIN BULK" the whole file is bulk data.
            control.forget();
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
        reader.place(text.data(), file.start());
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
        reader.place(text_.get(), origin_);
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
    model.oriented_loads.insert(model.oriented_loads.end(), part.oriented_loads.begin(), part.oriented_loads.end());
    model.systems.insert(model.systems.end(), part.systems.begin(), part.systems.end());
    model.grid_systems.insert(model.grid_systems.end(), part.grid_systems.begin(), part.grid_systems.end());
    model.combinations.insert(model.combinations.end(), part.combinations.begin(), part.combinations.end());
    model.uncarried.insert(model.uncarried.end(), part.uncarried.begin(), part.uncarried.end());
    for (const auto& [key, count] : part.set_cards) model.set_cards[key] += count;
    model.refusals.insert(model.refusals.end(), part.refusals.begin(), part.refusals.end());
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
    CaseControl control;
    const std::size_t bulk = std::min(find_bulk(file, control), file.size());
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
    take_long_ranges(model);
    settle_nastran_model(model, control);
    // Refusals are rare: only for them is the file read again to count its lines.
    name_refusals(
        model, [&](std::vector<std::size_t>& offsets, std::vector<long>& numbers, std::vector<std::string>& cards) {
            file.restart(0);
            long line = 1;
            std::size_t k = 0;
            while (k < offsets.size() && file.more()) {
                const std::string_view text = file.held();
                const std::size_t start = file.start();
                std::size_t at = 0;
                for (; k < offsets.size() && offsets[k] >= start && offsets[k] - start < text.size(); ++k) {
                    const std::size_t to = offsets[k] - start;
                    line += static_cast<long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                                         text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
                    at = to;
                    numbers[k] = line;
                    const std::size_t end = text.find('\n', to);
                    cards[k] =
                        card_name_of(text.substr(to, end == std::string_view::npos ? text.size() - to : end - to));
                }
                line += static_cast<long>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), '\n'));
                file.drop(text.size());
            }
        });
    ::close(fd);
    return ok;
}

}  // namespace vykg
