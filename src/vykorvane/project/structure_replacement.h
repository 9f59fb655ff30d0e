// What goes with a structure that a mesher or an import replaces, or that Delete mesh
// removes: results computed on the old nodes would be shown on the new ones, or read
// with the new node count, so every kind of result of every simulation type goes
// with the logs and records of the runs that made them, and nothing of the program
// goes on showing or choosing them.
#pragma once

#include <string>
#include <vector>

// What becomes of the load cases of the old structure.
enum class OldLoadCases {
    // The step brought the conditions of the new structure with it (an import):
    // the import reads them and their count afterwards.
    brought_by_step,
    // They named the old structure's nodes: the constraints, the surface loads and the
    // combinations go, and the management file counts no case, no surface load and no
    // combination, so that the condition panel asks for a first case again.
    gone,
};

// The project files that forget_old_structure deletes and that `folder` holds now:
// results of every kind (numbered ones as they stand there) and the runs' logs and
// records, and with `cases` gone the files of the load cases.
std::vector<std::string> old_structure_files(const std::string& folder, OldLoadCases cases);

// Deletes those files from the project folder and from `working_folder` (when it is
// another folder), and the mark of a result set left half replaced; then resets what
// showed or chose the old results: the load-case choice and the condition state
// (reset_condition_state), the result data sets (stale), a result display (back to
// shaded and undeformed), and through the user interface the postprocessor panel,
// the statistics page and the second view.
void forget_old_structure(const std::string& working_folder, OldLoadCases cases);
