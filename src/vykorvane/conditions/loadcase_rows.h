// The rows of the load-case list: one reader of the management keys and the block
// headers for every list of the cases, that of the side panels, the postprocessor
// panel's and the statistics page's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One row of the load-case list of the results.
struct LoadcaseRow {
    std::string label;  // "Lastfall 1", "loadstep 2", "frequency 3", ...
    std::string name;   // the case name, the step's cumulated percentage, the eigenfrequency
    std::int32_t number;
};

// The rows for the project's simulation type: the load cases of LOADCASE with the
// names of their block headers in "vyki2.txt" (type 1), the load steps of NLAERH with
// their cumulated percentage (type 2), the modes of EIGNUM with their frequencies
// read from the project's eigenfrequency file into g_eigenfrequencies, "--" for a
// mode the file does not hold (type 3). Each row is labelled as the type's results
// call their blocks (result_kinds.h). Also
// keeps the line count of each case's block in g_load_case_line_counts and the
// LOADSELECT value in `load_select`. Result 0 built; 1 "vykmanage.txt" cannot be read
// or the simulation type has no list; 2 a key is missing.
int result_loadcase_rows(int simulation_type, std::vector<LoadcaseRow>& rows, long& load_select);
// The titles of that list's two columns as the type's results head them: the case
// and its name, or for free vibration the mode and its frequency with the unit.
std::array<std::string, 2> loadcase_list_titles(int simulation_type);

// The label under the list: which cases the solver computes. A free-vibration run
// computes modes, not the load cases: its list of frequencies has no such label ("").
std::string load_select_label(int simulation_type, long load_select);
