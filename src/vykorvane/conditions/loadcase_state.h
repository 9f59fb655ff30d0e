// The load cases of a linear strength analysis as blocks of the constraints file
// "vyki2.txt" and the surface-load file "vyki5.txt", and their combinations in
// "vykloadcase.txt": adding, renaming and removing a case, and making and changing
// combinations. Every file is rewritten whole through a temporary file, so a failed
// write keeps the old file; the messages say which file was kept.
#pragma once

#include "formats/constraints_file.h"
#include "formats/surface_loads_file.h"

#include <cstdint>
#include <string>

extern std::int32_t g_loadcase_count;         // LOADCASE (or NLAERH, EIGNUM) of "vykmanage.txt"
extern std::string g_selected_loadcase_name;  // the Name column of the row chosen last

// A name as one word: blanks become "_"; an empty name becomes "Fall_1" / "Case_1".
std::string loadcase_name(const std::string& typed, bool german);

// What a load-case or combination command did.
struct LoadcaseEdit {
    bool done = false;
    std::string message;  // in the current language; empty when there is nothing to say
};

// Adds case k = count + 1 named `name`: the empty block "0 k 0 0 0 0 name" is appended
// to "vyki2.txt" (made when missing), "vyki5.txt" is not touched. A file that already
// holds a k-th block (conditions saved while the project had no case) keeps it and
// every block after it: the k-th becomes case k with the name, in both files. `model`
// gives the element types the surface-load rows are read with.
LoadcaseEdit append_loadcase(const std::string& project_dir, long count, const std::string& name,
                             const SurfaceLoadModel& model);

// Renames case `load_case` in both files; its line counts, mass flag and gravity stay.
// A missing file is left alone. `model` gives the element types the surface-load rows
// are read with.
LoadcaseEdit rename_loadcase(const std::string& project_dir, long load_case, const std::string& name,
                             const SurfaceLoadModel& model);

// Removes the blocks of case `load_case` from both files; later cases move down by one.
// A missing file is left alone.
LoadcaseEdit remove_loadcase_blocks(const std::string& project_dir, long load_case, const SurfaceLoadModel& model);

// --- combinations ("vykloadcase.txt"; LOADSELECT counts them) ---

// The combinations of the file, at most `count` of them (a shorter file gives fewer);
// a missing or unreadable file gives none.
LoadCaseCombinations read_combinations(const std::string& project_dir, long count);

// Appends an empty combination; the file is made when missing.
LoadcaseEdit new_combination(const std::string& project_dir, long count);
// Drops combination `combination` (from 1).
LoadcaseEdit delete_combination(const std::string& project_dir, long count, long combination);
// Adds case `load_case` at the end of combination `combination`; refused when it holds
// the case already.
LoadcaseEdit add_case_to_combination(const std::string& project_dir, long count, long combination, long load_case);
// Drops every entry of case `load_case` from combination `combination`.
LoadcaseEdit remove_case_from_combination(const std::string& project_dir, long count, long combination, long load_case);

// "1;3": the cases of a combination as the list shows them.
std::string combination_text(const std::vector<long>& cases);
