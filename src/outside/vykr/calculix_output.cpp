#include "vykr/calculix_output.h"

#include "platform/input_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vykr {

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
    if (end == p || (*end != ' ' && *end != '\t' && *end != '\0' && *end != '\r')) {
        return false;
    }
    at = end;
    value = v;
    return true;
}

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

}  // namespace

void parse_calculix_dat(const std::string& text, int32_t node_count, CalculixResults& results) {
    results = CalculixResults();
    Table table = Table::none;
    NodeVectorTable* nodes = nullptr;
    std::string line;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string::npos) {
            end = text.size();
        }
        line.assign(text, position, end - position);
        position = end + 1;
        const char* at = line.c_str();

        if (starts_with_word(at, "displacements")) {
            results.displacements.push_back(new_table(node_count));
            results.rotations.push_back(new_table(node_count));
            nodes = &results.displacements.back();
            table = Table::displacements;
            continue;
        }
        if (starts_with_word(at, "forces")) {
            results.forces.push_back(new_table(node_count));
            nodes = &results.forces.back();
            table = Table::forces;
            continue;
        }
        if (starts_with_word(at, "stresses")) {
            table = Table::stresses;
            continue;
        }
        if (starts_with_word(at, "global coordinates")) {
            table = Table::coordinates;
            continue;
        }
        if (line.find("E I G E N V A L U E   O U T P U T") != std::string::npos) {
            table = Table::eigenvalues;
            continue;
        }

        long first = 0;
        const char* p = at;
        if (!scan_int(p, first)) {
            // Blank lines stand inside tables; any other text ends a table, except the
            // column titles under the eigenvalue heading.
            bool blank = true;
            for (const char* c = at; *c != '\0'; ++c) {
                blank = blank && (*c == ' ' || *c == '\t' || *c == '\r');
            }
            if (!blank && table != Table::eigenvalues) {
                table = Table::none;
            }
            if (!blank && table == Table::eigenvalues && line.find("P A R T I C I P A T I O N") != std::string::npos) {
                table = Table::none;
            }
            continue;
        }
        switch (table) {
        case Table::displacements:
        case Table::forces: {
            double v[3];
            if (scan_fortran_number(p, v[0]) && scan_fortran_number(p, v[1]) && scan_fortran_number(p, v[2]) &&
                first >= 1 && first <= node_count) {
                const std::size_t i = static_cast<std::size_t>(first);
                for (int k = 0; k < 3; ++k) {
                    nodes->values[3 * i + static_cast<std::size_t>(k)] = v[k];
                }
                nodes->present[i] = 1;
                double r[3];
                if (table == Table::displacements && scan_fortran_number(p, r[0]) && scan_fortran_number(p, r[1]) &&
                    scan_fortran_number(p, r[2])) {
                    NodeVectorTable& rotations = results.rotations.back();
                    for (int k = 0; k < 3; ++k) rotations.values[3 * i + static_cast<std::size_t>(k)] = r[k];
                    rotations.present[i] = 1;
                }
            }
            break;
        }
        case Table::stresses:
        case Table::coordinates: {
            long point = 0;
            PointRow row;
            const int count = table == Table::stresses ? 6 : 3;
            bool ok = scan_int(p, point);
            for (int k = 0; ok && k < count; ++k) {
                ok = scan_fortran_number(p, row.v[k]);
            }
            if (ok) {
                row.element = static_cast<int32_t>(first);
                row.point = static_cast<int32_t>(point);
                (table == Table::stresses ? results.stresses : results.coordinates).push_back(row);
            }
            break;
        }
        case Table::eigenvalues: {
            // mode, eigenvalue, omega (rad/time), frequency (cycles/time), imaginary part
            double v[3];
            if (scan_fortran_number(p, v[0]) && scan_fortran_number(p, v[1]) && scan_fortran_number(p, v[2]) &&
                first == static_cast<long>(results.frequencies.size()) + 1) {
                results.frequencies.push_back(v[2]);
            }
            break;
        }
        case Table::none: break;
        }
    }
}

bool read_calculix_dat(const std::string& path, int32_t node_count, CalculixResults& results) {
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
