// A stand-in for vykorvane's end: copied into a temporary program folder by the
// tests, it changes into its own folder as the program does, writes a log line and
// runs the working-directory clean-up.
// Arguments: the project folder and the loaded-structure flag (0 or 1).
#include "platform/program_folder.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 || !platform::change_to_program_folder()) return 100;
    g_log_file = std::fopen("vyko.log", "w");
    if (!g_log_file) return 101;
    std::fputs("log of this run", g_log_file);
    std::fflush(g_log_file);
    g_project_dir = argv[1];
    g_structure_loaded = std::atoi(argv[2]);
    const int result = cleanup_work_dir();
    close_program_log();
    return result;
}
