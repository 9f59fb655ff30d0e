// Reading the project's structure file anew into the model: Open, a change of the
// simulation type, the solver's renumbering and every import of a mesh go through
// here, so each starts the new structure from the same state.
#pragma once

#include <string>

// Returned by reload_structure when the structure file cannot be opened.
constexpr int structure_file_missing = -1;

// Forgets everything that belonged to the structure read before: the surface set
// goes back to the whole model's arrays; displacements, stresses, nodal forces,
// constraints, surface loads, the thermal view and the extent are to be read or
// computed again; the structure counts as not loaded.
void reset_structure_state();

// reset_structure_state, then reads g_project_paths[path_structure]. After a read
// the node and element selections and marks are cleared, the label ranges span the
// whole model and the view draws the new structure: 0, with the structure loaded.
// A broken file shows the reader's error box and returns its number;
// structure_file_missing shows nothing (the caller knows what the absence means).
int reload_structure();

// The box for a result of read_structure_file other than 0: a damaged file is named
// by `path` with the line where it breaks.
void show_structure_read_error(int result, const std::string& path);

// Reads the project's geometry "vyki1_stl.txt" into the model in place of a
// structure: drawn, but no finite-element structure (g_geometry_loaded on,
// g_structure_loaded off). 0, or 1 when the file is missing (log 4220 and error box
// 3050); a damaged file shows the reader's box.
int reload_geometry_file();
