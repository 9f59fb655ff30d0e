// Every outside program the window starts (the solver, the meshers, the converters)
// runs through one routine: in a process group of its own, so that a cancel or the
// end of the program reaches whatever it starts in turn, and watched by the program
// watcher the user interface installs, which keeps the window alive while it runs
// and may end it early.
#pragma once

#include "platform/process.h"

#include <string>

// Starts the run and returns its exit status as platform::run_program does,
// platform::program_cancelled when the user ended it, or platform::program_folder_busy
// (nothing started) while another run holds the run lock of the working folder. The box of the program takes
// the place of the box that asked to start the run, which goes. `log_path` is the file whose
// last line tells how far the program is (empty: its standard output file).
int run_outside_program(const platform::ProgramRun& run, const std::string& log_path = {});

// What a run says that was not started because another one still works in the
// working folder (status platform::program_folder_busy).
std::string busy_folder_text(const std::string& program, const std::string& folder);

// What a run that was cancelled says, in the current language: "vykr cancelled".
std::string cancelled_run_text(const std::string& program);

// Watches a program of platform::start_program_group (`name` for the user, `log_path`
// the file whose last line shows its progress) until it ends: its exit status, or
// platform::program_cancelled when the user ended its group.
using ProgramWatcher = int (*)(int pid, const char* name, const char* log_path);

// Takes away a box the watcher kept for a shared run (see SharedRunBox).
using SharedRunBoxCloser = void (*)();

// The window installs its box; nullptr restores the plain wait of console runs and
// tests without a window, where nobody can cancel.
void install_program_watcher(ProgramWatcher watcher, SharedRunBoxCloser closer = nullptr);

// The programs of one task that run in turn (the solver's check and compute passes)
// show one box for the whole task: while a SharedRunBox lives, the watcher keeps its
// box between the programs, the elapsed time runs on from the first start and Cancel
// ends whichever program runs. The box goes when the last SharedRunBox ends.
class SharedRunBox {
public:
    SharedRunBox();
    ~SharedRunBox();
    SharedRunBox(const SharedRunBox&) = delete;
    SharedRunBox& operator=(const SharedRunBox&) = delete;
};

// Whether a SharedRunBox lives: the watcher then keeps its box after a program ends.
bool run_box_shared();
