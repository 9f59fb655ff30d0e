/*
 * Edits load cases and their combinations on disk: each command reads a file whole, changes the
 * copy in memory and writes it back. In the constraints file a block's position gives its case
 * number, while surface-load blocks are found by the number stored in them, and the two have to
 * stay in step. Adding and renaming handle the constraints file first and the surface loads after
 * it; removal puts both in place together. A command that stops early returns `done` as false.
 */
#include "vykorvane/conditions/loadcase_state.h"

#include "formats/project_file_names.h"
#include "vykorvane/model/language.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"

#include <cerrno>

std::int32_t g_loadcase_count = 0;
std::string g_selected_loadcase_name;

namespace {

// Called right after the write failed: errno still tells why (ENOSPC on a full disk).
std::string kept(const std::string& file) {
    // Copied before the message is put together, because building the strings may allocate and
    // change errno.
    const int error = errno;
    return std::string(in_language("Kann ", "Cannot write ")) + file +
        in_language(" nicht schreiben, die alte Datei bleibt", ", the old file is kept") + " (" + error_reason(error) +
        ")";
}

std::string unreadable(const std::string& file) {
    return std::string(in_language("Kann ", "Cannot read ")) + file +
        in_language(" nicht lesen, die Datei bleibt unveraendert", ", the file is left unchanged");
}

}  // namespace

// Header fields are parted by blanks, so a blank inside a name would split it: "wind left" becomes
// "wind_left". The test for an empty name comes after the replacement, so two typed spaces give
// "__" and not the default name.
std::string loadcase_name(const std::string& typed, bool german) {
    std::string name;
    for (char c : typed) name += c == ' ' || c == '\t' ? '_' : c;
    if (name.empty()) name = german ? "Fall_1" : "Case_1";
    return name;
}

namespace {

// Names the blocks of case `load_case` in the surface-load file; a missing file is
// left alone. False (the reason in `edit`) when the file cannot be read or written.
bool rename_surface_blocks(const std::string& project_dir, long load_case, const std::string& name,
                           const SurfaceLoadModel& model, LoadcaseEdit& edit) {
    const std::string surface_path = project_dir + "/" + file_name::surface_loads;
    if (!platform::file_exists(surface_path)) return true;
    ReadResult<SurfaceLoads> old = read_surface_loads(surface_path, model);
    if (!old) {
        edit.message = unreadable(file_name::surface_loads);
        return false;
    }
    SurfaceLoads loads = *old;
    bool changed = false;
    // Blocks are matched by their stored number, not by position, and the loop runs on after a hit
    // so that several blocks of the same case all get the name.
    for (SurfaceLoadBlock& b : loads.blocks)
        if (b.load_case == load_case) {
            b.name = name;
            changed = true;
        }
    if (changed && !write_surface_loads(surface_path, loads, model)) {
        edit.message = kept(file_name::surface_loads);
        return false;
    }
    return true;
}

}  // namespace

LoadcaseEdit append_loadcase(const std::string& project_dir, long count, const std::string& name,
                             const SurfaceLoadModel& model) {
    LoadcaseEdit edit;
    const std::string path = project_dir + "/" + file_name::constraints;
    Constraints file;
    if (platform::file_exists(path)) {
        ReadResult<Constraints> old = read_constraints(path);
        if (!old) {
            edit.message = unreadable(file_name::constraints);
            return edit;
        }
        file = *old;
    }
    // Case numbers start at 1 and the block of case n sits at index n - 1. With count 0 and two
    // blocks already on file, `number` is 1: the first block becomes case 1 and the second stays
    // behind it.
    const long number = count + 1;
    const bool saved_before = static_cast<long>(file.blocks.size()) >= number;
    if (saved_before) {
        // Conditions saved under the new case's number before the case was added are
        // the user's work: the case takes them over instead of an empty block.
        ConstraintBlock& block = file.blocks[static_cast<std::size_t>(number - 1)];
        block.has_header = true;
        block.load_case = number;
        block.name = name;
    } else {
        // Appending makes position and number agree when the file holds exactly `count` blocks:
        // with count 2 and two blocks, case 3 lands at index 2.
        ConstraintBlock block;
        block.has_header = true;
        block.load_case = number;
        block.name = name;
        file.blocks.push_back(block);
    }
    if (!write_constraints(path, file)) {
        edit.message = kept(file_name::constraints);
        return edit;
    }
    if (saved_before && !rename_surface_blocks(project_dir, number, name, model, edit)) return edit;
    edit.done = true;
    return edit;
}

