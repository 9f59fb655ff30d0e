// vykainp: converts the ABAQUS deck "vyk.inp" of the current folder into the
// structure, constraints and surface-load files. Arguments are not read.
#include <iostream>

#include "vykainp/import_frame.h"

int main() { return vykainp::vykainp_main(".", std::cout); }
