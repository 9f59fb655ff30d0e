#include "vykg/nastran_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

namespace vykg {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool equals_upper(std::string_view field, const char* word)
{
    const std::size_t n = std::strlen(word);
    if (field.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(field[i])) != word[i]) return false;
    }
    return true;
}

// An integer field; false when it is empty or no integer.
bool parse_int(std::string_view field, long& value)
{
    field = trim(field);
    if (field.empty()) return false;
    bool negative = false;
    std::size_t i = 0;
    if (field[0] == '+' || field[0] == '-') {
        negative = field[0] == '-';
        i = 1;
    }
    if (i == field.size()) return false;
    long v = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

// One card: its name and data fields (field 2 on of each line, continuations appended).
struct Card {
    std::string_view name;
    std::vector<std::string_view> fields;
    bool large = false;

    std::string_view at(std::size_t k) const { return k < fields.size() ? trim(fields[k]) : std::string_view(); }
    long integer(std::size_t k, long fallback = 0) const {
        long v = fallback;
        return parse_int(at(k), v) ? v : fallback;
    }
    bool real(std::size_t k, double& v) const { return parse_nastran_real(at(k), v); }
    bool blank(std::size_t k) const { return at(k).empty(); }
};

// Fields of one physical line behind its first field, split by the line's layout.
void split_line(std::string_view line, bool free, bool large, std::vector<std::string_view>& out)
{
    if (free) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            parts.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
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

void pad_to_line(std::vector<std::string_view>& fields, std::size_t per_line)
{
    while (fields.size() % per_line != 0) fields.push_back(std::string_view());
}

class CardReader {
public:
    explicit CardReader(ForeignModel& model) : model_(model) {}

    void line(std::string_view raw)
    {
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

    void finish()
    {
        if (!open_) return;
        open_ = false;
        use(card_);
    }

private:
    void fault(const Card& c, const char* what)
    {
        model_.faults.push_back(std::string(c.name) + " " + std::string(c.at(0)) + ": " + what);
    }

    void element(const Card& c, Shape shape, std::size_t max_nodes, int corners, int full)
    {
        long id = 0;
        if (!parse_int(c.at(0), id) || id < 1) return fault(c, "no element number");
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
            } else if (!parse_int(f, v) || v < 0 || v > 2147483647L) {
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

    void use(const Card& c)
    {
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
                model_.element_property.back() = -model_.element_property.back();
            }
        } else if (equals_upper(n, "PSOLID")) {
            long id = 0;
            if (!parse_int(c.at(0), id)) return fault(c, "no property number");
            model_.properties[id].material = c.integer(1);
            ++model_.known_cards;
        } else if (equals_upper(n, "PSHELL")) {
            long id = 0;
            if (!parse_int(c.at(0), id)) return fault(c, "no property number");
            ForeignProperty& p = model_.properties[id];
            p.material = c.integer(1);
            double t = 0;
            if (c.real(2, t)) p.thickness = t;
            ++model_.known_cards;
        } else if (equals_upper(n, "MAT1")) {
            long id = 0;
            if (!parse_int(c.at(0), id)) return fault(c, "no material number");
            double e = 0, g = 0, nu = 0;
            const bool has_e = c.real(1, e), has_g = c.real(2, g), has_nu = c.real(3, nu);
            if (!has_e && has_g && has_nu) e = 2.0 * g * (1.0 + nu);
            if (has_e && has_g && !has_nu && g != 0.0) nu = e / (2.0 * g) - 1.0;
            if (!has_e && !(has_g && has_nu)) return fault(c, "no Young's modulus");
            model_.materials[id] = {e, nu};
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
                    for (long g = from + 1; g <= to; ++g) grid.push_back({g, g < to});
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
                for (long e = element; e <= last; ++e) model_.pressures.push_back({e, p, 0, 0, 0});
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
                    for (long g = from + 1; g <= to; ++g) model_.pressures.push_back({g, p, 0, 0, 0});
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
    Card card_;
    bool open_ = false;
};

bool starts_with_upper(std::string_view line, const char* word)
{
    const std::size_t n = std::strlen(word);
    return line.size() >= n && equals_upper(line.substr(0, n), word);
}

}  // namespace

void advise_huge_pages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t huge = 2u << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (data != nullptr && end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

bool parse_nastran_real(std::string_view field, double& value)
{
    field = trim(field);
    if (field.empty() || field.size() > 40) return false;
    char buffer[48];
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
    char* end = nullptr;
    const double v = std::strtod(buffer, &end);
    if (end != buffer + used) return false;
    value = v;
    return true;
}

void read_nastran_text(std::string_view text, ForeignModel& model)
{
    // Executive and case control stand before "BEGIN BULK" when the file has it.
    std::size_t pos = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (starts_with_upper(line, "BEGIN") && line.find("BULK") != std::string_view::npos) {
            pos = end + 1;
            break;
        }
        at = end + 1;
    }
    // Room for a file of element cards, so that the arrays never move while they grow
    // (pages that are never written cost no memory).
    const std::size_t cards = (text.size() - std::min(pos, text.size())) / 40 + 16;
    reserve_large(model.element_id, cards);
    reserve_large(model.element_shape, cards);
    reserve_large(model.element_property, cards);
    reserve_large(model.element_start, cards + 1);
    reserve_large(model.element_nodes, cards * 4);
    reserve_large(model.node_id, cards / 4);
    reserve_large(model.x, cards / 4);
    reserve_large(model.y, cards / 4);
    reserve_large(model.z, cards / 4);
    CardReader reader(model);
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (starts_with_upper(line, "ENDDATA")) break;
        reader.line(line);
    }
    reader.finish();
}

bool read_nastran_file(const std::string& path, ForeignModel& model)
{
    // Mapped rather than read: a file of a million elements is read once, front to
    // back, and copying it first would cost as much as reading its cards.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        ::close(fd);
        return true;
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return false;
    ::madvise(data, size, MADV_SEQUENTIAL);
    read_nastran_text(std::string_view(static_cast<const char*>(data), size), model);
    ::munmap(data, size);
    return true;
}

}  // namespace vykg
