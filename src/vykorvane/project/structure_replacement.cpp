#include "vykorvane/project/structure_replacement.h"

#include "formats/project_file_names.h"
#include "formats/result_kinds.h"
#include "formats/state_files.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/user_interface.h"

namespace {

const char* const load_case_files[] = {file_name::constraints, file_name::surface_loads,
                                       file_name::load_case_combinations};

bool shows_a_result(int mode) {
    return is_stress_display_mode(mode) || is_displacement_component_mode(mode) || is_nodal_force_mode(mode) ||
        mode == display_displacement_magnitude || mode == display_temperatures || mode == display_topology;
}

void delete_old_files(const std::string& folder, OldLoadCases cases) {
    for (const std::string& name : old_structure_files(folder, cases))
        platform::delete_file(platform::in_folder(folder, name));
}

}  // namespace

std::vector<std::string> old_structure_files(const std::string& folder, OldLoadCases cases) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    if (cases == OldLoadCases::gone)
        for (const char* name : load_case_files)
            if (platform::file_exists(platform::in_folder(folder, name))) names.emplace_back(name);
    for (const std::string& name : result_files_in_folder(folder, true)) names.push_back(name);
    return names;
}

void forget_old_structure(const std::string& working_folder, OldLoadCases cases) {
    if (!g_project_dir.empty()) {
        delete_old_files(g_project_dir, cases);
        platform::delete_file(project_file(file_name::results_incomplete));
    }
    if (!working_folder.empty() &&
        (g_project_dir.empty() || platform::resolved_path(working_folder) != platform::resolved_path(g_project_dir)))
        delete_old_files(working_folder, cases);
    if (cases == OldLoadCases::gone && !g_project_dir.empty() &&
        platform::file_exists(project_file(file_name::management))) {
        // No case, no surface load, no combination is left to count or to compute.
        for (const char* key : {"LOADCASE", "IQFLAG", "LOADSELECT"}) set_manage_value(key, "0");
    }
    // The choice of a case (of the results too) and the condition panel start anew;
    // the case count is read from the management file as it stands now.
    reset_condition_state();
    mark_case_data_stale();
    g_thermal_view_state = thermal_view_stale;
    if (shows_a_result(g_display_mode)) g_display_mode = display_shaded;
    g_structure_view_mode = view_undeformed;
    user_interface().remove_result_displays();
}
