// The files that tell the state of a folder rather than hold its data: the locks and
// the mark of a result set left half replaced. Named here as the project's own files
// are named in project_file_names.h.
#pragma once

namespace file_name {

// In a project folder: names the program that has the project open ("host process"),
// held while it is open and while any run started from there lives.
inline constexpr const char* project_lock = "vykproject.lock";
// In a working folder: held while a run works there.
inline constexpr const char* run_lock = "vykrun.lock";
// Stands in the project folder while a run's results are renamed into place: found
// afterwards, it means the set was left half replaced (the program was killed), and
// no result is drawn until the next run replaces the set whole.
inline constexpr const char* results_incomplete = "vykresults.incomplete";

}  // namespace file_name
