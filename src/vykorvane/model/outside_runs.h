// Every outside program the window starts (the solver, the meshers, the converters)
// runs through one routine: in a process group of its own, so that a cancel or the
// end of the program reaches whatever it starts in turn, and watched by the program
// watcher the user interface installs, which keeps the window alive while it runs
// and may end it early.
#pragma once

#include "platform/process.h"

#include <string>

// Starts the run and returns its exit status as platform::run_program does, or
// platform::program_cancelled when the user ended it. `log_path` is the file whose
// last line tells how far the program is (empty: its standard output file).
int run_outside_program(const platform::ProgramRun& run, const std::string& log_path = {});

// What a run that was cancelled says, in the current language: "vykr cancelled".
std::string cancelled_run_text(const std::string& program);

// Watches a program of platform::start_program_group (`name` for the user, `log_path`
// the file whose last line shows its progress) until it ends: its exit status, or
// platform::program_cancelled when the user ended its group.
using ProgramWatcher = int (*)(int pid, const char* name, const char* log_path);

// The window installs its box; nullptr restores the plain wait of console runs and
// tests without a window, where nobody can cancel.
void install_program_watcher(ProgramWatcher watcher);
