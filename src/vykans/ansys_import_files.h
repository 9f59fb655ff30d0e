// Writing the project files of an ANSYS conversion: the structure file "vyki1.txt",
// the material assignment "vykmat.txt", one "mat%d.csv" per material, the constraints
// file "vyki2.txt" and the surface-load file "vyki5.txt" (single-block layouts).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "vykans/ansys_model.h"

namespace vykans {

// write_ansys_import_files: an output file could not be created; its message has been
// printed and the files after it were not written.
constexpr int ansys_output_file_error = -1;

// Errors found while writing: labels without a degree of freedom, face numbers
// outside 1 to 4, elements that lack node numbers or a material, references to nodes
// that have no N line.
extern std::int32_t g_write_errors;
// What is not converted although the model is (each named on the console with the
// line of the command file): an ACEL whose weight no density gives, SF lines that
// load no outer face.
extern std::int32_t g_write_warnings;

// Writes every output file into `folder` (empty: the current folder) and returns the
// error count, 0 when everything was converted. The weight under ACEL becomes nodal
// forces, the pressures of SF lines face loads. Only tetrahedra of the element type
// named "92" with 10 or 4 nodes are converted; the counts written match the lines that
// follow them. Nodes and elements are written numbered by their line (their position
// in read order), and every reference to them in the other files follows. Each file is written under a temporary name and then renamed, so a
// reader never sees half a file. Without any element to convert nothing is written.
int write_ansys_import_files(const AnsysModel& model, const AnsysLoads& loads,
                             const std::string& folder = std::string(), std::FILE* console = stdout);

}  // namespace vykans
