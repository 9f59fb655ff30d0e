// "vykelp.txt", the element parameters of a project: cross-section values for ranges
// of line and area elements.
//
//   line 1        N, the number of rows
//   lines 2..N+1  first element, last element, QPARA, Iyy, ymax, Izz, zmax, It, Wt
//
// QPARA is the cross-section value (area of a rod or beam, thickness of a plate or
// shell), Iyy and Izz the second moments of area, ymax and zmax the largest
// distances from the neutral axis, It the torsion moment of inertia and Wt the
// torsion modulus. A value the element type does not need is 0. Rows stand in the
// order they were added; lines after row N are not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/format_error.h"

struct ElementParameterRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    double values[7] = {0, 0, 0, 0, 0, 0, 0};  // QPARA, Iyy, ymax, Izz, zmax, It, Wt
};

struct ElementParameterFile {
    std::vector<ElementParameterRange> rows;
};

// Reads the file at `path`. An empty file holds no rows. Errors: the file cannot be
// opened (line 0), line 1 holds no count, the file ends before its last row, a row
// with fewer than nine fields or a field that is no number.
ReadResult<ElementParameterFile> read_element_parameter_file(const std::string& path);

// The file's text; values in shortest round-trip form.
std::string format_element_parameter_file(const ElementParameterFile& file);

// Replaces the file at `path` whole; false when it cannot be written.
bool write_element_parameter_file(const std::string& path, const ElementParameterFile& file);
