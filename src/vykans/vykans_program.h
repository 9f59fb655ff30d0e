// The course of the ANSYS converter: read the command file named by the only
// argument, write the project files into the current folder, report on standard output
// and in the log "vykans.log" of the current folder (the same text).
#pragma once

#include <cstdio>

namespace vykans {

// Exit code 0 after "Process completed!" or, when commands of the file were not
// imported, after their "Warning: <file>, line <n>: ..." lines and "Process finished
// with warnings!"; 1 when the file was not converted (also for a call without exactly
// one argument).
int vykans_main(int argc, char** argv, std::FILE* console = stdout);

}  // namespace vykans
