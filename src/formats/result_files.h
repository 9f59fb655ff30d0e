// The result files of a static or stepped run as the postprocessor reads them and
// the solver writes them:
//
// file_name::displacements, the displacements: blocks of five header lines and one line per node, one
//   block per load case, load step or eigenmode. Header line 3 is "word key" (the
//   load-case number or the eigenfrequency); the other header lines are free text.
//   A node line is "node x y z", or "node w" (the deflection along z) for plates.
// file_name::displacements_binary, their binary twin: records of the load-case number (int32) and n x, n y
//   and n z displacements (doubles), all little-endian, without header or padding.
// file_name::nodal_forces, the nodal forces: free lines, a line holding "-------", free lines, a
//   second line holding "-------", three free lines, then "node fx fy fz" per node
//   and free lines after them.
// file_name::gauss_stresses, the Gauss-point stresses: blocks "layout order criterion word case", then
//   "x y stress" (layout 2) or "x y z stress" per point up to the next header.
// file_name::stresses, the corner and element-mean stresses: blocks "c criterion [word case]",
//   c lines "node element stress", a line "e", e lines "element stress".
//
// The readers are strict: a file cut short (also within its last line, which then
// has no line break), a missing block line, a field that is no number or a value
// that is not finite is an error naming the file and line, never a block of zeros. Fields
// after the ones a line needs are ignored. Numbers are written in their shortest
// round-trip form, so a value read back is the value written.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/format_error.h"

// The tables an engineer reads (file_name::displacements, file_name::nodal_forces, file_name::result3) stand in
// columns: the node number in 7 characters, each number right-aligned in 25, so the
// longest shortest form ("-2.2250738585072014e-308") still stands apart.
constexpr std::size_t result_node_width = 7;
constexpr std::size_t result_column_width = 25;

// ---- file_name::displacements ----

struct DisplacementBlock {
    std::array<std::string, 5> header;  // without line ends; line 3 carries the key
    std::vector<double> x, y, z;        // node i at index i-1; plates keep x and y at 0
};

struct DisplacementFile {
    bool plate = false;  // node lines hold the deflection alone
    std::vector<DisplacementBlock> blocks;
};

// The key of header line 3: its second word as a load-case number or as a
// frequency; nothing when that word is missing or no number.
std::optional<long> displacement_block_case(const DisplacementBlock& block);
std::optional<double> displacement_block_frequency(const DisplacementBlock& block);

// Reads blocks of `node_count` node lines each (one value per line for plates) up
// to the end of the file; blank lines after the last block are allowed.
ReadResult<DisplacementFile> read_displacement_file(FILE* file, const std::string& name, long node_count, bool plate);
ReadResult<DisplacementFile> read_displacement_file(const std::string& path, long node_count, bool plate);
std::string displacement_file_text(const DisplacementFile& value);
bool write_displacement_file(const std::string& path, const DisplacementFile& value);

// ---- file_name::displacements_binary ----

struct DisplacementRecord {
    std::int32_t load_case = 0;
    std::vector<double> x, y, z;  // node i at index i-1
};

ReadResult<std::vector<DisplacementRecord>> read_displacement_binary(FILE* file, const std::string& name,
                                                                     long node_count);
ReadResult<std::vector<DisplacementRecord>> read_displacement_binary(const std::string& path, long node_count);
std::string displacement_binary_bytes(const std::vector<DisplacementRecord>& records);
bool write_displacement_binary(const std::string& path, const std::vector<DisplacementRecord>& records);

// ---- file_name::nodal_forces ----

struct NodalForceFile {
    std::vector<std::string> head;              // every line before the node lines
    std::vector<std::array<double, 3>> forces;  // node i at index i-1
    std::vector<std::string> tail;              // lines after the node lines
};

// The head ends three lines after the second line that holds "-------".
ReadResult<NodalForceFile> read_nodal_force_file(FILE* file, const std::string& name, long node_count);
ReadResult<NodalForceFile> read_nodal_force_file(const std::string& path, long node_count);
std::string nodal_force_file_text(const NodalForceFile& value);
bool write_nodal_force_file(const std::string& path, const NodalForceFile& value);

// ---- file_name::gauss_stresses ----

struct GaussPoint {
    double x = 0.0, y = 0.0, z = 0.0;  // z stays 0 in layout 2
    double stress = 0.0;
};

struct GaussStressBlock {
    int layout = 3;                 // 2 plane points (x, y), otherwise spatial (x, y, z)
    int integration_order = 0;      // 0: the run gave corner values only, no points
    int criterion = 0;              // 0 none, 1 von Mises, 2 principal stress, 3 Tresca
    std::string case_word;          // "Loadcase"; empty when the header names no case
    std::optional<long> load_case;  // from the fifth field
    std::vector<GaussPoint> points;
};

struct GaussStressFile {
    std::vector<GaussStressBlock> blocks;
};

// A line whose fourth word is no number begins a block; blank lines are skipped.
// The file states no point count, so a file cut off between two point lines reads
// as a block of fewer points: `points_of`, when given, says how many points a block
// of an integration order holds for the structure (nothing when it cannot say), and
// a block of an order other than 0 with fewer is an error at the line after its last
// point.
using GaussPointCount = std::function<std::optional<long>(int integration_order)>;
ReadResult<GaussStressFile> read_gauss_stress_file(FILE* file, const std::string& name,
                                                   const GaussPointCount& points_of = {});
ReadResult<GaussStressFile> read_gauss_stress_file(const std::string& path, const GaussPointCount& points_of = {});
std::string gauss_stress_file_text(const GaussStressFile& value);
bool write_gauss_stress_file(const std::string& path, const GaussStressFile& value);

// ---- file_name::stresses ----

struct CornerStress {
    std::int32_t node = 0;
    std::int32_t element = 0;
    double stress = 0.0;
};

struct ElementStress {
    std::int32_t element = 0;
    double stress = 0.0;
};

struct CornerStressBlock {
    int criterion = 0;
    std::string case_word;          // empty when the header names no case
    std::optional<long> load_case;  // from the fourth field
    std::vector<CornerStress> corners;
    std::vector<ElementStress> elements;
};

struct CornerStressFile {
    std::vector<CornerStressBlock> blocks;
};

// `before_lines`, when given, sees each block's header fields and corner count before
// the block's lines are read: a caller with arrays of fixed size refuses a count it
// cannot hold there before the file is read any further.
using CornerBlockCheck = std::function<void(const CornerStressBlock& header, long corner_count)>;
ReadResult<CornerStressFile> read_corner_stress_file(FILE* file, const std::string& name,
                                                     const CornerBlockCheck& before_lines = {});
ReadResult<CornerStressFile> read_corner_stress_file(const std::string& path);
std::string corner_stress_file_text(const CornerStressFile& value);
bool write_corner_stress_file(const std::string& path, const CornerStressFile& value);
