// vykx: converts between the program's files of the working directory and the DXF
// drawing "vykx.dxf" there, as its one option word says; its report goes to
// "vykx.log".
#include "vykx/vykx_run.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return vykx::run(".", std::vector<std::string>(argv + 1, argv + argc));
}
