// A console program run as a user runs it from a shell, for the tests of what it says.
#pragma once

#include <string>
#include <vector>

struct ConsoleOutcome {
    int status = -1;  // the exit status, 128 + N after signal N, -1 when it did not start
    std::string out, err;
};

// Runs `program` with `args` in `folder`, standard input from /dev/null and standard
// output and error kept apart (in "stdout.txt" and "stderr.txt" of the folder), and
// waits for it.
ConsoleOutcome run_console_program(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& folder);

// Runs `program` with `args` in `folder` as a solver or converter step is run, its
// standard output and error together in `output` of the folder; the exit status, or
// -1 when it did not start.
int run_in_folder(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                  const std::string& output);
