#include "model_test_support.h"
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
    EXPECT_EQ(folder_files(target), folder_files(fixture_path("project/old_single_case/input")));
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
    EXPECT_EQ(folder_files(target), folder_files(fixture_path("project/old_single_case/input")));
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
