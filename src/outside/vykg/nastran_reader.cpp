#include "vykg/nastran_reader.h"

#include "platform/input_file.h"

#include "platform/mapped_memory.h"
#include "platform/ordered_work.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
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

// Blanks and tabs off the front, and those and returns off the back.
inline std::string_view trim(std::string_view s) {
    if (s.size() == 8) {
        // A small field, all eight bytes at once: the first that is no blank or tab,
        // and the last that is neither nor a return.
        std::uint64_t v;
        std::memcpy(&v, s.data(), 8);
        const std::uint16_t probe = 1;
        unsigned char first_byte;
        std::memcpy(&first_byte, &probe, 1);
        if (first_byte != 1) v = __builtin_bswap64(v);  // byte 0 lowest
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

bool equals_upper(std::string_view field, const char* word) {
    const std::size_t n = std::strlen(word);
    if (field.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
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

// One card: its name and data fields (field 2 on of each line, continuations appended).
struct Card {
    std::string_view name;
    std::vector<std::string_view> fields;
    bool large = false;

    std::string_view at(std::size_t k) const { return k < fields.size() ? trim(fields[k]) : std::string_view(); }
    long integer(std::size_t k, long fallback = 0) const {
        long v = fallback;
        return parse_trimmed_int(at(k), v) ? v : fallback;
    }
    bool real(std::size_t k, double& v) const { return parse_nastran_real(at(k), v); }
    bool blank(std::size_t k) const { return at(k).empty(); }
};

// Fields of one physical line behind its first field, split by the line's layout.
void split_line(std::string_view line, bool free, bool large, std::vector<std::string_view>& out) {
    if (free) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            parts.push_back(
                line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        // Ten fields: the tenth names the continuation and carries no data.
        std::size_t end = parts.size();
        if (end == 10) end = 9;
        for (std::size_t k = 1; k < end; ++k) out.push_back(parts[k]);
        return;
    }
    const std::size_t width = large ? 16 : 8;
    const std::size_t count = large ? 4 : 8;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = 8 + k * width;
        if (at >= line.size()) break;
        out.push_back(line.substr(at, width));
    }
}

void pad_to_line(std::vector<std::string_view>& fields, std::size_t per_line) {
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

    void line(std::string_view raw) {
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '$') return;
        const bool free = line.find(',') != std::string_view::npos;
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
            name = trim(line.substr(0, 8));
            const std::size_t blank = name.find_first_of(" \t");
            if (blank != std::string_view::npos) name = name.substr(0, blank);
        }
        bool large = false;
        if (!name.empty() && name.back() == '*') {
            name.remove_suffix(1);
            large = !free;
        }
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
    // A THRU range is spelled out number by number as it is read when it is short. A
    // longer one may span numbers no grid point or element has, up to the largest a
    // field holds: it is kept and takes the numbers the model has once the file is read.
    static constexpr long longest_spelled_range = 1000;

    void fault(const Card& c, const char* what) {
        model_.faults.push_back(std::string(c.name) + " " + std::string(c.at(0)) + ": " + what);
    }

    void element(const Card& c, Shape shape, std::size_t max_nodes, int corners, int full) {
        long id = 0;
        if (!parse_trimmed_int(c.at(0), id) || id < 1) return fault(c, "no element number");
        const long property = c.integer(1, id);
        // The node fields, trailing blanks dropped; a blank inside counts as missing.
        long nodes[20];
        int count = 0, given = 0;
        const std::size_t last = std::min(c.fields.size(), max_nodes + 2);
        for (std::size_t k = 2; k < last; ++k) {
            const std::string_view f = c.at(k);
            long v = 0;
            if (f.empty()) {
                v = 0;
            } else if (!parse_trimmed_int(f, v) || v < 0 || v > 2147483647L) {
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

bool starts_with_upper(std::string_view line, const char* word) {
    const std::size_t n = std::strlen(word);
    return line.size() >= n && equals_upper(line.substr(0, n), word);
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

// Room for a file of element cards, so that the arrays never move while they grow
// (pages that are never written cost no memory).
void reserve_for_bulk(std::size_t bulk_bytes, ForeignModel& model) {
    const std::size_t cards = bulk_bytes / 40 + 16;
    reserve_large(model.element_id, cards);
    reserve_large(model.element_shape, cards);
    reserve_large(model.element_property, cards);
    reserve_large(model.element_start, cards + 1);
    reserve_large(model.element_nodes, cards * 4);
    reserve_large(model.node_id, cards / 4);
    reserve_large(model.x, cards / 4);
    reserve_large(model.y, cards / 4);
    reserve_large(model.z, cards / 4);
}

// The bulk data line by line up to "ENDDATA".
class BulkReader {
public:
    explicit BulkReader(ForeignModel& model, PartLog* log = nullptr) : reader_(model, log) {}

    // The lines of `text`, the last one also without its line break; false once
    // "ENDDATA" ended the bulk data.
    bool lines(std::string_view text) {
        for (std::size_t pos = 0; pos < text.size();) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            if (starts_with_upper(line, "ENDDATA")) return false;
            reader_.line(line);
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

// A file read front to back into one buffer, which grows only for a piece that
// does not fit.
class FileBuffer {
public:
    FileBuffer(int fd, std::size_t size)
        : fd_(fd), size_(size), buffer_(std::min<std::size_t>(size, std::size_t(1) << 20) + 1) {}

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

// The start of the first line at or after `offset` (or at a line start) that
// opens a card, or the end of the file.
std::size_t next_card_start(FileBuffer& file, std::size_t offset) {
    file.restart(offset - 1);  // the byte before tells whether `offset` starts a line
    std::size_t at = 0;        // of the bytes held: the start of the line looked at
    bool line_start = false;
    for (;;) {
        const bool more = file.more();
        const std::string_view text = file.held();
        if (!line_start) {
            const std::size_t nl = text.find('\n');
            if (nl == std::string_view::npos) {
                if (!more) return file.size();
                continue;
            }
            at = nl + 1;
            line_start = true;
        }
        for (std::size_t nl; (nl = text.find('\n', at)) != std::string_view::npos; at = nl + 1) {
            if (opens_card(text.substr(at, nl - at))) return file.start() + at;
        }
        if (!more) return at < text.size() && opens_card(text.substr(at)) ? file.start() + at : file.size();
        file.drop(at);
        at = 0;
    }
}

// Joins part k > 0 onto the model made of the parts before it.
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
    // Large bulk data is read in parts side by side, each from a line that opens a
    // card, and the parts are joined in file order.
    const std::size_t parts = size - bulk < (std::size_t(16) << 20) ? 1 : static_cast<std::size_t>(worker_threads(4));
    std::vector<std::size_t> bounds(parts + 1, size);
    bounds[0] = bulk;
    for (std::size_t k = 1; k < parts; ++k)
        bounds[k] = std::max(bounds[k - 1], next_card_start(file, bulk + (size - bulk) * k / parts));
    if (file.failed()) {
        ::close(fd);
        return false;
    }
    reserve_for_bulk(size - bulk, model);
    bool ended = false;
    bool ok = true;
    if (parts == 1) {
        BulkReader reader(model);
        ok = read_cards(file, bulk, size, reader, ended);
        model.ended = ended;
    } else {
        std::vector<ForeignModel> part(parts - 1);
        std::vector<PartLog> logs(parts);
        std::vector<char> read(parts, 0), stopped(parts, 0);
        auto read_part = [&](std::size_t k) {
            ForeignModel& into = k == 0 ? model : part[k - 1];
            if (k > 0) reserve_for_bulk(bounds[k + 1] - bounds[k], into);
            // The first part reads through the buffer that found the parts.
            std::unique_ptr<FileBuffer> own(k == 0 ? nullptr : new FileBuffer(fd, size));
            BulkReader reader(into, &logs[k]);
            bool part_ended = false;
            read[k] = read_cards(k == 0 ? file : *own, bounds[k], bounds[k + 1], reader, part_ended);
            stopped[k] = part_ended;
        };
        std::vector<std::thread> threads;
        for (std::size_t k = 1; k < parts; ++k) threads.emplace_back(read_part, k);
        read_part(0);
        for (std::thread& t : threads) t.join();
        // The room the joined parts take, faulted in side by side.
        std::size_t elements = model.element_total(), links = model.element_nodes.size(), grids = model.node_id.size();
        for (std::size_t k = 1; k < parts && !stopped[k - 1]; ++k) {
            elements += part[k - 1].element_total();
            links += part[k - 1].element_nodes.size();
            grids += part[k - 1].node_id.size();
        }
        prefault(model.element_id, elements);
        prefault(model.element_shape, elements);
        prefault(model.element_property, elements);
        prefault(model.element_nodes, links);
        prefault(model.node_id, grids);
        prefault(model.x, grids);
        prefault(model.y, grids);
        prefault(model.z, grids);
        // The parts up to the one that met "ENDDATA", in file order.
        for (std::size_t k = 0; k < parts; ++k) {
            if (!read[k]) {
                ok = false;
                break;
            }
            if (k > 0) {
                join_part(model, part[k - 1], logs[k]);
                part[k - 1] = ForeignModel();
            }
            apply_log(model, logs[k]);
            if (stopped[k]) {
                model.ended = true;
                break;
            }
        }
    }
    ::close(fd);
    take_long_ranges(model);
    return ok;
}

}  // namespace vykg
