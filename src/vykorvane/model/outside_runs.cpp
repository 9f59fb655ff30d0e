#include "vykorvane/model/outside_runs.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"

#include <filesystem>

namespace {

int wait_for_program(int pid, const char*, const char*) { return platform::wait_for_program_group(pid); }

ProgramWatcher g_watcher = wait_for_program;
SharedRunBoxCloser g_closer = nullptr;
int g_shared_boxes = 0;

}  // namespace

void install_program_watcher(ProgramWatcher watcher, SharedRunBoxCloser closer) {
    g_watcher = watcher ? watcher : wait_for_program;
    g_closer = watcher ? closer : nullptr;
}

SharedRunBox::SharedRunBox() { ++g_shared_boxes; }

SharedRunBox::~SharedRunBox() {
    if (--g_shared_boxes == 0 && g_closer) g_closer();
}

bool run_box_shared() { return g_shared_boxes > 0; }

int run_outside_program(const platform::ProgramRun& run, const std::string& log_path) {
    const int pid = platform::start_program_group(run);
    if (pid < 0) return platform::program_not_started;
    const std::string name = std::filesystem::path(run.program).filename().string();
    std::string log = log_path.empty() ? run.output_file : log_path;
    if (!log.empty() && log.front() != '/' && !run.working_folder.empty()) log = run.working_folder + "/" + log;
    // A start box left behind the program's box would only hide the window.
    user_interface().close_solver_start_box();
    return g_watcher(pid, name.c_str(), log.c_str());
}

std::string cancelled_run_text(const std::string& program) {
    return program + in_language(" abgebrochen", " cancelled");
}
