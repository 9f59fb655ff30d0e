// vykans: converts an ANSYS command file into the structure files of a project.
#include "vykans/vykans_program.h"

int main(int argc, char** argv) { return vykans::vykans_main(argc, argv); }
