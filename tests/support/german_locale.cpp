/*
 * Switches LC_NUMERIC of the test process to a freshly compiled German locale and back: the first
 * switch runs localedef, later ones reuse its folder, and the saved locale name links the switch
 * to the restore.
 */
#include "german_locale.h"

#include "platform/process.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string g_previous_numeric = "C";

// The compiled locale lives beside the other files of this test process.
std::string compiled_locale_folder() {
    static const std::string folder = [] {
        const std::string root =
            (std::filesystem::temp_directory_path() / ("vyk-locale-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(root);
        // The compiled locale goes with the test process.
        std::atexit([] {
            // A handler for atexit can capture nothing, so the path is built again from the
            // process id; the error code keeps a failed removal from throwing during exit.
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("vyk-locale-" + std::to_string(getpid())), ignored);
        });
        platform::ProgramRun run;
        run.program = "localedef";
        run.args = {"-i", "de_DE", "-f", "UTF-8", root + "/de_DE.UTF-8"};
        run.output_file = root + "/localedef.log";
        platform::run_program(run);
        return root;
    }();
    return folder;
}

}  // namespace

bool use_german_numeric_locale() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    g_previous_numeric = current ? current : "C";
    // Must come before setlocale, which looks in LOCPATH for the compiled files.
    setenv("LOCPATH", compiled_locale_folder().c_str(), 1);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return false;
    char text[16];
    std::snprintf(text, sizeof text, "%g", 25.5);
    return std::string(text) == "25,5";
}

void restore_numeric_locale() { std::setlocale(LC_NUMERIC, g_previous_numeric.c_str()); }
