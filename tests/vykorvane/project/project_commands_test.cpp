#include "model_test_support.h"
#include "platform/lock_file.h"
#include "platform/program_folder.h"
#include "project_test_support.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_path_texts;
std::vector<std::string> g_status_texts;
int g_pages_removed = 0;

// Records what the commands show; the console interface is put back afterwards.
class ProjectCommands : public ::testing::Test {
protected:
    void SetUp() override {
        g_path_texts.clear();
        g_status_texts.clear();
        g_pages_removed = 0;
        UserInterface ui = console_user_interface();
        ui.push_path_status_text = [](const char* text) { g_path_texts.emplace_back(text); };
        ui.push_status_text = [](const char* text) { g_status_texts.emplace_back(text); };
        ui.remove_project_pages = [] { ++g_pages_removed; };
        install_user_interface(ui);
        // The home folder of these tests is a folder of their own, never the real one.
        const char* home = std::getenv("HOME");
        saved_home_ = home ? home : "";
        home_ = folder_.work() + "/home";
        fs::create_directory(home_);
        write_text_file(home_ + "/precious.txt", "keep me");
        setenv("HOME", home_.c_str(), 1);
        set_up_small_model();
        copy_fixture_files(fixture_path("project/old_single_case/input"), folder_.project());
        fs::create_directory(folder_.project() + "/sub");
        write_text_file(folder_.project() + "/sub/keep.txt", "sub");
        write_text_file(folder_.work() + "/sibling.txt", "sibling");
        point_project_paths_at_folder();
    }
    void TearDown() override {
        release_project_lock();
        close_program_log();
        install_user_interface(console_user_interface());
        setenv("HOME", saved_home_.c_str(), 1);
    }
    void expect_project_intact() {
        EXPECT_EQ(folder_files(folder_.project()), folder_files(fixture_path("project/old_single_case/input")));
        EXPECT_EQ(read_text_file(folder_.project() + "/sub/keep.txt"), "sub");
        EXPECT_EQ(read_text_file(folder_.work() + "/sibling.txt"), "sibling");
        EXPECT_EQ(read_text_file(home_ + "/precious.txt"), "keep me");
    }

    ProjectFolderTest folder_;
    std::string home_;
    std::string saved_home_;
};

// The fixture project's files with the project lock of this program beside them.
std::map<std::string, std::string> fixture_files_locked_here() {
    auto files = folder_files(fixture_path("project/old_single_case/input"));
    files["vykproject.lock"] = platform::LockFile::this_holder() + "\n";
    return files;
}

TEST_F(ProjectCommands, RemoveProjectDataEmptiesTheFolderAndWritesFreshFiles) {
    g_node_count = 4;
    g_element_count = 1;
    g_structure_loaded = flag_on;
    g_display_mode = display_stress_corner_nodes;
    const ProjectPaths paths = g_project_paths;

    EXPECT_EQ(remove_project_data(), 0);
    const auto files = folder_files(folder_.project());
    EXPECT_EQ(files, folder_files(fixture_path("project/empty/expected")));
    EXPECT_EQ(read_text_file(folder_.project() + "/sub/keep.txt"), "sub");
    EXPECT_EQ(read_text_file(folder_.work() + "/sibling.txt"), "sibling");
    // The project stays open; the node count of the removed model stays.
    EXPECT_EQ(g_project_open, flag_on);
    EXPECT_EQ(g_project_paths[path_structure], paths[path_structure]);
    EXPECT_EQ(g_node_count, 4);
    EXPECT_EQ(g_element_count, 0);
    EXPECT_EQ(g_structure_loaded, flag_off);
    EXPECT_EQ(g_display_mode, display_shaded);
    ASSERT_FALSE(g_status_texts.empty());
    EXPECT_EQ(g_status_texts.back(), " ");
}

TEST_F(ProjectCommands, RemoveProjectDataRefusesEveryUnsafeFolder) {
    struct Row {
        const char* name;
        std::string folder;
        int open;
    } rows[] = {
        {"no open project", folder_.project(), 0},
        {"empty", "", 1},
        {"blank", "   ", 1},
        {"relative", "project", 1},
        {"missing", folder_.work() + "/missing", 1},
        {"root", "/", 1},
        {"home", home_, 1},
        {"home with final slash", home_ + "/", 1},
        {"program folder", platform::program_folder(), 1},
        {"a file in place of the folder", folder_.project() + "/sub/keep.txt", 1},
        {"below a file", folder_.project() + "/sub/keep.txt/inner", 1},
        {"a folder nobody may write", "/proc/self", 1},
    };
    for (const Row& row : rows) {
        g_project_dir = row.folder;
        g_project_open = row.open;
        g_display_mode = display_stress_corner_nodes;
        g_status_texts.clear();
        EXPECT_EQ(remove_project_data(), 1) << row.name;
        // The refusal is the last word on the status bar, and nothing was reset.
        ASSERT_FALSE(g_status_texts.empty()) << row.name;
        EXPECT_NE(g_status_texts.back(), " ") << row.name;
        EXPECT_EQ(g_display_mode, display_stress_corner_nodes) << row.name;
        EXPECT_EQ(g_project_open, row.open) << row.name;
    }
    expect_project_intact();
    EXPECT_TRUE(fs::exists(platform::program_folder() + "/project_test"));
}

