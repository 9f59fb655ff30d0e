// The mesh checker in the main window built in this process under the virtual
// display, reached through the real Preprocessor menu and side toolbar; its file
// chooser and questions are answered through the modal answerer.
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "vykorvane/mesh/gui/mesh_check.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/shell/side_toolbars.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two hexahedra side by side, the second with its top and bottom corners exchanged,
// and a tetrahedron that is sound: 1 bad element of 3.
const char* const flipped_structure =
    "3 17 3 51 1 0 0 0 0\n"
    "1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n5 3 1 1 0\n6 3 0 1 0\n7 3 0 0 0\n8 3 1 0 0\n"
    "9 3 3 1 1\n10 3 2 1 1\n11 3 2 0 1\n12 3 3 0 1\n13 3 3 1 0\n14 3 2 1 0\n15 3 2 0 0\n16 3 3 0 0\n"
    "17 3 5 0 0\n"
    "1 1\n1 2 3 4 5 6 7 8\n"
    "2 1\n13 14 15 16 9 10 11 12\n"
    "3 17\n16 17 13 12\n"
    "1 3 206000 0.3 2\n";

// A structure without faults: the one-hexahedron cube.
const char* const sound_structure = cube_structure;

class MeshCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        project = install.make_project("project", flipped_structure);
        ASSERT_EQ(set_project_folder(0, project), 0);
        ASSERT_EQ(load_project_structure(), 0);
        ASSERT_EQ(g_structure_loaded, flag_on);
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override {
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_side_panel_kind = side_panel_none;
        g_display_mode = display_shaded;
        g_language = language_english;
    }

    // The report panel's labels.
    std::vector<std::string> panel_labels() const {
        return current_tool_panel() ? label_texts(current_tool_panel()) : std::vector<std::string>{};
    }

    void open_from_menu() { gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Mesh check"))); }

    InstallationFolder install;
    std::string project;
};

TEST_F(MeshCheck, TheMenuMarksTheFlippedHexahedronAndReportsIt) {
    open_from_menu();
    ASSERT_NE(current_tool_panel(), nullptr);
    EXPECT_TRUE(gtk_widget_is_ancestor(current_tool_panel(), g_tool_panel_box));
    EXPECT_EQ(g_tool_panel_open, flag_on);
    EXPECT_EQ(g_mesh_check_open, flag_on);
    EXPECT_EQ(g_display_mode, display_wire_frame);
    EXPECT_EQ(g_element_selected[0], 0);
    EXPECT_EQ(g_element_selected[1], 1);
    EXPECT_EQ(g_element_selected[2], 0);
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), "mesh check report: 1 no calculated element");
    EXPECT_EQ(panel_labels(),
              (std::vector<std::string>{
                  "Meshoptions:", "number of nodes: 17", "typ of element: 1", "number of elements: 3",
                  "results of the mesh check:", "number of bad elements 1", "percent 33.33 %", "save", "cancel"}));
    EXPECT_EQ(tooltip_of(find_button(current_tool_panel(), "save")), "Save error-elements and there nodes");
    EXPECT_EQ(tooltip_of(find_button(current_tool_panel(), "cancel")), "Close mesh checker");

    // A second opening while the panel stands does nothing.
    GtkWidget* first = current_tool_panel();
    g_shell.status.clear();
    open_from_menu();
    EXPECT_EQ(current_tool_panel(), first);
    EXPECT_TRUE(g_shell.status.empty());

    gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "cancel")));
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(g_tool_panel_open, flag_off);
    EXPECT_EQ(g_mesh_check_open, flag_off);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_shell.status.back(), "");
    // The marks outlive the panel.
    EXPECT_EQ(g_element_selected[1], 1);
}

TEST_F(MeshCheck, TheSideToolbarButtonOpensTheGermanReportOfASoundMesh) {
    write_text_file(project + "/vyki1.txt", sound_structure);
    ASSERT_EQ(load_project_structure(), 0);
    g_language = language_german;
    g_element_selected[0] = 1;  // a mark of another command is judged anew
    if (!g_preprocessor_toolbar) build_preprocessor_toolbar();
    // The toolbar's buttons: rods and beams, tetrahedra, superelements, mesh check, ...
    const std::vector<GtkWidget*> buttons = widgets_of(g_preprocessor_toolbar, GTK_TYPE_BUTTON);
    ASSERT_GE(buttons.size(), 4u);
    GtkWidget* button = buttons[3];
    ASSERT_NE(button, nullptr);
    gtk_button_clicked(GTK_BUTTON(button));
    ASSERT_NE(current_tool_panel(), nullptr);
    EXPECT_EQ(g_element_selected[0], 0);
    EXPECT_TRUE(has_label(current_tool_panel(), "Anzahl an schadhaften Elemente: 0"));
    EXPECT_TRUE(has_label(current_tool_panel(), "Prozentsatz: 0.00 %"));
    EXPECT_EQ(g_shell.status.back(), "Netzcheckerreport: 0 nicht rechenbare Elemente");
}

