// The view dialogs, the label switches, the node-information panel, the colour dialogs
// and the selection popup through the main window the shell builds in this process.
#include "../model/model_test_support.h"
#include "../view/view_test_support.h"
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/gui/postprocessor_panel.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/colour_dialogs.h"
#include "vykorvane/view/gui/gl_input.h"
#include "vykorvane/view/gui/node_information.h"
#include "vykorvane/view/gui/selection_popup.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/result_legend_layout.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fills the dialog's entries in order, then answers.
DialogAnswer fill(std::vector<std::string> texts, gint response = GTK_RESPONSE_OK) {
    return [texts, response](GtkDialog* dialog) {
        const std::vector<GtkWidget*> entries = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
        EXPECT_EQ(entries.size(), texts.size());
        for (std::size_t k = 0; k < entries.size() && k < texts.size(); ++k)
            gtk_entry_set_text(GTK_ENTRY(entries[k]), texts[k].c_str());
        return response;
    };
}

// The texts the entries of a dialog held when it opened, then the answer.
DialogAnswer read_entries(std::vector<std::string>& seen, gint response) {
    return [&seen, response](GtkDialog* dialog) {
        for (GtkWidget* entry : widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY))
            seen.push_back(gtk_entry_get_text(GTK_ENTRY(entry)));
        return response;
    };
}

void activate(const std::string& text, const std::string& within = "") {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item(text, within)));
    process_events();
}

class ViewInteraction : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        int argc = 0;
        char** argv = nullptr;
        ASSERT_TRUE(start_toolkit(&argc, &argv)) << "the GUI tests need a display (xvfb-run)";
    }

    void SetUp() override {
        lay_out_installation(root.path(), VYK_ICON_DIR);
        set_up_view_model();
        MeshText plate;
        // 2 x 2 plate of 8-node quadrilaterals: corners 1 2 3 / 4 5 6 / 7 8 9, node 3 far
        // out; each element has mid-side nodes of its own after them.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) plate.node(i == 2 && j == 0 ? 1e6 : i * 0.5, j * 0.5, 0);
        for (int k = 0; k < 16; ++k) plate.node(9, 9, 0);
        plate.element(8, {1, 2, 5, 4, 10, 11, 12, 13});
        plate.element(8, {2, 3, 6, 5, 14, 15, 16, 17});
        plate.element(8, {4, 5, 8, 7, 18, 19, 20, 21});
        plate.element(8, {5, 6, 9, 8, 22, 23, 24, 25});
        ASSERT_EQ(load_structure(plate.text()), 0);
        reset_window_state(language_english);
        g_toolbar_imp = g_toolbar_view = g_toolbar_pre = flag_off;
        g_project_dir = root.path();
        g_simulation_type = simulation_linear_strength;
        g_label_mode = label_none;
        g_display_mode = display_shaded;
        g_label_saved_display_mode = no_display_mode_saved;
        g_node_info_shown = flag_off;
        g_element_selection_active = flag_off;
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override {
        remove_side_panel();
        remove_node_info_panel();
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_side_panel_kind = side_panel_none;
        g_label_mode = label_none;
        close_program_log();
    }

    TempFolder root;
};

TEST_F(ViewInteraction, RotationsTurnTheDefaultViewAlikeEveryTime) {
    for (int run = 0; run < 2; ++run) {
        g_camera.eye[0] = 42;  // a view the user had turned to
        g_zoom_scale = 3;
        ScriptedAnswers answers({fill({"90", "0", "0"})});
        activate("Rotations 3D");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"ROTATIONS 3-D"});
        EXPECT_NEAR(g_camera.eye[0], 0, 1e-9);
        EXPECT_NEAR(g_camera.eye[1], 100, 1e-9);
        EXPECT_NEAR(g_camera.eye[2], 0, 1e-9);
        EXPECT_NEAR(g_camera.up[2], -1, 1e-12);
        EXPECT_EQ(g_zoom_scale, 1.0);
        EXPECT_EQ(g_view_rotation[0], 90.0);
    }
    // The angles shown next time are those entered.
    std::vector<std::string> seen;
    ScriptedAnswers answers({read_entries(seen, GTK_RESPONSE_CANCEL)});
    activate("Rotations 3D");
    EXPECT_EQ(seen, (std::vector<std::string>{"90", "0", "0"}));
}