// The refusals of the file layer reach the user in the program's language.
TEST_F(ProjectCommands, RefusalsAreInTheProgramsLanguage) {
    const struct {
        int language;
        const char* text;
    } rows[] = {
        {1, "Loeschen im Wurzelverzeichnis verweigert"},
        {2, "refusing to delete in the root folder"},
    };
    for (const auto& row : rows) {
        g_language = row.language;
        g_project_dir = "/";
        g_project_open = flag_on;
        g_status_texts.clear();
        EXPECT_EQ(remove_project_data(), 1);
        ASSERT_FALSE(g_status_texts.empty());
        EXPECT_EQ(g_status_texts.back(), row.text);
    }
    g_language = language_english;
}

TEST_F(ProjectCommands, SaveProjectAsIntoAnEmptyFolder) {
    const std::string target = folder_.work() + "/copy";
    fs::create_directory(target);
    ASSERT_EQ(check_save_project_as_target(target).kind, SaveTargetKind::empty);
    EXPECT_EQ(save_project_as(target + "/", false), 0);
    EXPECT_EQ(folder_files(target), fixture_files_locked_here());
    EXPECT_FALSE(fs::exists(target + "/sub"));
    EXPECT_EQ(g_project_dir, target);
    EXPECT_EQ(g_project_paths[path_structure], target + "/vyki1.txt");
    EXPECT_EQ(g_project_paths[path_management], target + "/vykmanage.txt");
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "WORKPATH   " + target + "\n");
    ASSERT_FALSE(g_path_texts.empty());
    EXPECT_EQ(g_path_texts.back(), "Project directory: " + target);
    expect_project_intact();
}

