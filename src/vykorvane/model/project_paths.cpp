#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"

namespace {

ProjectPaths initial_project_paths() {
    static const char* const initial[project_path_slot_count] = {
        "vyki1.txt",     "vyki2.txt",  "vyki3.txt", "vyki5.txt",     "vyko0.txt",  "vyko1.txt",
        "vyko2.txt",     "vyko2.bny",  "vyko3.txt", "vyko4.txt",     "vyko5.txt",  "vyko8.txt",
        "vykmat.txt",    "vyki1_stl.txt", "vykti1.txt", "vykeio0",   "vykto0",     "vykohnl.txt",
        "vykmanage.txt", "notepad ",   "",          "10000",         "1E-7",       "0.0001",
        "1.1",           ""};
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

std::string project_file_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string project_file(const std::string& name) { return project_file_path(g_project_dir, name); }

void point_project_paths_at_folder() {
    g_project_paths[path_structure] = project_file("vyki1.txt");
    g_project_paths[path_constraints] = project_file("vyki2.txt");
    g_project_paths[path_solver_params] = project_file("vyki3.txt");
    g_project_paths[path_surface_loads] = project_file("vyki5.txt");
    g_project_paths[path_management] = project_file("vykmanage.txt");
    if (g_simulation_type == simulation_free_vibration)
        g_project_paths[path_eigen_results] = project_file("vykeio0.txt");
    g_project_paths[path_displacements] = project_file("vyko2.txt");
    g_project_paths[path_nodal_forces] = project_file("vyko4.txt");
    g_project_paths[path_gauss_stresses] = project_file("vyko5.txt");
    g_project_paths[path_stresses] = project_file("vyko8.txt");
    g_project_paths[path_displacements_binary] = project_file("vyko2.bny");
    if (g_simulation_type == simulation_nonlinear_strength) g_project_paths[path_nonlinear_results] = project_file("vykohnl.txt");
    if (g_simulation_type == simulation_static_temperature) {
        g_project_paths[path_thermal_input] = project_file("vykti1.txt");
        g_project_paths[path_thermal_results] = project_file("vykto0.txt");
    }
}
