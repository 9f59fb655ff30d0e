// The material state of the running program: where the database lies, the open
// project's assignment table, and the commands that read and save it for the
// project in g_project_dir. The two notebook pages work on this state.
#pragma once

#include <string>
#include <vector>

#include "vykorvane/material/material_assignment.h"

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

// The default integration order of the model's element types. Sets
// g_element_mix_state from the elements of the drawn set (the surface faces while
// they are drawn); an unknown surface state says so on standard output and leaves
// the mix state as it was.
std::string default_integration_order();