TEST_F(MeshCheck, WithoutAStructureNothingOpens) {
    g_structure_loaded = flag_off;
    open_from_menu();
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(g_shell.status.back(), "No FE-structure loaded");
}

TEST_F(MeshCheck, WithoutTheProjectFileThePropertiesAreLeftOut) {
    fs::remove(project + "/vyki1.txt");
    open_from_menu();
    EXPECT_FALSE(has_label(current_tool_panel(), "Meshoptions:"));
    EXPECT_TRUE(has_label(current_tool_panel(), "number of bad elements 1"));
}

TEST_F(MeshCheck, SaveWritesTheMarkedElementsAndAsksBeforeReplacingAFile) {
    open_from_menu();
    const std::string target = project + "/bad.txt";
    {
        ScriptedAnswers answers({choose_file(target, -1, true)});
        gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "save")));
        EXPECT_EQ(answers.unexpected(), 0);
        ASSERT_FALSE(answers.titles().empty());
        EXPECT_EQ(answers.titles().front(), "Error-Elements structur");
    }
    EXPECT_EQ(read_text_file(target), "2 1 13 14 15 16 9 10 11 12 \n");
    EXPECT_EQ(g_shell.status.back(), "error-elements exported to " + target);

    // An existing file: No keeps it, Yes replaces it.
    write_text_file(target, "keep me\n");
    {
        ScriptedAnswers answers({choose_file(target, -1, true), respond(GTK_RESPONSE_NO)});
        gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "save")));
        EXPECT_EQ(answers.answered(), 2u);
    }
    EXPECT_EQ(read_text_file(target), "keep me\n");
    EXPECT_EQ(g_shell.status.back(), "export canceled");
    {
        ScriptedAnswers answers({choose_file(target, -1, true), respond(GTK_RESPONSE_YES)});
        gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "save")));
    }
    EXPECT_EQ(read_text_file(target), "2 1 13 14 15 16 9 10 11 12 \n");
}

TEST_F(MeshCheck, CancelWritesNothingAndAFailedWriteNeverSaysExported) {
    open_from_menu();
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_CANCEL)});
        gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "save")));
    }
    EXPECT_EQ(g_shell.status.back(), "export canceled");

    // A folder in the way of the temporary file makes the write fail.
    const std::string target = project + "/bad.txt";
    fs::create_directory(target + ".tmp");
    {
        ScriptedAnswers answers({choose_file(target, -1, true)});
        gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "save")));
    }
    EXPECT_EQ(g_shell.status.back().find("exported"), std::string::npos) << g_shell.status.back();
    EXPECT_EQ(g_shell.status.back(), "Export failed: cannot write " + target + " (Is a directory)");
    EXPECT_FALSE(fs::exists(target));
}

// The lines of each element type, straight from the marks whatever set them.
TEST_F(MeshCheck, ExportWritesTheMarksAsTheyStand) {
    g_element_selected[0] = 1;
    g_element_selected[1] = 0;
    g_element_selected[2] = 1;
    const std::string target = project + "/marks.txt";
    ASSERT_TRUE(export_marked_elements(target));
    EXPECT_EQ(read_text_file(target), "1 1 1 2 3 4 5 6 7 8 \n3 17 16 17 13 12 \n");
}

TEST(MeshCheckPercentage, SinglePrecisionAndNoElements) {
    const struct {
        long bad, elements;
        const char* text;
    } rows[] = {{0, 10, "0.00"}, {1, 3, "33.33"}, {2, 3, "66.67"}, {3, 3, "100.00"}, {0, 0, "0.00"}, {1, 7, "14.29"}};
    for (const auto& r : rows)
        EXPECT_EQ(bad_element_percentage(r.bad, r.elements), r.text) << r.bad << "/" << r.elements;
}

}  // namespace
