// The commands of the solver page and the simulation-type dialogs on the running
// program: what the page shows for the project's simulation type, and the type the
// user chose, kept where the rest of the program reads it and written into the
// project. The runs themselves start through solver_run.h with the page's choices.
#pragma once

#include <cstdint>
#include <string>

// 1 once the page was asked for with simulation type 2.
extern std::int32_t g_nonlinear_page_seen;

// What the side-panel place shows for the project's simulation type once the page
// was asked for.
enum class SolverPageStep {
    page,         // a page, filled by fill_solver_page
    no_page,      // nothing (nonlinear the first time, static temperature)
    asked_again,  // nonlinear asked for again: nothing, and the window stays as it is
};

// The page of the project's simulation type, asked for anew: the node sorts counted
// for the page before are forgotten, and the nonlinear type is remembered as asked for.
SolverPageStep open_solver_page_step();

// The answer to the page's question for a simulation type: `type` from the list (a
// negative one for none) becomes the project's type. True when a type is chosen now.
bool choose_simulation_type(int type);

// The folder the type dialog's chooser opens at: the project's, so that OK without
// another choice keeps it there, else the working path of the environment file.
std::string simulation_type_start_folder();

// OK of the type dialog with the folder and the type chosen: apply_simulation_type,
// and where it set SIMCASE (0) or moved the project but could not write SIMCASE (3),
// the type becomes the project's and the project's structure is loaded anew. Returns
// the result of apply_simulation_type.
int change_simulation_type(const std::string& folder, int type);
