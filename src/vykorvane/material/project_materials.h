// The material state of the running program: where the database lies, the open
// project's assignment table, and the commands that read and save it for the
// project in g_project_dir. The two notebook pages work on this state.
#pragma once

#include <string>
#include <vector>

#include "vykorvane/material/material_assignment.h"
#include "vykorvane/material/material_database.h"

struct MaterialSession {
    std::string data_folder = material_data_folder;
    std::vector<ProjectMaterialRow> assignments;  // the project's table
};

MaterialSession& material_session();

// Reads the database and the project's "vykmat.txt" into the table, names the rows
// in the language in force, pushes the status text and shows box 3290 for a short
// file: 0 every row read, 1 a short file, 2 no "vykmat.txt" (the table is then empty).
int read_project_materials();

// The assignment page's Save: writes "vykmat.txt" and the material files it names
// into the project folder, then sets NEG in "vykmanage.txt". Returns the status text:
// "Material gespeichert" / "Material saved" only when every file was written.
std::string save_project_materials();

// The model's element count that "All elements" covers.
long assignment_element_count();

// The database's materials in the language in force, sorted as the lists were sorted
// last; `readable` false (and no entries) when the database cannot be read.
std::vector<MaterialEntry> sorted_database_entries(bool& readable);

// A click on the header of list column `column` (0 name ... 3 notice): the lists
// of both pages sort by it from now on, or the other way round.
void toggle_material_sort(int column);

// The assignment page's Add with what its widgets and choices hold: the state of
// the project (a structure loaded, its simulation type and element count) comes
// from the running program, and the row goes into the project's table.
AssignmentChange add_material_assignment(AssignmentRequest request);

// The default integration order of the model's element types. Sets
// g_element_mix_state from the elements of the drawn set (the surface faces while
// they are drawn); an unknown surface state says so on standard output and leaves
// the mix state as it was.
std::string default_integration_order();
