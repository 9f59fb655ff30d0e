// The solver's reports that the program shows as text and nobody else reads back:
//
// file_name::result0, the prepared input: a title, a blank line, "label number" lines (the
//   label may be several words), a blank line, the element-type table "type count
//   keyword", a blank line, the material table "first last file E nu rho", a blank
//   line, the section table "number material value"; each table under a title line.
// file_name::result1, the prepared constraints: four head lines, then "node dof kind value".
// file_name::result3, the stresses at the integration points: four head lines, then
//   "element point x y z sxx syy szz sxy sxz syz value".
//
// The same rules as for the other result files hold: the readers name file and line
// of every error, numbers are written in their shortest round-trip form.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/format_error.h"

// ---- file_name::result0 ----

struct LabelledCount {
    std::string label;  // "nodes", "integration order"
    long value = 0;
};

struct PreparedElementType {
    std::int32_t type = 0;
    long count = 0;
    std::string keyword;  // the solver's element, "-" when there is none
};

struct PreparedMaterial {
    std::int32_t first = 0, last = 0;  // the element range
    std::string file;                  // the material file; may hold blanks
    double young = 0.0, poisson = 0.0, density = 0.0;
};

struct PreparedSection {
    long number = 0;
    long material = 0;
    double value = 0.0;  // thickness, or the section's own value
};

struct PreparedInputFile {
    std::string title;
    std::vector<LabelledCount> counts;
    std::string element_type_title;
    std::vector<PreparedElementType> element_types;
    std::string material_title;
    std::vector<PreparedMaterial> materials;
    std::string section_title;
    std::vector<PreparedSection> sections;
};

ReadResult<PreparedInputFile> read_prepared_input_file(FILE* file, const std::string& name);
ReadResult<PreparedInputFile> read_prepared_input_file(const std::string& path);
std::string prepared_input_file_text(const PreparedInputFile& value);
bool write_prepared_input_file(const std::string& path, const PreparedInputFile& value);

// ---- file_name::result1 ----

struct PreparedConstraint {
    std::int32_t node = 0;
    std::int32_t dof = 0;   // 1 to 6
    std::int32_t kind = 0;  // 1 force (surface loads included), 2 displacement
    double value = 0.0;
};

struct PreparedConstraintsFile {
    std::array<std::string, 4> head;
    std::vector<PreparedConstraint> rows;
};

ReadResult<PreparedConstraintsFile> read_prepared_constraints_file(FILE* file, const std::string& name);
ReadResult<PreparedConstraintsFile> read_prepared_constraints_file(const std::string& path);
std::string prepared_constraints_file_text(const PreparedConstraintsFile& value);
bool write_prepared_constraints_file(const std::string& path, const PreparedConstraintsFile& value);

// ---- file_name::result3 ----

struct StressTableRow {
    std::int32_t element = 0;
    std::int32_t point = 0;  // from 1 within the element
    std::array<double, 3> xyz{};
    std::array<double, 6> stress{};  // sxx syy szz sxy sxz syz
    double value = 0.0;              // the criterion's value
};

struct StressTableFile {
    std::array<std::string, 4> head;
    std::vector<StressTableRow> rows;
};

// The column titles that stand over the rows as they are written, in German or in
// English as the head above them; the same widths in both.
std::string stress_table_column_titles(bool german);

ReadResult<StressTableFile> read_stress_table_file(FILE* file, const std::string& name);
ReadResult<StressTableFile> read_stress_table_file(const std::string& path);
std::string stress_table_file_text(const StressTableFile& value);
bool write_stress_table_file(const std::string& path, const StressTableFile& value);
