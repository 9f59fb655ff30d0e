/*
 * Gives tests flat-folder helpers and a known project state. Constructing a ProjectFolderTest
 * clears the project globals, creates the folder and only then marks it as the open, chosen
 * project.
 */
#include "project_test_support.h"

#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/project/project_upgrade.h"

#include <filesystem>

namespace fs = std::filesystem;

std::map<std::string, std::string> folder_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    // With an error code the iterator of an unreadable folder is an empty range instead of an
    // exception, so the result is an empty map.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_text_file(entry.path().string());
    return files;
}

void copy_fixture_files(const std::string& source, const std::string& target) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(source, ec))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(target) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

void reset_project_globals() {
    reset_project_paths();
    g_project_dir.clear();
    g_project_open = flag_off;
    g_project_dir_chosen = flag_off;
    g_simulation_type = simulation_linear_strength;
    g_group_line_pressures = flag_off;
}

ProjectFolderTest::ProjectFolderTest() {
    // The reset comes first, since it would otherwise wipe the folder and flags set below.
    reset_project_globals();
    project_ = work_.path() + "/project";
    fs::create_directory(project_);
    g_project_dir = project_;
    g_project_open = flag_on;
    g_project_dir_chosen = flag_on;
}
