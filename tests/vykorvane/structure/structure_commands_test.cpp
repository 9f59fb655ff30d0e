// The creation's commands on the running program without a window: what the entries
// say reaches the tables, the model arrays the view draws and, at Save, the project's
// structure file, which is then the loaded model.
#include "vykorvane/structure/structure_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../model/model_test_support.h"
#include "../model/project_test_support.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/view/node_picking.h"

namespace {

TEST(StructureCommands, EntriesReachTheDrawnModelAndSaveLoadsTheProjectsFile) {
    set_up_small_model();
    ProjectFolderTest folder;
    load_project_structure();  // a project without a structure file
    structure_creation() = StructureCreation{};
    g_created_next_node = 1;

    ASSERT_TRUE(begin_creation().done);
    EXPECT_EQ(g_element_types[0], node_creation_marker);
    for (const char* x : {"0", "1.5", "3"}) EXPECT_TRUE(add_created_node(x, "0", "0").done) << x;
    EXPECT_FALSE(add_created_node("", "0", "0").done);
    EXPECT_EQ(g_node_count, 3);
    EXPECT_DOUBLE_EQ(g_node_x[2], 1.5);
    EXPECT_EQ(g_created_next_node, 4);
    EXPECT_EQ(g_display_mode, display_picking);

    EXPECT_TRUE(add_created_element(1, "1", "2").done);  // truss in the plane
    EXPECT_TRUE(add_created_element(1, "2", "3").done);
    EXPECT_FALSE(add_created_element(1, "3", "4").done);
    EXPECT_EQ(g_element_count, 2);
    EXPECT_EQ(g_element_types[2], 9);

    EXPECT_EQ(save_created_structure(), "");
    EXPECT_TRUE(std::filesystem::exists(folder.project_file("vyki1.txt")));
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(g_node_count, 3);
    EXPECT_EQ(g_element_count, 2);
    EXPECT_EQ(g_element_types[0], 0) << "the nodes are no pick targets after the save";
    EXPECT_EQ(g_display_mode, display_shaded);
    structure_creation() = StructureCreation{};
}

}  // namespace