TEST_F(ViewInteraction, ZLimitKeepsTheOldValuesWhenNearEqualsFar) {
    g_ortho_near = -100;
    g_ortho_far = 100;
    {
        ScriptedAnswers answers({fill({"7", "7"})});
        activate("Z-limit towards viewer");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Z Limit towards you"});
    }
    EXPECT_EQ(g_ortho_near, -100);
    EXPECT_EQ(g_ortho_far, 100);
    EXPECT_EQ(status_text(), "Z-limit: -Z and +Z must differ");
    {
        ScriptedAnswers answers({fill({"-50", "abc"})});
        activate("Z-limit towards viewer");
    }
    EXPECT_EQ(g_ortho_near, -50);
    EXPECT_EQ(g_ortho_far, 0) << "a text without a number reads as 0";
    g_ortho_near = -100;
    g_ortho_far = 100;
}

TEST_F(ViewInteraction, NodeLabelsWithARangeAndBackToTheFormerDisplay) {
    g_display_mode = display_picking;
    g_node_label_first = 1;
    g_node_label_last = 9;
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_CANCEL)});
        activate("Nodes", "Labels");
    }
    EXPECT_EQ(g_label_mode, label_none) << "Cancel changes no label mode";
    EXPECT_EQ(g_node_label_last, 9);
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(g_menu_label_nodes_item)));
    {
        // Unchecking the item opens the dialog again.
        ScriptedAnswers answers({fill({"5", "10"})});
        activate("Nodes", "Labels");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"NODE NUM.."});
    }
    EXPECT_EQ(g_node_label_first, 5);
    EXPECT_EQ(g_node_label_last, 10);
    EXPECT_EQ(g_label_mode, label_nodes);
    EXPECT_EQ(g_display_mode, display_wire_frame);
    activate("Nodes", "Labels");
    EXPECT_EQ(g_label_mode, label_none);
    EXPECT_EQ(g_display_mode, display_shaded) << "picking comes back as shaded";
}

TEST_F(ViewInteraction, LabelAllAndElementLabelsSwitchWithoutTouchingTheRanges) {
    g_display_mode = display_hidden_line;
    g_element_label_first = g_element_label_last = 0;
    g_element_selected[1] = 1;
    activate("Label all", "Labels");
    EXPECT_EQ(g_label_mode, label_all);
    EXPECT_EQ(g_display_mode, display_wire_frame);
    activate("Label all", "Labels");
    EXPECT_EQ(g_label_mode, label_none);
    EXPECT_EQ(g_display_mode, display_hidden_line);
    {
        ScriptedAnswers answers({fill({"2", "3"})});
        activate("Elements", "Labels");
    }
    EXPECT_EQ(g_label_mode, label_elements);
    EXPECT_EQ(g_element_selected[1], 0) << "the element switch clears the marks";
    g_element_label_first = g_element_label_last = 0;
    activate("Elements", "Labels");
    EXPECT_EQ(g_label_mode, label_none);
    EXPECT_EQ(g_element_label_first, 1);
    EXPECT_EQ(g_element_label_last, 4);
}

// The labels and the deformed view belong to the project that showed them: Close takes
// them away.
TEST_F(ViewInteraction, CloseEndsTheLabelsAndTheDeformedView) {
    struct Switch {
        const char* item;
        const char* within;
    } const switches[] = {{"Label all", "Labels"}, {"Deflected", ""}};
    for (const Switch& s : switches) activate(s.item, s.within);
    ASSERT_EQ(g_label_mode, label_all);
    ASSERT_EQ(g_deflected_on, flag_on);
    activate("Close project");
    EXPECT_EQ(g_label_mode, label_none);
    EXPECT_EQ(g_deflected_on, flag_off);
    EXPECT_EQ(g_structure_view_mode, view_undeformed);
    for (const Switch& s : switches)
        EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(menu_item(s.item, s.within)))) << s.item;
    // Switched on again, each starts from off, not from the closed project's state.
    activate("Deflected");
    EXPECT_EQ(g_deflected_on, flag_on);
}

// Close leaves the folder's files and the path table as they are; the project
// information still tells that no project is open and shows nothing of the folder.
TEST_F(ViewInteraction, ProjectInformationAfterCloseNamesNoFolder) {
    write_text_file(root.file("vyki1.txt"), "3 25 4 4 1 0 0 0 0\n");
    g_project_open = g_project_dir_chosen = flag_on;
    point_project_paths_at_folder();
    struct Shown {
        std::vector<std::string> labels;
        std::vector<std::vector<std::string>> table;
    };
    const auto show_information = [this] {
        Shown shown;
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            shown.labels = label_texts(GTK_WIDGET(dialog));
            shown.table = table_rows(find_widget(GTK_WIDGET(dialog), GTK_TYPE_TABLE));
            return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
        }});
        activate("Project information");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Project information"});
        return shown;
    };
    const std::vector<std::string> nodes_open = {"Number of nodes: ", "25"};
    const std::vector<std::string> nodes_closed = {"Number of nodes: ", "?"};

    Shown shown = show_information();
    EXPECT_EQ(std::count(shown.labels.begin(), shown.labels.end(), root.path()), 1);
    ASSERT_EQ(shown.table.size(), 5u);
    EXPECT_EQ(shown.table[1], nodes_open);

    activate("Close project");
    ASSERT_EQ(g_project_dir, root.path());
    shown = show_information();
    EXPECT_EQ(std::count(shown.labels.begin(), shown.labels.end(), root.path()), 0);
    EXPECT_EQ(std::count(shown.labels.begin(), shown.labels.end(), "No project opened"), 1);
    ASSERT_EQ(shown.table.size(), 5u);
    EXPECT_EQ(shown.table[1], nodes_closed);
}

