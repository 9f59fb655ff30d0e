// vykei: the free-vibration add-on, started without arguments in the working
// directory that holds the working copies of the model.
#include <string>
#include <vector>

#include "vykr/solver_programs.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return vykr::vykei_main(args, {".", vykr::default_ccx_program()});
}
