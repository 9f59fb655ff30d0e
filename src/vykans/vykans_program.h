// The course of the ANSYS converter: read the command file named by the only
// argument, write the project files into the current folder, report on standard output.
#pragma once

#include <cstdio>

namespace vykans {

// Exit code 0 after "Process completed!", 1 when the file was not converted.
int vykans_main(int argc, char** argv, std::FILE* console = stdout);

}  // namespace vykans
