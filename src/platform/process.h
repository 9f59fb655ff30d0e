// Starting outside programs by argv: a waited run with a working folder and a log
// file for standard output, and a detached start for documents and viewers.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ProgramRun {
    std::string program;             // path, or a bare name looked up in PATH
    std::vector<std::string> args;   // the words after the program name
    std::string working_folder;      // empty: the current folder
    std::string output_file;         // standard output (and error) go here; empty: inherited
    bool append_output = false;      // append to output_file instead of truncating it
    // "NAME=value" settings for the started program only; each replaces the
    // variable of that name that this process has.
    std::vector<std::string> environment = {};
};

// Exit status of a waited run: the program's own status, 128 + signal when it was
// killed, or program_not_started when it could not be started at all.
constexpr int program_not_started = 127;

int run_program(const ProgramRun& run);

// Like run_program, but while the program runs `keep_running` is asked about every
// `poll_seconds`: when it answers false the program is killed and waited for, and
// `stopped` is set. The status is then that of the killed program.
int run_program_while(const ProgramRun& run, const std::function<bool()>& keep_running, double poll_seconds,
                      bool& stopped);

// Starts argv[0] with its arguments detached from this process (its own session,
// never waited for). False when nothing could be started.
bool start_detached(const std::vector<std::string>& argv);

}  // namespace platform
