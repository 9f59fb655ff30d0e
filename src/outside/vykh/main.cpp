// vykh: renumbers the nodes of the working copies in the working directory.
#include <string>
#include <vector>

#include "vykh/node_renumbering.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return vykh::vykh_main(args, ".");
}
