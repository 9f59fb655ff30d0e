/*
 * Moves each of the two value blocks on by one build of the panel: a fresh choice looks for its
 * record or file, a found one has its values read, and a file that cannot be read ends in the
 * unreadable state. The state stays in the caller's block between calls, so the caller sets
 * info_to_look_up before a new choice can take effect. What the panel prints depends on that
 * state, not on the texts left in the block.
 */
#include "vykorvane/material/assignment_info.h"

#include "vykorvane/material/imported_materials.h"

namespace {

bool has_record(const std::vector<MaterialEntry>& database, long number) {
    for (const MaterialEntry& entry : database)
        if (entry.number == number) return true;
    return false;
}

// A failed read leaves the old texts in the block and changes the state, which hides them. Later
// builds then skip the read until a new choice resets the state.
void read_into(MaterialInfoBlock& block, const std::string& path) {
    ReadResult<MaterialLinearTexts> head = read_material_file_head(path);
    if (!head) {
        block.state = info_unreadable;
        return;
    }
    block.values = *head;
}

}  // namespace

std::array<std::string, 3> MaterialInfoBlock::shown() const {
    if (state == info_read) return {values.young, values.poisson, values.density};
    if (state == info_unreadable) return {"?", "?", "?"};
    return {"--", "--", "--"};
}

bool is_unknown_material_name(const std::string& name) {
    for (const char* text : {"Nicht bekannt", "nicht bekannt", "Unknown", "unknown"})
        if (name.find(text) != std::string::npos) return true;
    return false;
}

void update_database_info(MaterialInfoBlock& block, long number, const std::vector<MaterialEntry>& database,
                          const std::string& data_folder) {
    if (block.state == info_to_look_up && number != 0 && has_record(database, number)) {
        block.material_number = number;
        block.state = info_read;
    }
    // Not an else branch: a record found just above is read in the same call.
    if (block.state == info_read) read_into(block, material_values_path(data_folder, block.material_number));
}

void update_assignment_info(MaterialInfoBlock& block, const ProjectMaterialRow& row,
                            const std::vector<MaterialEntry>& database, const std::string& data_folder,
                            const std::string& project_folder) {
    // A material the database does not hold, or one an import named, lies in the
    // project's own file.
    std::string imported;
    const bool unknown =
        is_unknown_material_name(row.name) || named_project_material_file(row.line.material_file, imported);
    if (block.state == info_to_look_up) {
        if (unknown) {
            block.state = info_read;
            const std::string& file = row.line.material_file;
            // The project's own file lies in the project folder, never elsewhere.
            if (file.empty() || file.find('/') != std::string::npos)
                block.state = info_unreadable;
            else
                read_into(block, project_folder.empty() ? file : project_folder + "/" + file);
        } else {
            long number = 0;
            if (database_material_number(row.line.material_file, number) && has_record(database, number)) {
                block.material_number = number;
                block.state = info_read;
            }
        }
    }
    // An imported row leaves material_number unset, so reading the database here would replace the
    // project's values with another material's.
    if (block.state == info_read && !unknown)
        read_into(block, material_values_path(data_folder, block.material_number));
}
