// vykg: converts "vykg.nas" (-nas) or "vykg.cos" (-cos) of the working directory
// into the program's structure, constraints, solver-parameter and surface-load
// files for one kind of elements; its report goes to "vykg.log".
#include "vykg/vykg_run.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return vykg::run(".", std::vector<std::string>(argv + 1, argv + argc));
}
