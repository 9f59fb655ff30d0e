// The materials an imported model brings into the project. A converter that writes
// one material-set line per run of consecutive elements gives a deck whose materials
// alternate along the element numbers as many lines as there are runs; the
// project's assignment keeps one row per run (a row holds one range), but every row of
// one material names the same material file, and that file carries the deck's name
// of the material ("mat2_Steel.csv"), so the material page shows it.
#pragma once

#include <string>
#include <vector>

// One material as the deck defines it: its name and its isotropic elasticity, the
// values a structure file's material-set line carries of it.
struct DeckMaterial {
    std::string name;
    double young = 0;
    double poisson = 0;
};

// The file name of the project's own material k: "mat<k>_<name>.csv", with every
// character that a file name of the project folder or a word of "vykmat.txt" cannot
// hold turned into "_" and the name cut to 64 characters; "mat<k>.csv" without a name.
std::string project_material_file(long k, const std::string& name);

// The name a project's own material file carries: true and `name` for
// "mat<k>_<name>.csv", false for any other file name.
bool named_project_material_file(const std::string& material_file, std::string& name);

struct MaterialFilesMerged {
    bool done = false;        // the assignment and its files were rewritten
    long files = 0;           // the project's own material files its rows name afterwards
    std::string failed_file;  // the file that could not be written (nothing changed then)
    int error = 0;            // why (an errno: ENOSPC on a full disk)
};

// Rewrites the project's "vykmat.txt" so that rows whose own material files hold the
// same values name one file per distinct material, numbered in the order of their
// first row. A material whose modulus and Poisson's ratio (to the six decimals a
// structure file holds) match materials of `deck` is named after them (several
// names joined by "+"). The files the rows no longer name are removed. Rows of database materials
// and rows whose file cannot be read stay as they are. Nothing changes when the
// assignment cannot be read or a file cannot be written.
MaterialFilesMerged merge_project_material_files(const std::string& project_folder,
                                                 const std::vector<DeckMaterial>& deck);
