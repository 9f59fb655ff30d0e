// vykr on a test's project folder, as the tests of the solver program start it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "solver_models.h"
#include "temp_folder.h"
#include "vykr/solver_programs.h"

// With CalculiX and the Cholesky solver ("-c -choly") unless told otherwise.
inline int run_vykr(const TempFolder& folder, std::vector<std::string> args = {"-c", "-choly"},
                    const std::string& ccx = VYK_CCX_PROGRAM) {
    return vykr::vykr_main(args, {folder.path(), ccx});
}

// Writes `model` into the folder and runs vykr on it with CalculiX and the Cholesky
// solver; a failed run fails the test with the run's log. Called within
// ASSERT_NO_FATAL_FAILURE.
inline void solve(const TempFolder& folder, const SolverModel& model) {
    write_solver_model(folder.path(), model);
    ASSERT_EQ(run_vykr(folder), vykr::exit_ok) << read_text_file(folder.file("vykr.log"));
}

// The displacements of the first `nodes` nodes that the run left in "vyko2.txt", and
// their load case; a file that cannot be read fails the test. Called within
// ASSERT_NO_FATAL_FAILURE.
inline void read_run_displacements(const TempFolder& folder, int nodes, NodeValues& u, long* load_case = nullptr) {
    long read_case = 0;
    ASSERT_TRUE(read_displacements_file(folder.file("vyko2.txt"), nodes, u, read_case));
    if (load_case != nullptr) *load_case = read_case;
}
