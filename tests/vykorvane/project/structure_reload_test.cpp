#include "model_test_support.h"
#include "project_test_support.h"
#include "formats/input_bounds.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/structure_reload.h"
#include "vykorvane/solver/solver_run.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Every way of reading the structure anew leaves the model in the same state,
// whatever the structure before left behind.
struct Caller {
    const char* name;
    void (*reload)();
};
const Caller callers[] = {
    {"open", [] { EXPECT_EQ(load_project_structure(), 0); }},
    {"import", [] { EXPECT_EQ(reload_structure(), 0); }},
    {"renumbering", [] { EXPECT_TRUE(reload_renumbered_structure()); }},
};

// What a session with the structure before leaves: picks, marks, loaded results
// and conditions.
void use_the_structure() {
    for (int i = 0; i < g_node_count; ++i) g_node_picked[i] = g_node_marks[i] = 1;
    for (int i = 0; i < g_element_count; ++i) g_element_selected[i] = 1;
    g_displacements_state = displacements_loaded;
    g_o8_stresses_state = o8_stresses_loaded;
    g_gauss_stresses_state = gauss_stresses_loaded;
    g_nodal_forces_state = nodal_forces_loaded;
    g_constraints_state = constraints_loaded;
    g_surface_loads_state = surface_loads_loaded;
    g_extent_state = extent_computed;
    g_thermal_view_state = 0;
    g_node_label_first = g_node_label_last = 2;
    g_element_label_first = g_element_label_last = 2;
    g_view_draw_state = 0;
}

TEST(ReloadStructure, EveryCallerResetsTheSameState) {
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        ProjectFolderTest folder;
        set_up_small_model();
        write_text_file("vykenviro.dyn", "FLAG   RANDSTART      0\n");
        write_text_file(folder.project_file("vyki1.txt"),
                        read_text_file(fixture_path("project/beam_sections/input/vyki1.txt")));
        ASSERT_EQ(load_project_structure(), 0);
        use_the_structure();

        caller.reload();
        EXPECT_EQ(g_structure_loaded, flag_on);
        ASSERT_EQ(g_node_count, 3);
        ASSERT_EQ(g_element_count, 2);
        for (int i = 0; i < g_node_count; ++i) {
            EXPECT_EQ(g_node_picked[i], 0) << "node " << i + 1;
            EXPECT_EQ(g_node_marks[i], 0) << "node " << i + 1;
        }
        for (int i = 0; i < g_element_count; ++i) EXPECT_EQ(g_element_selected[i], 0) << "element " << i + 1;
        EXPECT_EQ(g_displacements_state, displacements_stale);
        EXPECT_EQ(g_o8_stresses_state, o8_stresses_stale);
        EXPECT_EQ(g_gauss_stresses_state, gauss_stresses_stale);
        EXPECT_EQ(g_nodal_forces_state, nodal_forces_stale);
        EXPECT_EQ(g_constraints_state, constraints_stale);
        EXPECT_EQ(g_surface_loads_state, surface_loads_stale);
        EXPECT_EQ(g_extent_state, extent_to_compute);
        EXPECT_EQ(g_thermal_view_state, thermal_view_stale);
        EXPECT_EQ(g_node_label_first, 1);
        EXPECT_EQ(g_node_label_last, 3);
        EXPECT_EQ(g_element_label_first, 1);
        EXPECT_EQ(g_element_label_last, 2);
        EXPECT_EQ(g_view_draw_state, view_model_loaded);
        close_program_log();
    }
}

TEST(ReloadStructure, AMissingFileLeavesNoStructureLoaded) {
    ProjectFolderTest folder;
    set_up_small_model();
    write_text_file(folder.project_file("vyki1.txt"),
                    read_text_file(fixture_path("project/beam_sections/input/vyki1.txt")));
    ASSERT_EQ(load_project_structure(), 0);
    use_the_structure();
    g_project_paths[path_structure] = folder.project_file("missing.txt");
    EXPECT_EQ(reload_structure(), structure_file_missing);
    EXPECT_EQ(g_structure_loaded, flag_off);
    EXPECT_EQ(g_displacements_state, displacements_stale);
    EXPECT_EQ(g_constraints_state, constraints_stale);
    close_program_log();
}

