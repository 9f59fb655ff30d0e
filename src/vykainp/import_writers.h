// The writers of the structure file "vyki1.txt" (from the nodes and elements of
// the run and "mat.txt"; written when the run knows whether it has surface loads) and of the constraints file "vyki2.txt" (from the sorted "bc.txt" and
// "ls.txt"), the latter as a single block behind a bare count line.
#pragma once

#include "vykainp/import_run.h"

namespace vykainp {

PassOutcome write_imported_structure_file(ImportRun& run);
PassOutcome write_imported_constraints_file(ImportRun& run);

// Writes the "vyki1.txt" that write_imported_structure_file put together, with the
// surface-load flag of its header; true when it is written (or nothing is pending).
bool write_pending_structure(ImportRun& run, bool surface_loads);

}  // namespace vykainp
