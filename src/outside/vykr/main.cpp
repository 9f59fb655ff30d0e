// vykr: the linear solver, started in the working directory by the solver run.
#include <string>
#include <vector>

#include "platform/process.h"
#include "vykr/solver_programs.h"

int main(int argc, char** argv)
{
    // A SIGTERM to this program alone (not to its group) still ends CalculiX.
    platform::install_child_termination();
    std::vector<std::string> args(argv + 1, argv + argc);
    return vykr::vykr_main(args, {".", vykr::default_ccx_program()});
}
