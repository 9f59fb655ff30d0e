#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"

#include "formats/project_file_names.h"
#include "platform/file_commands.h"

namespace {

ProjectPaths initial_project_paths() {
    static const char* const initial[project_path_slot_count] = {file_name::structure,
                                                                 file_name::constraints,
                                                                 file_name::solver_parameters,
                                                                 file_name::surface_loads,
                                                                 file_name::result0,
                                                                 file_name::result1,
                                                                 file_name::displacements,
                                                                 file_name::displacements_binary,
                                                                 file_name::result3,
                                                                 file_name::nodal_forces,
                                                                 file_name::gauss_stresses,
                                                                 file_name::stresses,
                                                                 file_name::material_assignment,
                                                                 file_name::stl_structure,
                                                                 file_name::thermal_conditions,
                                                                 file_name::eigen_results_start,
                                                                 file_name::temperatures_start,
                                                                 file_name::nonlinear_results,
                                                                 file_name::management,
                                                                 "notepad ",
                                                                 "",
                                                                 "10000",
                                                                 "1E-7",
                                                                 "0.0001",
                                                                 "1.1",
                                                                 ""};
    ProjectPaths paths;
    for (int i = 0; i < project_path_slot_count; ++i) paths[i] = initial[i];
    return paths;
}

}  // namespace

ProjectPaths g_project_paths = initial_project_paths();
std::string g_project_dir;
std::int32_t g_project_open = flag_off;
std::int32_t g_project_dir_chosen = flag_off;
std::int32_t g_simulation_type = simulation_linear_strength;
std::string g_stl_path;

void reset_project_paths() { g_project_paths = initial_project_paths(); }

std::string normalized_folder(const std::string& folder) {
    std::string out = folder;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string project_file(const std::string& name) { return platform::in_folder(g_project_dir, name); }

void point_project_paths_at_folder() {
    g_project_paths[path_structure] = project_file(file_name::structure);
    g_project_paths[path_constraints] = project_file(file_name::constraints);
    g_project_paths[path_solver_params] = project_file(file_name::solver_parameters);
    g_project_paths[path_surface_loads] = project_file(file_name::surface_loads);
    g_project_paths[path_management] = project_file(file_name::management);
    if (g_simulation_type == simulation_free_vibration)
        g_project_paths[path_eigen_results] = project_file(file_name::eigen_results);
    g_project_paths[path_displacements] = project_file(file_name::displacements);
    g_project_paths[path_nodal_forces] = project_file(file_name::nodal_forces);
    g_project_paths[path_gauss_stresses] = project_file(file_name::gauss_stresses);
    g_project_paths[path_stresses] = project_file(file_name::stresses);
    g_project_paths[path_displacements_binary] = project_file(file_name::displacements_binary);
    if (g_simulation_type == simulation_nonlinear_strength)
        g_project_paths[path_nonlinear_results] = project_file(file_name::nonlinear_results);
    if (g_simulation_type == simulation_static_temperature) {
        g_project_paths[path_thermal_input] = project_file(file_name::thermal_conditions);
        g_project_paths[path_thermal_results] = project_file(file_name::temperatures);
    }
}

int result_kind_slot(ResultKind kind) {
    switch (kind) {
    case ResultKind::prepared_input: return path_result0;
    case ResultKind::prepared_constraints: return path_result1;
    case ResultKind::displacements: return path_displacements;
    case ResultKind::displacements_binary: return path_displacements_binary;
    case ResultKind::integration_point_table: return path_result3;
    case ResultKind::nodal_forces: return path_nodal_forces;
    case ResultKind::gauss_stresses: return path_gauss_stresses;
    case ResultKind::corner_stresses: return path_stresses;
    case ResultKind::eigenfrequencies: return path_eigen_results;
    case ResultKind::temperatures: return path_thermal_results;
    case ResultKind::nonlinear_results: return path_nonlinear_results;
    case ResultKind::mode_shapes:
    case ResultKind::thermal_strains:
    case ResultKind::thermal_forces:
    case ResultKind::topology_densities:
    case ResultKind::linear_solver_log:
    case ResultKind::linear_run_record:
    case ResultKind::vibration_solver_log: return -1;
    }
    return -1;
}

int results_marker_slot(int simulation_type) {
    const ResultKindFacts* marker = results_marker(simulation_type);
    return marker ? result_kind_slot(marker->kind) : -1;
}
