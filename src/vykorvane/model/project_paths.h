// The current project: its folder, the table of paths through which the whole
// program names the project's files, and the two project flags.
#pragma once

#include "formats/result_kinds.h"
#include "formats/simulation_case.h"

#include <array>
#include <cstdint>
#include <string>

// Slots of the path table. Slots 0 to 18 name the project's files: at start each
// holds the bare file name (the copy in the working directory); choosing a project
// points them into its folder. Slots 19 to 25 hold other texts of the program.
enum ProjectPathSlot : int {
    path_structure = 0,             // file_name::structure
    path_constraints = 1,           // file_name::constraints
    path_solver_params = 2,         // file_name::solver_parameters
    path_surface_loads = 3,         // file_name::surface_loads
    path_result0 = 4,               // file_name::result0
    path_result1 = 5,               // file_name::result1
    path_displacements = 6,         // file_name::displacements
    path_displacements_binary = 7,  // file_name::displacements_binary
    path_result3 = 8,               // file_name::result3
    path_nodal_forces = 9,          // file_name::nodal_forces
    path_gauss_stresses = 10,       // file_name::gauss_stresses
    path_stresses = 11,             // file_name::stresses
    path_material_assignment = 12,  // file_name::material_assignment
    path_stl_structure = 13,        // file_name::stl_structure
    path_thermal_input = 14,        // file_name::thermal_conditions
    path_eigen_results = 15,        // file_name::eigen_results_start, in a project file_name::eigen_results
    path_thermal_results = 16,      // file_name::temperatures_start, in a project file_name::temperatures
    path_nonlinear_results = 17,    // file_name::nonlinear_results
    path_management = 18,           // file_name::management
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

// The project's SIMCASE: the analysis its files are made for (a SimulationCase).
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

// The slot of the path table that names a result kind's file; -1 for a kind the
// table has no slot for.
int result_kind_slot(ResultKind kind);

// The slot whose file tells that a project of `simulation_type` has results (the
// marker of its results in result_kinds.h); -1 for a type without one.
int results_marker_slot(int simulation_type);

// A chosen folder in the form the table needs: without a final "/" (unless it is
// "/" itself).
std::string normalized_folder(const std::string& folder);
