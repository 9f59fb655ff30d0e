// The frame of the ABAQUS importer: the banner, the passes in their fixed order, the
// log "vykainp.log" with its "###" error lines, the removal of the metafiles and
// the exit status.
#pragma once

#include <ostream>
#include <string>

#include "formats/project_file_names.h"
#include "vykainp/import_run.h"

namespace vykainp {

// Runs the import in folder: reads "vyk.inp", writes "vyki1.txt", "vyki2.txt",
// "vyki5.txt" and "vykainp.log". Returns the exit status: 0 after success, after
// an error that the log reports with "###" and for a deck without pressure loads;
// 1 when a file cannot be opened or written (the log says so with "###" as well).
// The messages name the deck deck_name: the file the user chose, of which "vyk.inp"
// is the working copy.
int vykainp_main(const std::string& folder, std::ostream& console,
                 const std::string& deck_name = file_name::abaqus_deck);

PassOutcome run_structure_passes(ImportRun& run);
PassOutcome run_constraint_passes(ImportRun& run);
PassOutcome run_surface_load_passes(ImportRun& run);

// The "###" log line of an error code, naming the deck by deck_name.
std::string import_error_log_line(int code, const std::string& deck_name);

// Writes the code's line and the closing lines; returns the exit status.
int print_abaqus_import_error(ImportRun& run, const PassOutcome& outcome);

}  // namespace vykainp
