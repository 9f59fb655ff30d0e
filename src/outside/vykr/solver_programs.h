// The solver programs as calls: `vykr` (linear statics) and `vykei` (free
// vibration) read the working copies of a folder, have CalculiX compute and write
// their result files there. Every failure ends with a "###" line in the program's
// log, a non-zero status and none of the program's result files in the folder, but
// for results that could not be written (a full disk): the results that stood there
// are then kept whole, as they were.
#pragma once

#include <string>
#include <vector>

namespace vykr {

enum ExitCode : int {
    exit_ok = 0,
    exit_usage = 1,         // arguments not understood
    exit_input = 2,         // a working copy is missing or faulty
    exit_element_type = 3,  // an element type CalculiX cannot represent
    exit_calculix = 4,      // CalculiX failed or gave no usable results
    exit_output = 5,        // a result file cannot be written
};

struct RunEnvironment {
    std::string folder;       // the working directory with the working copies
    std::string ccx_program;  // the CalculiX program: a path or a name found in PATH
    // The bounds of an iterative solution; 0 takes the ones the model's size gives.
    long iteration_limit = 0;
    double seconds_limit = 0.0;
};

// The CalculiX program: the environment variable VYK_CCX when it is set, else "ccx".
std::string default_ccx_program();

// args: the words after the program name: "-t" (check the input) or "-c" (check
// and compute), then optionally the solver word "-choly", "-siccg", "-sorcg" or
// "-parao". Writes "vykr.log" and "vykr.dyn"; with "-c" also the files a linear run
// must leave (required_run_files of formats/result_kinds.h). Returns the exit status.
int vykr_main(const std::vector<std::string>& args, const RunEnvironment& environment);

// No arguments. Writes "vykei.log"; on success the eigenfrequencies and the mode
// shapes, the files a free-vibration run must leave (formats/result_kinds.h).
int vykei_main(const std::vector<std::string>& args, const RunEnvironment& environment);

}  // namespace vykr
