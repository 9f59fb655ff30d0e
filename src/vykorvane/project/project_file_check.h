// The check of an opened project's files through the readers of the format
// library, by the rules the solver applies to them: a damaged file is named with its
// line when the project opens, not only later when a solver or a panel stumbles over
// it.
#pragma once

#include <string>
#include <vector>

#include "formats/format_error.h"
#include "formats/surface_loads_file.h"

// The damaged files of the project folder, each with its first fault, in this order:
// "vyki1.txt" (its header as the solver takes it, structure_header_fault; read only
// with a model, whose own read has named every other fault),
// "vykmanage.txt" (management_file_damage), "vyki2.txt" (no fewer load-case blocks
// than its LOADCASE), "vyki3.txt", "vyki5.txt" (against `loads_model`, skipped
// without one), "vykmat.txt" (its five numbers a row, elements among those of
// `loads_model` when there is one, a material file that lies in the folder and is
// there), then each material file it names (no line beyond 255 characters, a Young's
// modulus and a Poisson ratio the solver can compute, no negative density). A missing
// file is no damage; empty when nothing is damaged.
std::vector<FormatError> damaged_project_files(const std::string& folder, const SurfaceLoadModel* loads_model);

// The same for the open project and the model in memory: vyki1.txt and vyki5.txt
// are checked only while a structure is loaded, vyki5.txt against its elements.
std::vector<FormatError> damaged_open_project_files(const std::string& folder);
