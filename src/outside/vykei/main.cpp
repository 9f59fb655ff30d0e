// vykei: the free-vibration add-on, started without arguments in the working
// directory that holds the working copies of the model.
#include <string>
#include <vector>

#include "platform/process.h"
#include "vykr/solver_programs.h"

int main(int argc, char** argv)
{
    // A SIGTERM to this program alone (not to its group) still ends CalculiX.
    platform::install_child_termination();
    std::vector<std::string> args(argv + 1, argv + argc);
    return vykr::vykei_main(args, {".", vykr::default_ccx_program()});
}
