// The information panel of the assignment page: two blocks of Young's modulus,
// Poisson ratio and density, one for the material chosen in the database list and
// one for the chosen assignment row. Each block keeps a state between the builds of
// the panel, so that a choice in one list leaves the other block as it was.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formats/material_file.h"
#include "vykorvane/material/material_assignment.h"

enum MaterialInfoState {
    info_nothing_chosen = -1,  // "--" three times
    info_to_look_up = 0,       // a row was just chosen; "--" while no record matches
    info_read = 1,             // the material's line 1 as read
    info_unreadable = 2,       // found, but its file cannot be opened: "?" three times
};

struct MaterialInfoBlock {
    int state = info_nothing_chosen;
    long material_number = 0;  // the database record found
    MaterialLinearTexts values;
    // The three texts the panel shows.
    std::array<std::string, 3> shown() const;
};

// true for the names a row gets when the database does not hold its material
// ("Nicht bekannt", "nicht bekannt", "Unknown", "unknown" anywhere in the name).
bool is_unknown_material_name(const std::string& name);

// The database block for one build of the panel. A fresh choice (state 0) finds the
// record of `number`, the number of the chosen row, which is the material Add takes;
// a found material's file is read again at every build.
void update_database_info(MaterialInfoBlock& block, long number, const std::vector<MaterialEntry>& database,
                          const std::string& data_folder);

// The assignment block for one build of the panel. A row of a database material
// finds the record its file names ("17.csv") and reads the database file at every
// build; a row of an unknown or imported material ("mat2_Steel.csv") reads the
// project's own file that the row names, once.
void update_assignment_info(MaterialInfoBlock& block, const ProjectMaterialRow& row,
                            const std::vector<MaterialEntry>& database, const std::string& data_folder,
                            const std::string& project_folder);
