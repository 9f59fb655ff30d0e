/*
 * Turns the printed text of a run into tables, one line at a time. A heading opens a table, a line
 * starting with an integer is a row for the table that is open, and other text closes it. The
 * place between lines is kept in one small state object, whose pointer leads to the node table
 * being filled. Rows that are incomplete or out of range are dropped without an error, so callers
 * must look at the presence marks and the sizes of the lists.
 */
#include "vykr/calculix_output.h"

#include "platform/input_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vykr {

// Both arguments stay unchanged on failure, so a caller can chain calls and stop at the first
// false.
bool scan_fortran_number(const char*& at, double& value) {
    const char* p = at;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) {
        return false;
    }
    // "1.234567-100": the exponent follows the mantissa without a blank and an "E".
    if ((*end == '-' || *end == '+') && end[1] >= '0' && end[1] <= '9') {
        // strtod stops before the sign and returns the mantissa alone. For "1.234567-100" it gives
        // 1.234567, strtol then reads -100, and the product is 1.234567e-100.
        char* exponent_end = nullptr;
        const long exponent = std::strtol(end, &exponent_end, 10);
        v *= std::pow(10.0, static_cast<double>(exponent));
        end = exponent_end;
    }
    at = end;
    value = v;
    return true;
}

namespace {

enum class Table { none, displacements, forces, stresses, coordinates, eigenvalues };

bool scan_int(const char*& at, long& value) {
    const char* p = at;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // The integer must end at a blank or at the end of the line. "12.5" is therefore no row
    // number, although strtol would read 12 from it.
    if (end == p || (*end != ' ' && *end != '\t' && *end != '\0' && *end != '\r')) {
        return false;
    }
    at = end;
    value = v;
    return true;
}

// Tests a beginning, not a whole word, so a heading may go on after it with component names or a
// set.
bool starts_with_word(const char* line, const char* word) {
    while (*line == ' ') {
        ++line;
    }
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

NodeVectorTable new_table(int32_t node_count) {
    NodeVectorTable table;
    table.values.assign(3 * (static_cast<std::size_t>(node_count) + 1), 0.0);
    table.present.assign(static_cast<std::size_t>(node_count) + 1, 0);
    return table;
}

// Where the reader stands between lines: the table it is in and, for a node table,
// the one it fills.
struct DatPlace {
    Table table = Table::none;
    // Not owned: it points to the last table of a vector in the results, and is null until the
    // first displacement or force heading.
    NodeVectorTable* nodes = nullptr;
};

// A heading opens its table, a new node table for displacements and forces; false
// when the line is no heading.
bool open_table(const std::string& line, int32_t node_count, CalculixResults& results, DatPlace& place) {
    const char* at = line.c_str();
    if (starts_with_word(at, "displacements")) {
        results.displacements.push_back(new_table(node_count));
        // Added together with the displacement table, even if no node has rotations, so that both
        // lists keep equal lengths and the last entries belong together.
        results.rotations.push_back(new_table(node_count));
        // Taken after the insertion, because growing the vector may move its tables and leave an
        // older pointer dangling.
        place.nodes = &results.displacements.back();
        place.table = Table::displacements;
        return true;
    }
    if (starts_with_word(at, "forces")) {
        results.forces.push_back(new_table(node_count));
        place.nodes = &results.forces.back();
        place.table = Table::forces;
        return true;
    }
    if (starts_with_word(at, "stresses")) {
        // No new list is started here: the rows of later stress tables are appended to those of
        // earlier ones.
        place.table = Table::stresses;
        return true;
    }
    if (starts_with_word(at, "global coordinates")) {
        place.table = Table::coordinates;
        return true;
    }
    if (line.find("E I G E N V A L U E   O U T P U T") != std::string::npos) {
        place.table = Table::eigenvalues;
        return true;
    }
    return false;
}

// A line that starts with no number: blank lines stand inside tables; any other text
// ends a table, except the column titles under the eigenvalue heading.
void close_table_at_text(const std::string& line, Table& table) {
    bool blank = true;
    for (const char* c = line.c_str(); *c != '\0'; ++c) {
        blank = blank && (*c == ' ' || *c == '\t' || *c == '\r');
    }
    // An eigenvalue table survives other text because its column titles come before its rows; the
    // participation title below is what ends it. An empty line counts as blank.
    if (!blank && table != Table::eigenvalues) {
        table = Table::none;
    }
    if (!blank && table == Table::eigenvalues && line.find("P A R T I C I P A T I O N") != std::string::npos) {
        table = Table::none;
    }
}

// The values of `node` after its number; a displacement row of a node with turns also
// gives its rotations.
void read_node_row(long node, const char* p, int32_t node_count, bool displacements, NodeVectorTable& nodes,
                   CalculixResults& results) {
    double v[3];
    // All three values are read before anything is stored, so a short row leaves the node as it
    // was. The range test keeps the index inside the table, and a repeated node takes its last
    // row.
    if (scan_fortran_number(p, v[0]) && scan_fortran_number(p, v[1]) && scan_fortran_number(p, v[2]) && node >= 1 &&
        node <= node_count) {
        const std::size_t i = static_cast<std::size_t>(node);
        for (int k = 0; k < 3; ++k) {
            nodes.values[3 * i + static_cast<std::size_t>(k)] = v[k];
        }
        nodes.present[i] = 1;
        double r[3];
        // Reading goes on where the third value ended. If fewer than three further numbers follow,
        // the displacement stays and the rotation is not marked as present.
        if (displacements && scan_fortran_number(p, r[0]) && scan_fortran_number(p, r[1]) &&
            scan_fortran_number(p, r[2])) {
            NodeVectorTable& rotations = results.rotations.back();
            for (int k = 0; k < 3; ++k) rotations.values[3 * i + static_cast<std::size_t>(k)] = r[k];
            rotations.present[i] = 1;
        }
    }
}

// An integration point of `element`: its number, then six stress components or three
// coordinates.
void read_point_row(long element, const char* p, Table table, CalculixResults& results) {
    long point = 0;
    PointRow row;
    // A coordinate row fills the first three entries, and the other three keep their zeros.
    const int count = table == Table::stresses ? 6 : 3;
    bool ok = scan_int(p, point);
    for (int k = 0; ok && k < count; ++k) {
        ok = scan_fortran_number(p, row.v[k]);
    }
    if (ok) {
        row.element = static_cast<int32_t>(element);
        row.point = static_cast<int32_t>(point);
        (table == Table::stresses ? results.stresses : results.coordinates).push_back(row);
    }
}

// mode, eigenvalue, omega (rad/time), frequency (cycles/time), imaginary part; the
// modes in their order.
void read_eigenvalue_row(long mode, const char* p, CalculixResults& results) {
    double v[3];
    if (scan_fortran_number(p, v[0]) && scan_fortran_number(p, v[1]) && scan_fortran_number(p, v[2]) &&
        mode == static_cast<long>(results.frequencies.size()) + 1) {
        results.frequencies.push_back(v[2]);
    }
}

}  // namespace

void parse_calculix_dat(const std::string& text, int32_t node_count, CalculixResults& results) {
    // Whatever the caller's object held before is discarded, so results of several files do not
    // mix.
    results = CalculixResults();
    DatPlace place;
    std::string line;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        // The last line may lack its line feed; position then moves past the end of the text and
        // the loop stops.
        if (end == std::string::npos) {
            end = text.size();
        }
        line.assign(text, position, end - position);
        position = end + 1;
        // Headings are tried first, since they also start with no number and would otherwise close
        // the table as plain text.
        if (open_table(line, node_count, results, place)) continue;

        long first = 0;
        const char* p = line.c_str();
        if (!scan_int(p, first)) {
            close_table_at_text(line, place.table);
            continue;
        }
        switch (place.table) {
        case Table::displacements:
        case Table::forces:
            // The pointer is set here: these two states are entered only in open_table, which
            // assigns it along with the state.
            read_node_row(first, p, node_count, place.table == Table::displacements, *place.nodes, results);
            break;
        case Table::stresses:
        case Table::coordinates: read_point_row(first, p, place.table, results); break;
        case Table::eigenvalues: read_eigenvalue_row(first, p, results); break;
        // Numbers outside a known table are ignored.
        case Table::none: break;
        }
    }
}

bool read_calculix_dat(const std::string& path, int32_t node_count, CalculixResults& results) {
    // On either early return the results are left as they were. True means that the file was
    // opened and parsed, not that it held any table.
    if (!platform::input_file_refusal(path).empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    parse_calculix_dat(text.str(), node_count, results);
    return true;
}

}  // namespace vykr