// A full disk stops the copy part-way: the target keeps none of it, and the project
// stays where its files are.
TEST_F(ProjectCommands, SaveProjectAsOntoAFullDiskLeavesNoPartialCopy) {
    const std::string target = folder_.work() + "/copy";
    fs::create_directory(target);
    write_text_file(folder_.project_file("vyko2.txt"), std::string(64 * 1024, 'x'));
    const int status = run_on_full_disk(4096, [&] {
        const int result = save_project_as(target, false);
        return result == 2 && g_project_dir == folder_.project() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(ProjectCommands, SaveProjectAsOverAFolderWithFilesOnlyWhenAllowed) {
    const std::string target = folder_.work() + "/old";
    fs::create_directories(target + "/keep");
    write_text_file(target + "/stale.txt", "stale");
    ASSERT_EQ(check_save_project_as_target(target).kind, SaveTargetKind::has_files);

    EXPECT_EQ(save_project_as(target, false), 1);
    EXPECT_EQ(read_text_file(target + "/stale.txt"), "stale");
    EXPECT_EQ(g_project_dir, folder_.project());

    EXPECT_EQ(save_project_as(target, true), 0);
    EXPECT_EQ(folder_files(target), fixture_files_locked_here());
    EXPECT_TRUE(fs::exists(target + "/keep"));
    EXPECT_EQ(g_project_dir, target);
    expect_project_intact();
}

TEST_F(ProjectCommands, SaveProjectAsRefusals) {
    fs::create_symlink(folder_.project(), folder_.work() + "/link");
    struct Row {
        const char* name;
        std::string target;
    } rows[] = {
        {"own folder", folder_.project()},
        {"own folder with final slash", folder_.project() + "/"},
        {"own folder through a link", folder_.work() + "/link"},
        {"own folder with a dot", folder_.work() + "/./project"},
        {"relative", "project"},
        {"empty", ""},
        {"missing", folder_.work() + "/missing"},
        {"a file", folder_.project() + "/vyki1.txt"},
        {"program folder", platform::program_folder()},
        {"home with files", home_},
        {"root", "/"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(check_save_project_as_target(row.target).kind, SaveTargetKind::refused) << row.name;
        g_status_texts.clear();
        EXPECT_EQ(save_project_as(row.target, true), 1) << row.name;
        EXPECT_FALSE(g_status_texts.empty()) << row.name;
        EXPECT_EQ(g_project_dir, folder_.project()) << row.name;
    }
    expect_project_intact();
    EXPECT_TRUE(fs::exists(platform::program_folder() + "/project_test"));

    // Without a project folder there is nothing to save.
    const std::string target = folder_.work() + "/copy";
    fs::create_directory(target);
    g_project_dir = folder_.work() + "/gone";
    EXPECT_EQ(check_save_project_as_target(target).kind, SaveTargetKind::refused);
    EXPECT_EQ(save_project_as(target, true), 1);
    EXPECT_TRUE(fs::is_empty(target));
}

// The lock follows the project: the target's is taken and kept, the old folder's
// goes with its file, and no lock file is copied along.
TEST_F(ProjectCommands, SaveProjectAsMovesTheLockAndCopiesNone) {
    std::string holder;
    ASSERT_EQ(take_project_lock(folder_.project(), holder), ProjectLock::taken);
    // A run's lock left in the folder is no project data either.
    write_text_file(folder_.project_file("vykrun.lock"), "otherhost 4242\n");
    const std::string target = folder_.work() + "/copy";
    fs::create_directory(target);
    ASSERT_EQ(save_project_as(target, false), 0);

    auto expected = fixture_files_locked_here();
    EXPECT_EQ(folder_files(target), expected);
    expected.erase("vykproject.lock");
    expected["vykrun.lock"] = "otherhost 4242\n";
    EXPECT_EQ(folder_files(folder_.project()), expected);
    // A second program is asked about the new folder and not about the old one.
    platform::LockFile second;
    EXPECT_EQ(second.take(target, "vykproject.lock"), platform::LockFile::State::held);
    EXPECT_EQ(second.holder(), platform::LockFile::this_holder());
    EXPECT_EQ(second.take(folder_.project(), "vykproject.lock"), platform::LockFile::State::taken);
    second.release(true);
    // Closed, the project leaves no lock behind in its new folder, and a closed
    // project's copy is not held.
    release_project_lock();
    EXPECT_FALSE(fs::exists(target + "/vykproject.lock"));
    g_project_open = flag_off;
    const std::string closed_copy = folder_.work() + "/closed copy";
    fs::create_directory(closed_copy);
    ASSERT_EQ(save_project_as(closed_copy, false), 0);
    EXPECT_FALSE(fs::exists(closed_copy + "/vykproject.lock"));
    EXPECT_FALSE(fs::exists(closed_copy + "/vykrun.lock"));
}

// A target that another program has open, or whose lock cannot be made, is refused
// before anyone is asked about its files, and keeps every file even when the user
// said Yes; the project and its lock stay where they are.
TEST_F(ProjectCommands, SaveProjectAsRefusesATargetItCannotLock) {
    enum class Plant { held, held_alone, symbolic_link, hard_link, full_disk };
    const struct {
        const char* name;
        Plant plant;
        const char* reason;  // after "The choosen folder <target>"
    } rows[] = {
        {"open elsewhere", Plant::held, " is open in another vykorvane (host and process: otherhost 4242)"},
        {"open elsewhere, no other file", Plant::held_alone,
         " is open in another vykorvane (host and process: otherhost 4242)"},
        {"symbolic link under the lock's name", Plant::symbolic_link,
         " cannot be locked: a link or no plain file stands under the name vykproject.lock"},
        {"hard link under the lock's name", Plant::hard_link,
         " cannot be locked: a link or no plain file stands under the name vykproject.lock"},
        {"full disk", Plant::full_disk, " cannot be locked: the disk is full"},
    };
    std::string holder;
    ASSERT_EQ(take_project_lock(folder_.project(), holder), ProjectLock::taken);
    int n = 0;
    for (const auto& row : rows) {
        const std::string target = folder_.work() + "/target" + std::to_string(n++);
        fs::create_directory(target);
        const std::string elsewhere = folder_.work() + "/elsewhere" + std::to_string(n);
        write_text_file(elsewhere, "keep\n");
        if (row.plant != Plant::held_alone) write_text_file(target + "/old.txt", "old");
        platform::LockFile other;
        if (row.plant == Plant::held || row.plant == Plant::held_alone) {
            ASSERT_EQ(other.take(target, "vykproject.lock"), platform::LockFile::State::taken);
            write_text_file(target + "/vykproject.lock", "otherhost 4242\n");
        }
        if (row.plant == Plant::symbolic_link) fs::create_symlink(elsewhere, target + "/vykproject.lock");
        if (row.plant == Plant::hard_link) fs::create_hard_link(elsewhere, target + "/vykproject.lock");
        const auto before = folder_files(target);
        const std::string message = "The choosen folder " + target + row.reason;
        g_status_texts.clear();
        if (row.plant == Plant::full_disk) {
            // The target looks free and can take files: only the lock's write fails.
            const int status = run_on_full_disk(0, [&] {
                if (save_project_as(target, true) != 1) return 1;
                return !g_status_texts.empty() && g_status_texts.back() == message ? 0 : 2;
            });
            EXPECT_EQ(status, 0) << row.name << ": 1 not refused, 2 another message";
        } else {
            const SaveTargetCheck check = check_save_project_as_target(target);
            EXPECT_EQ(check.kind, SaveTargetKind::refused) << row.name;
            EXPECT_EQ(check.message, message) << row.name;
            EXPECT_EQ(save_project_as(target, true), 1) << row.name;
            ASSERT_FALSE(g_status_texts.empty()) << row.name;
            EXPECT_EQ(g_status_texts.back(), message) << row.name;
        }
        EXPECT_EQ(folder_files(target), before) << row.name;
        EXPECT_EQ(read_text_file(elsewhere), "keep\n") << row.name;
        EXPECT_EQ(g_project_dir, folder_.project()) << row.name;
        platform::LockFile second;
        EXPECT_EQ(second.take(folder_.project(), "vykproject.lock"), platform::LockFile::State::held) << row.name;
    }
}

// Remove project data takes the project's data, not its lock: a second program is
// still asked, and the question counts only the files that go.
TEST_F(ProjectCommands, RemoveProjectDataKeepsTheLock) {
    std::string holder;
    ASSERT_EQ(take_project_lock(folder_.project(), holder), ProjectLock::taken);
    EXPECT_EQ(project_file_count(),
              static_cast<int>(folder_files(fixture_path("project/old_single_case/input")).size()));
    EXPECT_EQ(remove_project_data(), 0);
    auto expected = folder_files(fixture_path("project/empty/expected"));
    expected["vykproject.lock"] = platform::LockFile::this_holder() + "\n";
    EXPECT_EQ(folder_files(folder_.project()), expected);
    platform::LockFile second;
    EXPECT_EQ(second.take(folder_.project(), "vykproject.lock"), platform::LockFile::State::held);
}

TEST_F(ProjectCommands, CloseProjectResetsTheProjectAndKeepsItsPaths) {
    write_text_file("vykenviro.dyn", "FLAG   RANDSTART      1\n");
    ASSERT_EQ(load_project_structure(), 0);
    g_display_mode = display_displacement_x;
    g_bad_element_filter = element_filter_only_marked;
    g_flag_randstart = flag_off;
    g_camera.eye[2] = 7.0;
    close_project();
    EXPECT_EQ(g_project_open, flag_off);
    EXPECT_EQ(g_project_dir_chosen, flag_off);
    EXPECT_EQ(g_structure_loaded, flag_off);
    EXPECT_EQ(g_node_count, 0);
    EXPECT_EQ(g_element_count, 0);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_bad_element_filter, element_filter_off);
    EXPECT_EQ(g_flag_randstart, flag_on);
    EXPECT_EQ(g_pages_removed, 1);
    EXPECT_DOUBLE_EQ(g_camera.eye[2], 100.0);
    EXPECT_EQ(g_project_dir, folder_.project());
    EXPECT_EQ(g_project_paths[path_structure], folder_.project_file("vyki1.txt"));
    ASSERT_FALSE(g_path_texts.empty());
    EXPECT_EQ(g_path_texts.back(), "Project closed");
    expect_project_intact();
}

TEST(ProjectState, EachCommandResetsItsColumn) {
    struct Row {
        ProjectReset reset;
        int project_open;
        int node_count;
        int element_count;
        int condition_tables;
        int material_sort;
    } rows[] = {
        {ProjectReset::close, 0, 0, 0, condition_tables_reset, 0},
        {ProjectReset::start_dialog_cancel, 0, 7, 9, condition_tables_reset, 3},
        {ProjectReset::remove_data, 1, 7, 0, 5, 0},
    };
    for (const Row& row : rows) {
        g_project_open = flag_on;
        g_node_count = 7;
        g_element_count = 9;
        g_condition_tables_state = 5;
        g_material_sort_mode = 3;
        g_structure_view_mode = view_deformed_over_undeformed;
        g_constraints_state = constraints_loaded;
        g_surface_extracted = 1;
        g_extent_state = extent_computed;
        reset_scene_state(row.reset);
        const int which = static_cast<int>(row.reset);
        EXPECT_EQ(g_project_open, row.project_open) << which;
        EXPECT_EQ(g_node_count, row.node_count) << which;
        EXPECT_EQ(g_element_count, row.element_count) << which;
        EXPECT_EQ(g_condition_tables_state, row.condition_tables) << which;
        EXPECT_EQ(g_material_sort_mode, row.material_sort) << which;
        EXPECT_EQ(g_structure_view_mode, view_undeformed) << which;
        EXPECT_EQ(g_constraints_state, constraints_stale) << which;
        EXPECT_EQ(g_surface_extracted, 0) << which;
        EXPECT_EQ(g_extent_state, extent_to_compute) << which;
    }
}

}  // namespace
