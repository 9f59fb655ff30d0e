// The material database that all projects share: the index "vykmat.csv" and one
// file per material in "mat/" below the data folder (formats/material_index_file.h,
// formats/material_file.h). Every change rewrites its file through a temporary file
// and a rename, so a write that fails leaves the database as it was.
#pragma once

#include <string>
#include <vector>

#include "formats/format_error.h"
#include "formats/material_file.h"

// The data folder as the program reaches it from its own folder.
extern const char* const material_data_folder;

// "<folder>/vykmat.csv".
std::string material_index_path(const std::string& folder);

// One record of the index as the lists show it: the name in the language chosen
// when the index was read.
struct MaterialEntry {
    long number = 0;
    std::string name;
    std::string short_name;
    std::string designation;  // "EN Bez." / "ASTM/BS"
    std::string notice;
};

// The records in file order, the name from the German column for language 1 and
// from the English one otherwise. Errors: the index cannot be read.
ReadResult<std::vector<MaterialEntry>> read_material_database(const std::string& folder, int language);

// The seven texts of the new-material and edit-material dialogs.
struct MaterialTexts {
    std::string name;
    std::string short_name;
    std::string designation;
    std::string notice;
    std::string young;
    std::string poisson;
    std::string density;
};

enum class DatabaseChange {
    done,
    index_unreadable,  // the index cannot be read: nothing changed
    no_such_material,  // no record carries the number: nothing changed
    index_unwritable,  // the new index could not be written: nothing changed
    file_unwritable,   // the material's file could not be written: nothing changed
    no_number_left,    // the highest number is the largest there is: nothing changed
};

// The status text of a change that did not happen, in the language.
std::string database_change_text(DatabaseChange change, int language);

// The same, for a file that could not be written followed by its path (the index in
// `folder`, or the file of material `number`) and the system's reason (`error`, the
// errno the change left; "No space left on device" on a full disk).
std::string database_change_text(DatabaseChange change, int language, const std::string& folder, long number,
                                 int error);

struct AddedMaterial {
    DatabaseChange result = DatabaseChange::done;
    long number = 0;  // the new material's number: when done, or the one that could not be written
};

// Appends a record with the next free number (one above the highest) and the name
// in both language columns; an empty name, short name or designation becomes "-".
// The material's file holds line 1 (Young's modulus, Poisson ratio, density). A
// change that cannot be written leaves errno telling why.
AddedMaterial append_material(const std::string& folder, const MaterialTexts& texts);

// Rewrites the record of `number` (the name only in the column of `language`, the
// other column kept) and line 1 of its file; later lines of the file are kept.
DatabaseChange edit_material(const std::string& folder, long number, const MaterialTexts& texts, int language);

// Removes every record of `number` from the index, then the material's file.
DatabaseChange delete_material(const std::string& folder, long number);

// The database file of material `number`; a file that cannot be read gives empty
// linear texts, "--" thermal texts, no pairs and no laws, and `found` false.
MaterialFile read_material_values(const std::string& folder, long number, bool* found = nullptr);

// The path of the database file of material `number`.
std::string material_values_path(const std::string& folder, long number);

// --- the order of the database lists ---

// The sort mode after a click on the header of `column` (0 name, 1 short name,
// 2 designation, 3 notice): ascending, or descending (column + 5) when the list was
// ascending by that column.
int toggled_material_sort_mode(int mode, int column);

// Sorts by the mode: 0..3 ascending and 5..8 descending by name, short name,
// designation, notice, comparing bytes as unsigned values (no case folding, no
// locale); any other mode keeps the order. Records with equal texts keep their order.
void sort_material_entries(std::vector<MaterialEntry>& entries, int mode);