TEST_F(ViewInteraction, MagnificationsReadEachFactor) {
    for (double& m : g_magnification) m = 100;
    ScriptedAnswers answers({fill({"no", "2.5", "1e3"})});
    activate("Magnifications", "Postprocessor");
    EXPECT_EQ(answers.titles(), std::vector<std::string>{"MAGNIFICATION DEFL."});
    EXPECT_EQ(g_magnification[0], 0.0);
    EXPECT_EQ(g_magnification[1], 2.5);
    EXPECT_EQ(g_magnification[2], 1000.0);
}

TEST_F(ViewInteraction, NodeInformationListsThePicksInAscendingOrder) {
    g_node_picked[4] = 1;
    activate("Pick nodes", "Labels");
    EXPECT_EQ(g_node_info_shown, flag_on);
    EXPECT_EQ(g_display_mode, display_picking);
    EXPECT_EQ(g_node_picked[4], 0) << "the panel starts with an empty selection";
    EXPECT_EQ(status_text(), "show nodes information -> through picking");
    GtkWidget* tree = node_info_tree_view();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(std::string(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(tree), 0))),
              "Node no.");
    // Picks of nodes 12 and 3 (the view sets the bytes), then show.
    g_node_picked[11] = 1;
    g_node_picked[2] = 1;
    gtk_button_clicked(GTK_BUTTON(find_button(g_tool_panel_box, "show")));
    EXPECT_EQ(status_text(), "Show nodes information");
    tree = node_info_tree_view();
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(tree));
    std::vector<std::vector<std::string>> rows;
    GtkTreeIter iter;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok; ok = gtk_tree_model_iter_next(model, &iter)) {
        std::vector<std::string> row;
        for (int c = 0; c < 4; ++c) {
            gchar* text = nullptr;
            gtk_tree_model_get(model, &iter, c, &text, -1);
            row.push_back(text ? text : "");
            g_free(text);
        }
        rows.push_back(row);
    }
    const std::vector<std::vector<std::string>> expected = {
        {"3", "1e+06", "0", "0"}, {"12", "9", "9", "0"}, {"", "", "", ""}};
    EXPECT_EQ(rows, expected);
    gtk_button_clicked(GTK_BUTTON(find_button(g_tool_panel_box, "clear")));
    EXPECT_EQ(g_node_picked[11] + g_node_picked[2], 0);
    EXPECT_EQ(status_text(), "Show nodes information");
    EXPECT_EQ(g_display_mode, display_picking);
    gtk_button_clicked(GTK_BUTTON(find_button(g_tool_panel_box, "close")));
    EXPECT_EQ(g_node_info_shown, flag_off);
    EXPECT_EQ(node_info_tree_view(), nullptr);
    EXPECT_EQ(status_text(), " ");
    EXPECT_EQ(g_display_mode, display_hidden_line);
    EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(g_menu_label_pick_nodes_item)));
}

TEST_F(ViewInteraction, ChoosingNodeLabelsClosesTheNodeInformationPanel) {
    activate("Pick nodes", "Labels");
    ASSERT_EQ(g_node_info_shown, flag_on);
    ScriptedAnswers answers({respond(GTK_RESPONSE_CANCEL)});
    activate("Nodes", "Labels");
    EXPECT_EQ(g_node_info_shown, flag_off);
    EXPECT_EQ(node_info_tree_view(), nullptr);
}

