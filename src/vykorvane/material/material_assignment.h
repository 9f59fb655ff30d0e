// The project's material assignment in memory: the rows of "vykmat.txt" with the
// names of their materials, and the commands of the assignment page that change
// and save them. The rows keep the file's fields as texts.
#pragma once

#include <string>
#include <vector>

#include "formats/material_assignment_file.h"
#include "vykorvane/material/material_database.h"

struct ProjectMaterialRow {
    std::string name;  // the database name, or "Nicht bekannt" / "Unknown"
    MaterialAssignmentLine line;
};

// The name a row's material file gives it: the database record's name for "17.csv",
// the deck's name for an imported material ("mat2_Steel.csv" is "Steel"), "Nicht
// bekannt" / "Unknown" for any other project's own file ("mat1.csv") or a number that
// the database does not hold.
std::string project_material_name(const std::string& material_file, const std::vector<MaterialEntry>& database,
                                  int language);

struct ProjectMaterialsRead {
    int result = 0;          // 0 every row read, 1 a short file, 2 no "vykmat.txt"
    std::string status;      // for the status bar; empty after a complete read
    bool error_box = false;  // box 3290 is due (a short file)
};

// Reads the assignment at `path` into `rows`. A missing file empties the table. A
// file that ends early, holds a short row or counts more rows than `max_rows` is a
// short file: the rows read before stay.
ProjectMaterialsRead read_project_materials_at(const std::string& path, const std::vector<MaterialEntry>& database,
                                               int language, long max_rows, std::vector<ProjectMaterialRow>& rows);

// What the assignment page's Add takes from its widgets.
struct AssignmentRequest {
    bool structure_loaded = false;
    bool material_chosen = false;  // a row of the page's database list is chosen
    std::string material_name;     // that row's name
    long material_number = 0;      // that row's database number
    int simulation_type = 1;
    int law_entry = -1;  // the active entry of the law list; -1 none
    bool all_elements = true;
    std::string from;  // the entries "Von: " / "From: " and "Bis: " / "Through: "
    std::string through;
    std::string integration_order;
    long element_count = 0;  // the model's element count
};

struct AssignmentChange {
    bool done = false;
    std::string message;  // the refusal, or the status text of the change
};

// Appends a row when every test passes. The law is 0 (Hooke) under simulation types
// 1, 3 and 4 and the law list's entry (1 St. Venant .. 4 Ogden) under type 2; other
// types have no law and refuse. The new row replaces the material of its elements:
// earlier rows lose those elements (a row is cut short, split in two or removed), so
// that every element keeps one row and the solver and the export take the new one;
// the message then says so. Rows whose numbers are no integers stay as they are.
AssignmentChange add_assignment_row(std::vector<ProjectMaterialRow>& rows, const AssignmentRequest& request,
                                    int language, long max_rows);

// Removes the first row whose texts equal those of `chosen`; false when none does.
bool remove_assignment_row(std::vector<ProjectMaterialRow>& rows, const ProjectMaterialRow& chosen);

struct AssignmentSave {
    bool written = false;                    // "vykmat.txt" was replaced
    int error = 0;                           // why it was not (an errno: ENOSPC on a full disk)
    std::vector<std::string> failed_copies;  // the material files that could not be copied
    std::string copy_failure;                // why the first one the project could not take was not
};

// Writes "vykmat.txt" into the project folder and copies the database file of every
// row that names a database material ("17.csv") from "<data_folder>/mat" beside it;
// a project's own file ("mat1.csv") is not copied.
AssignmentSave save_material_assignment(const std::string& project_folder, const std::string& data_folder,
                                        const std::vector<ProjectMaterialRow>& rows);
