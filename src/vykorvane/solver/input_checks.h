// The checks of a run's input before the outside solver starts: the management file
// key by key, the material assignment range by range, and the load-case count. Each
// finding goes onto the message status bar in the current language; the whole check
// turns a failure into one numbered box that points the user to the status bar.
#pragma once

#include <string>

// Results of check_solver_input_files.
enum SolverInputCheck {
    input_check_passed = 0,
    input_check_manage_file = 1,      // box 3270
    input_check_loadcase_unread = 2,  // status bar only
    input_check_no_loadcase = 3,      // box 3260
    input_check_material_file = 4,    // box 3290
};

// The whole check of the linear run: the working copies "vykmanage.txt" and
// "vykmat.txt" in `working_folder`, and LOADCASE of the project's own management file.
int check_solver_input_files(const std::string& working_folder);
// The same on the working copies in the current folder.
int check_solver_input_files();

// The management file at `path`: 0 no fault; 1 missing file, a structure marker
// missing or a key with a bad value; 2, 3, 4 the GLOBAL, SOLVER or STRESS section
// incomplete. The value rules follow g_simulation_type. `failed_key`, when given,
// receives the key whose value failed its rule (empty for other faults).
int check_manage_file_at(const std::string& path, std::string* failed_key = nullptr);
// where 0: "vykmanage.txt" of the current folder; otherwise the project folder's.
int check_manage_file(int where);

// The material assignment at `path` against the model's element count: 0 the ranges
// cover elements 1 to the count once, in one chain; 1 to 9 the findings (see the
// messages). The rows read are stored into g_material_assignments as far as it holds.
int check_material_file_at(const std::string& path);
// where 0: "vykmat.txt" of the current folder; otherwise the project folder's.
int check_material_file(int where);

// The element count the material check covers: the whole model's, also while the
// outer-surface set is drawn.
int material_check_element_count();