TEST_F(ViewInteraction, LegendColoursTakeTheButtonsOrTheScheme) {
    const float before = g_band_color_green[3];
    {
        // "--": every colour keeps its value up to the 16-bit rounding.
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        activate("Legend color", "Color");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"choose system color"});
    }
    EXPECT_NEAR(g_band_color_green[3], before, 1.0 / 65535);
    {
        ScriptedAnswers answers({[](GtkDialog* dialog) {
            // A button changed, and the scheme white/black chosen: the scheme wins.
            GtkWidget* first = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COLOR_BUTTON).at(0);
            GdkColor red{0, 65535, 0, 0};
            gtk_color_button_set_color(GTK_COLOR_BUTTON(first), &red);
            gtk_combo_box_set_active(GTK_COMBO_BOX(widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX).at(0)), 2);
            return static_cast<gint>(GTK_RESPONSE_OK);
        }});
        activate("Legend color", "Color");
    }
    EXPECT_FLOAT_EQ(g_band_color_red[1], 0.933f);
    EXPECT_FLOAT_EQ(g_triad_colors[0][0], 0.0f);
    EXPECT_FLOAT_EQ(g_node_label_color[0], 0.5f);
    {
        ScriptedAnswers answers({[](GtkDialog* dialog) {
            gtk_combo_box_set_active(GTK_COMBO_BOX(widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX).at(0)), 1);
            return static_cast<gint>(GTK_RESPONSE_CANCEL);
        }});
        activate("Legend color", "Color");
    }
    EXPECT_FLOAT_EQ(g_band_color_red[1], 0.933f) << "Cancel changes no colour";
    std::copy_n(std::initializer_list<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}.begin(), 9, &g_triad_colors[0][0]);
}

TEST_F(ViewInteraction, BackgroundOpacityZeroStoresAlphaZero) {
    g_background_color[3] = 1;
    activate("Background color", "Color");
    GtkWidget* dialog = background_color_dialog();
    ASSERT_NE(dialog, nullptr);
    GtkColorSelection* selection = GTK_COLOR_SELECTION(GTK_COLOR_SELECTION_DIALOG(dialog)->colorsel);
    GdkColor blue{0, 0, 0, 65535};
    gtk_color_selection_set_current_color(selection, &blue);
    gtk_color_selection_set_current_alpha(selection, 0);
    {
        // Help opens its box and keeps the colour dialog.
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_HELP);
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Color-Help"});
    }
    ASSERT_EQ(background_color_dialog(), dialog);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    EXPECT_EQ(background_color_dialog(), nullptr);
    EXPECT_EQ(g_background_color[3], 0.0f);
    EXPECT_EQ(g_background_color[2], 1.0f);
    EXPECT_EQ(g_background_color[0], 0.0f);
}

TEST_F(ViewInteraction, F6OpensTheSelectionPopupWhoseRulesMarkElements) {
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.keyval = GDK_F6;
    event.window = g_main_window->window;
    gtk_widget_event(g_main_window, reinterpret_cast<GdkEvent*>(&event));
    process_events();
    GtkWidget* popup = selection_popup_menu();
    ASSERT_NE(popup, nullptr);
    GtkWidget* rule_c = find_menu_item(popup, "Elementselection: Rule C (surface)");
    ASSERT_NE(rule_c, nullptr);
    EXPECT_NE(find_menu_item(popup, "String of nodes: Start"), nullptr) << "a plate offers the string of nodes";
    EXPECT_EQ(find_menu_item(popup, "Maske: Select elements"), nullptr);
    // Nodes 1, 2, 4, 5 are element 1's corners.
    for (int n : {1, 2, 4, 5}) g_node_picked[n - 1] = 1;
    gtk_menu_item_activate(GTK_MENU_ITEM(rule_c));
    EXPECT_EQ(g_element_selected[0], 1);
    EXPECT_EQ(g_element_selected[1] + g_element_selected[2] + g_element_selected[3], 0);
    EXPECT_EQ(g_element_selection_active, flag_on);
    gtk_menu_popdown(GTK_MENU(popup));
    show_selection_popup(nullptr);
    EXPECT_NE(find_menu_item(selection_popup_menu(), "Maske: Select elements"), nullptr)
        << "an element rule ran: the masks are offered";
    gtk_menu_item_activate(GTK_MENU_ITEM(find_menu_item(selection_popup_menu(), "Deselect: All")));
    EXPECT_EQ(status_text(), "cleaned selection");
    EXPECT_EQ(g_node_picked[0] + g_element_selected[0], 0);
    gtk_menu_popdown(GTK_MENU(selection_popup_menu()));

    // "Label nodes" numbers only the selected nodes (range 0 to 0) in the wire-frame
    // mesh; "Label -> picking (node)" then selects nothing and shows the picking display.
    g_node_picked[3] = 1;
    show_selection_popup(nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(find_menu_item(selection_popup_menu(), "Label nodes")));
    EXPECT_EQ(g_label_mode, label_nodes);
    EXPECT_EQ(g_display_mode, display_wire_frame);
    EXPECT_EQ(g_node_label_first + g_node_label_last, 0);
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(g_menu_label_nodes_item)));
    gtk_menu_item_activate(GTK_MENU_ITEM(find_menu_item(selection_popup_menu(), "Label -> picking (node)")));
    EXPECT_EQ(g_node_picked[3], 0);
    EXPECT_EQ(g_display_mode, display_picking);
    gtk_menu_popdown(GTK_MENU(selection_popup_menu()));
}

}  // namespace
