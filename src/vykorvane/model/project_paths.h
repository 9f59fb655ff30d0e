// The current project: its folder, the table of paths through which the whole
// program names the project's files, and the two project flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Slots of the path table. Slots 0 to 18 name the project's files: at start each
// holds the bare file name (the copy in the working directory); choosing a project
// points them into its folder. Slots 19 to 25 hold other texts of the program.
enum ProjectPathSlot : int {
    path_structure = 0,             // "vyki1.txt"
    path_constraints = 1,           // "vyki2.txt"
    path_solver_params = 2,         // "vyki3.txt"
    path_surface_loads = 3,         // "vyki5.txt"
    path_result0 = 4,               // "vyko0.txt"
    path_result1 = 5,               // "vyko1.txt"
    path_displacements = 6,         // "vyko2.txt"
    path_displacements_binary = 7,  // "vyko2.bny"
    path_result3 = 8,               // "vyko3.txt"
    path_nodal_forces = 9,          // "vyko4.txt"
    path_gauss_stresses = 10,       // "vyko5.txt"
    path_stresses = 11,             // "vyko8.txt"
    path_material_assignment = 12,  // "vykmat.txt"
    path_stl_structure = 13,        // "vyki1_stl.txt"
    path_thermal_input = 14,        // "vykti1.txt"
    path_eigen_results = 15,        // "vykeio0", in a project "vykeio0.txt"
    path_thermal_results = 16,      // "vykto0", in a project "vykto0.txt"
    path_nonlinear_results = 17,    // "vykohnl.txt"
    path_management = 18,           // "vykmanage.txt"
    path_editor_command = 19,       // "notepad "
    path_solver_maxit_text = 21,    // "10000"
    path_solver_eps_text = 22,      // "1E-7"
    path_solver_ralpha_text = 23,   // "0.0001"
    path_solver_romega_text = 24,   // "1.1"
};

constexpr int project_path_slot_count = 26;

// Paths of any length: a deep project folder is never cut short.
using ProjectPaths = std::array<std::string, project_path_slot_count>;

extern ProjectPaths g_project_paths;

// The current project folder, an absolute native path without a final "/".
extern std::string g_project_dir;

// 1 once a folder has been taken as the project; 0 at start and after Close.
// While it is 1, New and Open refuse; the main loop runs only when it is 1.
extern std::int32_t g_project_open;
// 1 once a folder has been taken; the imports refuse while it is 0.
extern std::int32_t g_project_dir_chosen;

// The project's SIMCASE: the analysis its files are made for.
enum SimulationCase : std::int32_t {
    simulation_not_chosen = 0,
    simulation_linear_strength = 1,
    simulation_nonlinear_strength = 2,
    simulation_free_vibration = 3,
    simulation_static_temperature = 4,
    simulation_topology_optimisation = 5,
    simulation_contact = 6,
};
extern std::int32_t g_simulation_type;

// The STL geometry of the project: the folder followed by "/vykGeocon.stl".
extern std::string g_stl_path;

// Puts the table back to its start values (bare names, editor and solver texts).
void reset_project_paths();

// A file of the current project folder.
std::string project_file(const std::string& name);

// Points the project's input, management and result slots at g_project_dir as a
// chosen folder does: slots 0, 1, 2, 3, 18, 6, 9, 10, 11, 7, and by simulation type
// 15 (free vibration), 17 (nonlinear), 14 and 16 (static temperature). Slots of
// other simulation types keep what they held.
void point_project_paths_at_folder();

// A chosen folder in the form the table needs: without a final "/" (unless it is
// "/" itself).
std::string normalized_folder(const std::string& folder);
