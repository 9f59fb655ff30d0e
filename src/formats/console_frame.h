// The frame every console program of the suite runs in, as a Linux user expects it:
// "--help" says how the program is called, the errors of a failed run reach standard
// error (they stay in the program's log as well), in the language of "vyk.dyn", and
// a failed run ends with a status other than 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace console_frame {

struct Program {
    const char* name;       // "vykainp"
    const char* arguments;  // what follows the name on the command line, "" for none
    const char* german;     // what the program does, in German
    const char* english;    // the same in English
    const char* log;        // its log in the working folder, nullptr when it keeps none
    bool needs_dimensions;  // it cannot run without "vyk.dyn" in the working folder
    // For a program that marks no line with "###": how many of the last lines it writes
    // to standard output say why a run failed.
    int closing_lines = 0;
    // What an exit status means, in the language given, or nullptr.
    const char* (*status_meaning)(int status, int language) = nullptr;
    // A status other than 0 that means done with a warning, not failed; 0 for none.
    int warning_status = 0;
    // Its standard output is not passed through the frame: a program that can end in a
    // signal handler would leave its last line in the frame's pipe.
    bool output_untouched = false;
    // A file of an earlier run that a refused run removes too, so that it never passes
    // for this run's result; nullptr for none.
    const char* earlier_output = nullptr;
};

// The usage text of `--help` in `language` (the DimensionLanguage values).
std::string usage_text(const Program& program, int language);

// The lines of a log that report errors: those starting with "###", in order.
std::vector<std::string> error_lines(const std::string& log_text);

// true when the log's error lines say that the run ended with errors (a program may
// still return 0 after writing so).
bool says_failed(const std::vector<std::string>& errors);

// Runs `body` in the working folder `folder` as `program`: "--help" or "-h" among the
// arguments prints the usage to standard output and returns 0 without running it; a
// missing "vyk.dyn" that the program needs is named on standard error (status 1).
// After the body: a status other than 0, or a log that says the run ended with
// errors, is a failure: its summary (with the meaning of the status), the error lines
// of its standard output and log (or its closing lines) go to standard error, and the
// status is the body's, or 1 when the body returned 0.
int run(const Program& program, int argc, char** argv, const std::string& folder, const std::function<int()>& body);

}  // namespace console_frame