// The structure file is bounded twice: by the limits the model arrays were allocated
// with (a file larger than their nodes and elements can need is refused before it is
// opened, its box naming the file and both sizes) and by its own header's counts (a
// file within the limits but larger than its header can need is refused at line 1).
// A file within both loads as before; neither refused file leaves a structure loaded.
TEST(ReloadStructure, AFileBeyondWhatTheLimitsOrItsHeaderCanNeedIsRefusedByName) {
    ProjectFolderTest folder;
    set_up_small_model();
    static std::vector<std::string> boxes;
    const UserInterface saved = user_interface();
    UserInterface ui = saved;
    ui.show_message_box = [](MessageBoxKind, const char*, const char* text) { boxes.emplace_back(text); };
    install_user_interface(ui);
    const platform::InputBound limits = structure_input_bound();
    ASSERT_GT(limits.bytes, 0u);
    EXPECT_NE(limits.expected.find("the limits' 1000 nodes, 1000 elements"), std::string::npos) << limits.expected;
    const std::string model = read_text_file(fixture_path("project/beam_sections/input/vyki1.txt"));
    const std::uintmax_t header = input_bounds::structure_file_bound(3, 2, 2).bytes;
    ASSERT_LT(header, limits.bytes);
    const std::string path = folder.project_file("vyki1.txt");
    const struct {
        const char* name;
        std::uintmax_t size;  // the model padded behind its sets to this size; 0 as it is
        const char* says;     // what the box says behind the file's name, "" for no box
    } rows[] = {
        {"the_model", 0, ""},
        {"beyond_its_header", header + 1, ":1: the file is larger than the header's 3 nodes, 2 elements"},
        {"beyond_the_limits", limits.bytes + 1, ": is larger than the limits' 1000 nodes, 1000 elements"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.size == 0) {
            write_text_file(path, model);
        } else {
            // Sparse: the size is all that counts, and nothing of it is read.
            write_text_file(path, model);
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(row.size)), 0);
        }
        g_project_paths[path_structure] = path;
        boxes.clear();
        const int result = reload_structure();
        if (*row.says == '\0') {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(g_node_count, 3);
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        EXPECT_EQ(result, structure_file_damaged);
        EXPECT_EQ(g_structure_loaded, flag_off);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(path + row.says), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("(" + std::to_string(row.size) + " bytes, at most "), std::string::npos) << boxes[0];
    }
    install_user_interface(saved);
    close_program_log();
}

// A structure file the user may not read is neither missing (the project would open
// as empty, "Project loaded") nor damaged: its box names the file and why, nothing is
// loaded, and the file stays as it is. Read as an ordinary user, for the superuser
// reads whatever the mode says.
TEST(ReloadStructure, AFileTheUserMayNotReadIsNamedAsUnreadable) {
    ProjectFolderTest folder;
    set_up_small_model();
    static std::vector<std::string> boxes;
    const UserInterface saved = user_interface();
    UserInterface ui = saved;
    ui.show_message_box = [](MessageBoxKind, const char*, const char* text) { boxes.emplace_back(text); };
    install_user_interface(ui);
    const std::string path = folder.project_file("vyki1.txt");
    const std::string model = read_text_file(fixture_path("project/beam_sections/input/vyki1.txt"));
    write_text_file(path, model);
    ASSERT_EQ(::chmod(folder.work().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    g_project_paths[path_structure] = path;
    const std::string said = run_as_unprivileged_user([] {
        boxes.clear();
        const int result = reload_structure();
        std::string text = result == structure_file_damaged ? "refused" : "result " + std::to_string(result);
        text += g_structure_loaded == flag_on ? ", loaded" : ", not loaded";
        for (const std::string& box : boxes) text += "\n" + box;
        return text;
    });
    EXPECT_EQ(said,
              "refused, not loaded\nThe structure file cannot be read and was not loaded:\n" + path +
                  ": cannot be read (Permission denied)");
    EXPECT_EQ(read_text_file(path), model);
    install_user_interface(saved);
    close_program_log();
}

}  // namespace
