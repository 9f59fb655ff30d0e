/*
 * Sets g_simulation_type for the solver page and the type dialog: choose_simulation_type changes
 * it in memory only, while change_simulation_type goes through apply_simulation_type, which also
 * writes SIMCASE.
 */
#include "vykorvane/solver/solver_commands.h"

#include "formats/simulation_case.h"
#include "platform/file_commands.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/solver/simulation_types.h"
#include "vykorvane/solver/solver_options.h"

std::int32_t g_nonlinear_page_seen = flag_off;

SolverPageStep open_solver_page_step() {
    g_node_sort_runs = 0;
    if (g_simulation_type == simulation_nonlinear_strength) {
        // Choosing another type does not clear the flag here, so nonlinear, linear, nonlinear ends
        // in asked_again.
        if (g_nonlinear_page_seen != flag_off) return SolverPageStep::asked_again;
        g_nonlinear_page_seen = flag_on;
        return SolverPageStep::no_page;
    }
    if (g_simulation_type == simulation_static_temperature) return SolverPageStep::no_page;
    return SolverPageStep::page;
}

bool choose_simulation_type(int type) {
    // A list entry that does not exist arrives as -1 and is stored as 0, like "--".
    g_simulation_type = type < 0 ? 0 : type;
    return g_simulation_type != simulation_not_chosen;
}

std::string simulation_type_start_folder() {
    return platform::folder_exists(g_project_dir) ? g_project_dir : read_workpath_folder();
}

int change_simulation_type(const std::string& folder, int type) {
    const int result = apply_simulation_type(folder, type);
    // On 3 the type, and perhaps the folder, has already changed, so the structure must still be
    // loaded.
    if (result == 0 || result == 3) {
        g_simulation_type = type;
        load_project_structure();
    }
    return result;
}