LoadcaseEdit rename_loadcase(const std::string& project_dir, long load_case, const std::string& name,
                             const SurfaceLoadModel& model) {
    LoadcaseEdit edit;
    const std::string constraints_path = project_dir + "/" + file_name::constraints;
    if (platform::file_exists(constraints_path)) {
        ReadResult<Constraints> old = read_constraints(constraints_path);
        if (!old) {
            edit.message = unreadable(file_name::constraints);
            return edit;
        }
        Constraints file = *old;
        // A number outside the blocks on file leaves this file unwritten and is no error; the
        // surface loads are still searched for it.
        if (load_case >= 1 && load_case <= static_cast<long>(file.blocks.size())) {
            file.blocks[static_cast<std::size_t>(load_case - 1)].name = name;
            if (!write_constraints(constraints_path, file)) {
                edit.message = kept(file_name::constraints);
                return edit;
            }
        }
    }
    if (!rename_surface_blocks(project_dir, load_case, name, model, edit)) return edit;
    edit.done = true;
    return edit;
}

LoadcaseEdit remove_loadcase_blocks(const std::string& project_dir, long load_case, const SurfaceLoadModel& model) {
    LoadcaseEdit edit;
    const std::string constraints_path = project_dir + "/" + file_name::constraints;
    const std::string surface_path = project_dir + "/" + file_name::surface_loads;
    // Both files are read before either is written, so neither changes alone.
    Constraints constraints;
    SurfaceLoads loads;
    const bool have_constraints = platform::file_exists(constraints_path);
    const bool have_loads = platform::file_exists(surface_path);
    if (have_constraints) {
        ReadResult<Constraints> old = read_constraints(constraints_path);
        if (!old) {
            edit.message = unreadable(file_name::constraints);
            return edit;
        }
        constraints = *old;
    }
    if (have_loads) {
        ReadResult<SurfaceLoads> old = read_surface_loads(surface_path, model);
        if (!old) {
            edit.message = unreadable(file_name::surface_loads);
            return edit;
        }
        loads = *old;
    }
    // The cases after the removed one move down in both files: both are written whole
    // beside their targets first and put in place together, so that neither changes
    // alone when the other cannot be written (a full disk).
    StagedFiles staged;
    if (have_constraints) {
        Constraints kept_blocks;
        for (std::size_t k = 0; k < constraints.blocks.size(); ++k) {
            const long number = static_cast<long>(k) + 1;
            // The number comes from the position, not from the stored load_case. Removing case 2
            // of 3 keeps block 1 as it is, skips block 2 and renumbers block 3 to 2, which is
            // again its position.
            if (number == load_case) continue;
            ConstraintBlock block = constraints.blocks[k];
            if (number > load_case) block.load_case = number - 1;
            kept_blocks.blocks.push_back(block);
        }
        // The new content goes to the path stage() hands out and the target itself is left to
        // commit(), so returning here changes neither file.
        if (!write_constraints(staged.stage(constraints_path), kept_blocks)) {
            edit.message = kept(file_name::constraints);
            return edit;
        }
    }
    if (have_loads) {
        SurfaceLoads kept_blocks;
        // Each block is a copy, so its number can be lowered directly. Here the stored number
        // decides, and every block of the removed case is dropped, however many there are.
        for (SurfaceLoadBlock block : loads.blocks) {
            if (block.load_case == load_case) continue;
            if (block.load_case > load_case) --block.load_case;
            kept_blocks.blocks.push_back(block);
        }
        if (!write_surface_loads(staged.stage(surface_path), kept_blocks, model)) {
            edit.message = kept(file_name::surface_loads);
            return edit;
        }
    }
    if (!staged.commit()) {
        // kept() takes its reason from errno, which may have changed since the failure, so the
        // error recorded by the staged files is put back first.
        errno = staged.error();
        edit.message = kept(staged.failed());
        return edit;
    }
    edit.done = true;
    return edit;
}

