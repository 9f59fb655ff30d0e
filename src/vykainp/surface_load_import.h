// The surface-load passes: the pressures of "*Dsload" on element-based surfaces
// become one row per loaded element face in "vyki5.txt" (a bare count line, then
// the rows), and the surface-load flag of the structure header is set.
#pragma once

#include "vykainp/import_run.h"

namespace vykainp {

// Writes "pressure.txt" and "druck.txt"; no_surface_loads when the deck holds no
// "*Dsload".
PassOutcome extract_abaqus_surface_loads(ImportRun& run);
// Writes "vyki5.txt" and the flag of "vyki1.txt".
PassOutcome write_imported_surface_load_file(ImportRun& run);

// The nodes of face 1..6 of a kind as positions in the ABAQUS element line (from
// 1), or nullptr when the kind has no such face. count receives their number.
const int* face_node_positions(int nodes, int face, int& count);

}  // namespace vykainp
