// vykr on a test's project folder, as the tests of the solver program start it.
#pragma once

#include <string>
#include <vector>

#include "temp_folder.h"
#include "vykr/solver_programs.h"

// With CalculiX and the Cholesky solver ("-c -choly") unless told otherwise.
inline int run_vykr(const TempFolder& folder, std::vector<std::string> args = {"-c", "-choly"},
                    const std::string& ccx = VYK_CCX_PROGRAM) {
    return vykr::vykr_main(args, {folder.path(), ccx});
}
