// The simulation types of a project (SIMCASE in "vykmanage.txt"): which analysis a
// run performs, the names the solver page and the type dialog show, and which
// add-on program must be named in an ADDONS line of "vykenviro.dyn" before a type
// is offered. 0 means that no type is set.
#pragma once

#include <string>
#include <vector>

struct SimulationType {
    int number;                   // SIMCASE
    const char* addon;            // the add-on looked for; nullptr: built in
    const char* question_german;  // the solver page's question; nullptr: not offered there
    const char* question_english;
    const char* dialog_german;  // the type dialog's list
    const char* dialog_english;
};

constexpr int simulation_type_count = 6;
extern const SimulationType simulation_types[simulation_type_count];

// The row of type `number`, or nullptr outside 1 to 6.
const SimulationType* find_simulation_type(int number);

// true when the type can be chosen: the linear type always, every other type when an
// ADDONS line of "vykenviro.dyn" in the current folder names its add-on.
bool simulation_type_available(int number);

// The types the solver page's question offers after its "--" entry, in order: the
// linear type, then nonlinear, free vibration and static temperature when available.
std::vector<int> solver_page_simulation_types();

// The types the type dialog lists, in order: 1, then 2 to 6 when available.
std::vector<int> dialog_simulation_types();

// The type of entry `entry` of the question's list ("--" is entry 0 and gives 0);
// -1 for an entry that the list does not have.
int simulation_type_for_question_entry(const std::vector<int>& offered, int entry);

// The type of entry `entry` of the dialog's list (from 0); -1 when there is none.
int simulation_type_for_dialog_entry(const std::vector<int>& offered, int entry);

// The entry the dialog preselects for `type`: the number of offered types from 1 to
// `type`, less one (-1, nothing active, for type 0).
int dialog_entry_for_simulation_type(const std::vector<int>& offered, int type);

// The names in the current language (German for language 1, English for every other
// value); "" for a type without one.
const char* simulation_type_question_text(int type);
const char* simulation_type_dialog_text(int type);

// Writes SIMCASE into the management file of the current project: 0 written, 1 the
// type is not 1 to 6, 2 the file or its SIMCASE line is missing.
int store_simulation_type(int type);

// OK of the type dialog with `chosen_folder` and `type`. When the folder is the
// project folder (any spelling of it), only SIMCASE is written. Otherwise every file
// of the project is copied into the chosen folder, the results (files whose names
// begin with "vyko") are deleted there so that the new home starts without them, the
// folder becomes the project and its SIMCASE is written. 0 done; 1 the folder is no
// usable folder (error 3350, nothing copied); 2 a file could not be copied or a result
// not deleted (the project stays where it was; the status bar says which file and why);
// 3 SIMCASE could not be written.
int apply_simulation_type(const std::string& chosen_folder, int type);