LoadCaseCombinations read_combinations(const std::string& project_dir, long count) {
    LoadCaseCombinations combinations;
    if (count < 1) return combinations;
    ReadResult<LoadCaseCombinations> read =
        read_load_case_combinations(project_dir + "/" + file_name::load_case_combinations);
    if (!read) return combinations;
    combinations = *read;
    // The caller's count wins over a longer file: five stored combinations with count 3 give the
    // first three, and a command that then writes the list stores only those.
    if (static_cast<long>(combinations.size()) > count) combinations.resize(static_cast<std::size_t>(count));
    return combinations;
}

namespace {

LoadcaseEdit write_combinations(const std::string& project_dir, const LoadCaseCombinations& combinations) {
    LoadcaseEdit edit;
    if (!write_load_case_combinations(project_dir + "/" + file_name::load_case_combinations, combinations)) {
        edit.message = kept(file_name::load_case_combinations);
        return edit;
    }
    edit.done = true;
    return edit;
}

}  // namespace

LoadcaseEdit new_combination(const std::string& project_dir, long count) {
    // The list is padded with empty combinations up to `count`, so that the new one gets number
    // count + 1: one stored combination and count 3 give four in all. The count is not saved here;
    // the caller has to raise it, since a read with the old count would cut the new entry off.
    LoadCaseCombinations combinations = read_combinations(project_dir, count);
    while (static_cast<long>(combinations.size()) < count) combinations.emplace_back();
    combinations.emplace_back();
    return write_combinations(project_dir, combinations);
}

LoadcaseEdit delete_combination(const std::string& project_dir, long count, long combination) {
    LoadCaseCombinations combinations = read_combinations(project_dir, count);
    // An unknown number returns an edit that is not done and carries no message, and the file is
    // not written.
    if (combination < 1 || combination > static_cast<long>(combinations.size())) return {};
    combinations.erase(combinations.begin() + (combination - 1));
    return write_combinations(project_dir, combinations);
}

LoadcaseEdit add_case_to_combination(const std::string& project_dir, long count, long combination, long load_case) {
    LoadCaseCombinations combinations = read_combinations(project_dir, count);
    if (combination < 1 || combination > static_cast<long>(combinations.size())) return {};
    std::vector<long>& cases = combinations[static_cast<std::size_t>(combination - 1)];
    for (long c : cases)
        if (c == load_case) {
            LoadcaseEdit refused;
            refused.message = in_language("Fall schon hinzugefuegt", "Loadcase already chosen");
            return refused;
        }
    cases.push_back(load_case);
    return write_combinations(project_dir, combinations);
}

LoadcaseEdit remove_case_from_combination(const std::string& project_dir, long count, long combination,
                                          long load_case) {
    LoadCaseCombinations combinations = read_combinations(project_dir, count);
    if (combination < 1 || combination > static_cast<long>(combinations.size())) return {};
    std::vector<long>& cases = combinations[static_cast<std::size_t>(combination - 1)];
    std::vector<long> left;
    // The other cases keep their order: removing case 2 from 1;2;3 leaves 1;3. Removing the last
    // case leaves an empty combination in place, so the numbers of the other combinations do not
    // shift. A case that is not in the list still leads to a rewrite.
    for (long c : cases)
        if (c != load_case) left.push_back(c);
    cases = left;
    return write_combinations(project_dir, combinations);
}

std::string combination_text(const std::vector<long>& cases) {
    std::string text;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        // The separator goes before every entry but the first, so none stands at the end and an
        // empty combination gives an empty text.
        if (k > 0) text += ';';
        text += std::to_string(cases[k]);
    }
    return text;
}
