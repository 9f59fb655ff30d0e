// "vykmat.txt", the material assignment of a project: which elements take which
// material file, with which integration order, part number and material law.
//
//   line 1        N, the number of rows
//   lines 2..N+1  first element, last element, integration order, part, law, material file
//
// Fields are separated by blanks and never contain one. The fields are kept as the
// texts they are: the assignment page writes back what its table holds, and the
// input check reads numbers out of them with rules of its own. Lines after row N
// are not read; words after the sixth are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/format_error.h"

struct MaterialAssignmentLine {
    std::string first_element;
    std::string last_element;
    std::string integration_order;
    std::string part;
    std::string law;
    std::string material_file;  // "17.csv" (a database material) or "mat1.csv" (the project's own)
};

struct MaterialAssignmentFile {
    std::vector<MaterialAssignmentLine> lines;
};

// What stopped a read, for callers whose messages tell the cases apart.
enum class MaterialAssignmentFault {
    none,
    missing_or_empty,  // the file cannot be opened or holds no line at all
    no_count,          // line 1 holds no row count
    cut_short,         // the file ends before its last counted row
    short_row,         // a row holds fewer than six words
};

// Filled by a failed read: which fault, and the rows read before it.
struct MaterialAssignmentStop {
    MaterialAssignmentFault fault = MaterialAssignmentFault::none;
    long count = 0;  // the row count of line 1, when it was read
    std::vector<MaterialAssignmentLine> lines_before;
};

// Reads the file at `path`. On an error `stop`, when given, says what stopped the read.
ReadResult<MaterialAssignmentFile> read_material_assignment_file(const std::string& path,
                                                                 MaterialAssignmentStop* stop = nullptr);

// One row with its numbers, for the solver.
struct MaterialRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t integration_order = 0;
    std::int32_t part = 0;
    std::int32_t law = 0;
    std::string material_file;
};

// Reads the file and the five numbers of every row; a field that is no 32-bit
// integer is an error naming its line.
ReadResult<std::vector<MaterialRange>> read_material_ranges(const std::string& path);

// The first row whose elements do not all lie among the `element_count` elements of
// the model (a first or last element below 1 or beyond the count), as an error naming
// its line; nothing when every row fits, and for a model without elements. The solver would give such a row's elements
// to elements that are not there, and a range to the largest element number would
// walk two thousand million elements.
std::optional<FormatError> material_range_beyond_model(const std::string& path,
                                                       const std::vector<MaterialRange>& ranges, long element_count);

// The program ends every line. The ANSYS converter writes its count line as "N \n"
// and ends no file with a line break; imported projects keep that layout.
enum class MaterialAssignmentLayout { program, ansys_converter };

std::string format_material_assignment_file(const MaterialAssignmentFile& file,
                                            MaterialAssignmentLayout layout = MaterialAssignmentLayout::program);

// Replaces the file at `path` whole; false when it cannot be written.
bool write_material_assignment_file(const std::string& path, const MaterialAssignmentFile& file,
                                    MaterialAssignmentLayout layout = MaterialAssignmentLayout::program);

// The database number that a material file name stands for: "17.csv" is material 17
// of the database. A name that contains "mat" is a file of the project alone, and a
// name without a leading number names nothing: both give false.
bool database_material_number(const std::string& material_file, long& number);
