// Reader of the printed output (".dat") of a CalculiX run: the node tables of
// displacements and forces, the stresses and coordinates of the integration points
// and the eigenvalue table of a frequency step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vykr {

// Three values per node, node i at entries 3i .. 3i+2 (entry 0 unused); `present`
// marks the nodes the table held.
struct NodeVectorTable {
    std::vector<double> values;
    std::vector<uint8_t> present;
};

// One row of an integration-point table: element, point number within the element
// and up to six values (stress components sxx syy szz sxy sxz syz, or x y z).
struct PointRow {
    int32_t element = 0;
    int32_t point = 0;
    double v[6] = {0, 0, 0, 0, 0, 0};
};

struct CalculixResults {
    std::vector<NodeVectorTable> displacements;  // one per step or mode, in file order
    // The rotations of the same tables, at the nodes of elements that have them
    // (CalculiX prints six values for such a node): one table per displacement table.
    std::vector<NodeVectorTable> rotations;
    std::vector<NodeVectorTable> forces;
    std::vector<PointRow> stresses;
    std::vector<PointRow> coordinates;
    std::vector<double> frequencies;  // cycles per unit time, one per mode
};

// Reads the file; false when it cannot be read. Nodes above node_count are ignored.
bool read_calculix_dat(const std::string& path, int32_t node_count, CalculixResults& results);

// The same on text already in memory.
void parse_calculix_dat(const std::string& text, int32_t node_count, CalculixResults& results);

// A number as CalculiX prints it, also the Fortran form without "E" that a
// three-digit exponent takes ("1.234567-100"). Advances `at`; false when there is
// no number.
bool scan_fortran_number(const char*& at, double& value);

}  // namespace vykr
