// The condition panel, the load-case list with Add and Remove, and the selection
// popup's surface items in the main window built in this process under the virtual
// display, on a copy of the example project, reached through the real menu, panel and
// toolbar; and the road from the example to the next project, through Close, New, an
// import and a run.
#include "cantilever_window.h"
#include "dialog_test_support.h"
#include "formats/element_types.h"
#include "formats/result_files.h"
#include "formats/surface_loads_file.h"
#include "model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/conditions/gui/loadcase_dialogs.h"
#include "vykorvane/conditions/gui/loadcase_list.h"
#include "vykorvane/conditions/gui/thermal_panel.h"
#include "vykorvane/conditions/thermal_conditions.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/mesh/gui/free_mesher_panel.h"
#include "vykorvane/mesh/gui/mesh_check.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/shell/side_toolbars.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/selection_popup.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/surface_adjacency.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The example before its first run, its structure read, in the main window.
class ConditionPanel : public CantileverWindow {
protected:
    ConditionPanel() : CantileverWindow(false) {}

    void set_start_state() override {
        g_loadcase_count = 0;
        g_condition_tables_state = condition_tables_reset;
    }

    void TearDown() override {
        if (current_tool_panel()) close_tool_panel();
        forget_condition_surface();
        CantileverWindow::TearDown();
    }

    std::string file(const std::string& name) const { return read_text_file(project + "/" + name); }

    void press(GtkWidget* root_widget, const std::string& face) {
        GtkWidget* b = find_button(root_widget, face);
        ASSERT_NE(b, nullptr) << face;
        gtk_button_clicked(GTK_BUTTON(b));
        process_events();
    }

    void choose_row(int row) { choose_loadcase_row(row); }

    // The names column of the load case list.
    std::vector<std::string> list_names() { return tree_rows(find_widget(g_loadcase_list_box, GTK_TYPE_TREE_VIEW), 1); }

    void pick_only(std::initializer_list<int> nodes) {
        std::fill(g_node_picked, g_node_picked + g_node_count, 0);
        for (int n : nodes) g_node_picked[n - 1] = 1;
    }

    std::vector<int> picked() const {
        std::vector<int> out;
        for (int n = 1; n <= g_node_count; ++n)
            if (g_node_picked[n - 1] == 1) out.push_back(n);
        return out;
    }

    // Sum of the force values of degree of freedom `dof` in the constraints file.
    double force_sum(int dof) {
        std::istringstream in(file("vyki2.txt"));
        std::string header;
        std::getline(in, header);
        double sum = 0.0;
        long node = 0;
        int d = 0, kind = 0;
        double value = 0.0;
        while (in >> node >> d >> kind >> value)
            if (d == dof && kind == 1) sum += value;
        return sum;
    }

    // An item of the menu bar's Preprocessor menu (the Toolbars menu has an item of that name too).
    GtkWidget* preprocessor_item(const std::string& text) {
        for (GtkWidget* top : children_of(children_of(g_main_vbox).at(0))) {
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(top));
            GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top));
            if (label && GTK_IS_LABEL(label) && std::string(gtk_label_get_text(GTK_LABEL(label))) == "Preprocessor" &&
                submenu)
                return find_menu_item(submenu, text);
        }
        return nullptr;
    }
};

// The button of a side toolbar with the tooltip `tip`, or nullptr.
GtkWidget* toolbar_button(GtkWidget* toolbar, const std::string& tip) {
    for (GtkWidget* b : widgets_of(toolbar, GTK_TYPE_BUTTON)) {
        GtkTooltipsData* data = gtk_tooltips_data_get(b);
        const std::string text = data && data->tip_text ? data->tip_text : tooltip_of(b);
        if (text == tip) return b;
    }
    return nullptr;
}

DialogAnswer name_answer(const std::string& name) {
    return [name](GtkDialog* dialog) {
        GtkWidget* entry = find_widget(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
        if (entry) gtk_entry_set_text(GTK_ENTRY(entry), name.c_str());
        return GTK_RESPONSE_OK;
    };
}

// The whole road on the example: a new case, the end face chosen by its angle, a force
// of 100 in z shared by the rules, Save; then an edit that Cancel drops.
TEST_F(ConditionPanel, AForceOnTheEndFaceIsSavedAndACancelledEditIsNot) {
    show_preprocessor_panel();
    ASSERT_NE(g_side_panel_box, nullptr);
    ASSERT_EQ(list_names(), (std::vector<std::string>{"--", "Lastfall_1"}));
    // One case at a time: the example's case goes first.
    choose_row(1);
    press(g_side_panel_box, "Remove");
    EXPECT_EQ(file("vyki2.txt"), "");
    EXPECT_EQ(file("vyki5.txt"), "");
    EXPECT_EQ(g_loadcase_count, 0);
    {
        ScriptedAnswers answers({name_answer("")});
        press(g_side_panel_box, "Add");
        EXPECT_EQ(answers.answered(), 1u);
    }
    EXPECT_EQ(file("vyki2.txt"), "0 1 0 0 0 0 Case_1\n");
    EXPECT_NE(file("vykmanage.txt").find("LOADCASE"), std::string::npos);
    ASSERT_EQ(list_names(), (std::vector<std::string>{"--", "Case_1"}));
    choose_row(1);
    EXPECT_EQ(g_selected_loadcase, 1);

    GtkWidget* constraints_item = preprocessor_item("Constraints");
    ASSERT_NE(constraints_item, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(constraints_item));
    process_events();
    const ConditionPanelWidgets& w = condition_panel_widgets();
    ASSERT_NE(w.panel, nullptr);
    EXPECT_EQ(g_bc_panel_open, flag_on);
    EXPECT_EQ(g_surface_view_state, surface_view_surface);
    EXPECT_EQ(g_display_mode, display_picking);

    // The end face x = 1000: its nine nodes, from its middle node and an angle of 1 degree.
    pick_only({55});
    gtk_entry_set_text(GTK_ENTRY(w.angle), "1");
    gtk_button_clicked(GTK_BUTTON(w.calculate));
    EXPECT_EQ(picked(), (std::vector<int>{11, 22, 33, 44, 55, 66, 77, 88, 99}));
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.kind), 3);
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.distribution), 0);
    gtk_entry_set_text(GTK_ENTRY(w.value), "100");
    gtk_button_clicked(GTK_BUTTON(w.apply));
    EXPECT_EQ(g_display_mode, display_hidden_line);
    EXPECT_EQ(status_text(), "Condition applied: 9 nodes, 4 faces, total force 100");
    gtk_button_clicked(GTK_BUTTON(w.save));
    process_events();
    EXPECT_EQ(status_text(), "Constraints of load case 1 saved");
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(g_bc_panel_open, flag_off);
    EXPECT_NEAR(force_sum(3), 100.0, 1e-9);
    const std::string saved2 = file("vyki2.txt");
    const std::string saved5 = file("vyki5.txt");
    EXPECT_EQ(saved2.substr(0, saved2.find('\n')), "9 1 0 0 0 0 Case_1");

    // An edit, then Cancel: the files and the conditions drawn are those saved.
    press(g_side_panel_box, "Apply constraints");
    ASSERT_NE(condition_panel_widgets().panel, nullptr);
    pick_only({1, 12, 23});
    gtk_combo_box_set_active(GTK_COMBO_BOX(condition_panel_widgets().kind), 5);
    gtk_entry_set_text(GTK_ENTRY(condition_panel_widgets().value), "0");
    gtk_button_clicked(GTK_BUTTON(condition_panel_widgets().apply));
    EXPECT_EQ(g_node_conditions[1].kind[1], 2);
    // A rotation edited as well (a beam model's degrees of freedom 4 to 6) goes too.
    g_node_conditions[1].kind[4] = 2;
    gtk_button_clicked(GTK_BUTTON(condition_panel_widgets().cancel));
    process_events();
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(file("vyki2.txt"), saved2);
    EXPECT_EQ(file("vyki5.txt"), saved5);
    EXPECT_EQ(g_constraints_shown, constraints_shown);
    // The redraw reads the files again; without an expose yet they are read as it would.
    if (g_condition_tables_state == condition_tables_reset) load_chosen_case_conditions();
    EXPECT_EQ(g_node_conditions[1].kind[1], 0);
    EXPECT_EQ(g_node_conditions[1].kind[4], 0);
    EXPECT_EQ(g_node_conditions[11].kind[3], 1);
    EXPECT_NEAR(g_node_conditions[55].value[3], 25.0, 1e-9);  // the middle node of four faces
}

// The first case made is the chosen one: the constraints panel that asked for its name
// opens on it at once, with no list on screen to choose from. The dialog's own buttons speak the window's
// language.
TEST_F(ConditionPanel, TheFirstCaseMadeIsTheChosenOne) {
    const struct Row {
        int language;
        const char* apply;
        const char* cancel;
        const char* not_chosen;
    } rows[] = {{language_english, "Apply constraints", "Cancel", "No load choosen"},
                {language_german, "Randbedingungen aufgeben", "Abbrechen", "Kein Lastfall ausgewaehlt"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.apply);
        g_language = row.language;
        if (current_tool_panel()) close_tool_panel();
        remove_side_panel();
        fs::remove(project + "/vyki2.txt");
        fs::remove(project + "/vyki5.txt");
        set_manage_value("LOADCASE", "0");
        g_loadcase_count = 0;
        g_selected_loadcase = no_loadcase_chosen;
        show_preprocessor_panel();
        // Cancelled, the name dialog makes no case and opens nothing.
        {
            ScriptedAnswers answers({respond(GTK_RESPONSE_CANCEL)});
            press(g_side_panel_box, row.apply);
            EXPECT_EQ(answers.answered(), 1u);
        }
        EXPECT_EQ(g_loadcase_count, 0);
        EXPECT_EQ(condition_panel_widgets().panel, nullptr);
        std::vector<std::string> buttons;
        {
            ScriptedAnswers answers({[&buttons](GtkDialog* dialog) {
                for (GtkWidget* b : widgets_of(GTK_WIDGET(dialog), GTK_TYPE_BUTTON))
                    for (const std::string& text : label_texts(b)) buttons.push_back(text);
                GtkWidget* entry = find_widget(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
                if (entry) gtk_entry_set_text(GTK_ENTRY(entry), "clamp");
                return static_cast<gint>(GTK_RESPONSE_OK);
            }});
            press(g_side_panel_box, row.apply);
            EXPECT_EQ(answers.answered(), 1u);
        }
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), row.cancel), buttons.end());
        EXPECT_EQ(g_loadcase_count, 1);
        EXPECT_EQ(g_selected_loadcase, 1);
        EXPECT_EQ(list_names(), (std::vector<std::string>{"--", "clamp"}));
        // The name given, the panel is open on the new case without a second press.
        EXPECT_NE(status_text(), row.not_chosen);
        EXPECT_NE(condition_panel_widgets().panel, nullptr);
    }
    g_language = language_english;
}

TEST_F(ConditionPanel, RemoveWithoutAChosenCaseChangesNothing) {
    const std::string constraints = file("vyki2.txt");
    const std::string loads = file("vyki5.txt");
    const std::string manage = file("vykmanage.txt");
    show_preprocessor_panel();
    press(g_side_panel_box, "Remove");
    EXPECT_EQ(status_text(), "No load choosen");
    choose_row(0);  // the "--" row chooses no case either
    press(g_side_panel_box, "Remove");
    EXPECT_EQ(status_text(), "No load choosen");
    EXPECT_EQ(file("vyki2.txt"), constraints);
    EXPECT_EQ(file("vyki5.txt"), loads);
    EXPECT_EQ(file("vykmanage.txt"), manage);
    EXPECT_EQ(g_loadcase_count, 1);
}

TEST_F(ConditionPanel, ASecondCaseIsRefusedAndADoubleClickRenames) {
    show_preprocessor_panel();
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        press(g_side_panel_box, "Add");
        ASSERT_EQ(answers.titles(), std::vector<std::string>{"warning"});
    }
    EXPECT_EQ(g_loadcase_count, 1);
    choose_row(1);
    {
        ScriptedAnswers answers({name_answer("end load")});
        GtkWidget* view = find_widget(g_loadcase_list_box, GTK_TYPE_TREE_VIEW);
        GtkTreePath* path = gtk_tree_path_new_from_indices(1, -1);
        gtk_tree_view_row_activated(GTK_TREE_VIEW(view), path, gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0));
        gtk_tree_path_free(path);
        process_events();
        ASSERT_EQ(answers.titles(), std::vector<std::string>{"Edit loadcase"});
    }
    const std::string constraints = file("vyki2.txt");
    EXPECT_EQ(constraints.substr(0, constraints.find('\n')), "36 1 0 0 0 0 end_load");
    EXPECT_EQ(file("vyki5.txt"), "0 1 end_load\n");
    EXPECT_EQ(list_names(), (std::vector<std::string>{"--", "end_load"}));
}

TEST_F(ConditionPanel, TheSideToolbarAndPanelRefuseWithoutAChosenCaseAndBadValues) {
    show_preprocessor_panel();
    press(g_side_panel_box, "Apply constraints");
    EXPECT_EQ(status_text(), "No load choosen");
    EXPECT_EQ(current_tool_panel(), nullptr);
    choose_row(1);
    build_preprocessor_toolbar();
    GtkWidget* add_constraints = toolbar_button(g_preprocessor_toolbar, "Add constraints");
    ASSERT_NE(add_constraints, nullptr);
    gtk_button_clicked(GTK_BUTTON(add_constraints));
    process_events();
    const ConditionPanelWidgets& w = condition_panel_widgets();
    ASSERT_NE(w.panel, nullptr);
    // A second opening changes nothing.
    press(g_side_panel_box, "Apply constraints");
    EXPECT_EQ(condition_panel_widgets().panel, w.panel);
    pick_only({11});
    for (const char* text : {"abc", "12abc", ""}) {
        gtk_entry_set_text(GTK_ENTRY(w.value), text);
        gtk_button_clicked(GTK_BUTTON(w.apply));
        EXPECT_EQ(status_text(), "Please insert number at \"Value\"") << text;
    }
    gtk_entry_set_text(GTK_ENTRY(w.angle), "abc");
    gtk_button_clicked(GTK_BUTTON(w.calculate));
    EXPECT_EQ(status_text(), "Please insert number at \"Angle\"");
    EXPECT_EQ(picked(), std::vector<int>{11});
    // A typed node beyond the model.
    gtk_entry_set_text(GTK_ENTRY(w.value), "2.5e3");
    gtk_entry_set_text(GTK_ENTRY(w.node), "120");
    gtk_button_clicked(GTK_BUTTON(w.apply));
    EXPECT_EQ(status_text(), "Choosen node not included");
    EXPECT_EQ(g_node_conditions[11].kind[1], 0);
    // The typed node joins the selection; the value is read whole.
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.kind), 1);
    gtk_entry_set_text(GTK_ENTRY(w.node), "1");
    gtk_button_clicked(GTK_BUTTON(w.apply));
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(w.node)), "--");
    EXPECT_DOUBLE_EQ(g_node_conditions[1].value[1], 2500.0);
    EXPECT_DOUBLE_EQ(g_node_conditions[11].value[1], 2500.0);
    EXPECT_EQ(g_node_conditions[1].kind[1], 1);
}

TEST_F(ConditionPanel, ShowConstraintsDrawsTheChosenCase) {
    gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Show constraints")));
    process_events();
    ASSERT_NE(g_loadcase_list_box, nullptr);
    choose_row(1);
    EXPECT_EQ(g_selected_loadcase, 1);
    EXPECT_EQ(g_constraints_shown, constraints_shown);
    // The redraw reads the case; without an expose yet it is read as the redraw would.
    if (g_constraints_state == constraints_stale) load_chosen_case_conditions();
    EXPECT_EQ(g_node_conditions[99].kind[2], 1);
    EXPECT_DOUBLE_EQ(g_node_conditions[99].value[2], -100.0);
    EXPECT_EQ(g_node_conditions[1].kind[1], 2);
}

TEST_F(ConditionPanel, TheSolverPageClosesTheConditionPanelWithoutWritingIt) {
    show_preprocessor_panel();
    choose_row(1);
    gtk_menu_item_activate(GTK_MENU_ITEM(preprocessor_item("Constraints")));
    process_events();
    ASSERT_EQ(g_bc_panel_open, flag_on);
    ASSERT_NE(current_tool_panel(), nullptr);
    const std::string constraints = file("vyki2.txt");
    g_simulation_type = simulation_static_temperature;  // a type without a page of its own asks nothing
    show_solver_page();
    process_events();
    EXPECT_EQ(g_bc_panel_open, flag_off);
    EXPECT_EQ(g_tool_panel_open, flag_off);
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(file("vyki2.txt"), constraints);
}

// Constraints are set on the mesh the free mesher has just made: its panel gives way
// when the constraint panel is asked for. The mesh checker keeps its place, and the
// constraint panel then does not open.
TEST_F(ConditionPanel, TheFreeMesherGivesWayToTheConstraintPanelTheMeshCheckerDoesNot) {
    show_preprocessor_panel();
    choose_row(1);
    // The free mesher asks only that the project holds a geometry file.
    write_text_file(project + "/vyki1_stl.txt", "solid part\nendsolid part\n");
    start_free_mesher(nullptr, nullptr);
    process_events();
    ASSERT_EQ(g_free_mesher_open, flag_on);
    show_boundary_condition_panel(nullptr, nullptr);
    process_events();
    EXPECT_EQ(g_free_mesher_open, flag_off);
    EXPECT_EQ(current_tool_panel(), nullptr);
    // The Preprocessor panel is back with its case list: a chosen case opens the panel.
    choose_row(1);
    show_boundary_condition_panel(nullptr, nullptr);
    process_events();
    ASSERT_NE(condition_panel_widgets().panel, nullptr) << status_text();
    EXPECT_EQ(current_tool_panel(), condition_panel_widgets().panel);
    close_tool_panel();
    process_events();

    show_mesh_check_dialog(nullptr, nullptr);
    process_events();
    GtkWidget* checker = current_tool_panel();
    ASSERT_NE(checker, nullptr);
    show_boundary_condition_panel(nullptr, nullptr);
    process_events();
    EXPECT_EQ(current_tool_panel(), checker);
    EXPECT_EQ(condition_panel_widgets().panel, nullptr);
}

std::string manage_value(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return "";
    const std::size_t value = text.find_first_not_of(" \t", at + key.size());
    return text.substr(value, text.find_first_of(" \t\r\n", value) - value);
}

TEST_F(ConditionPanel, CombinationsAreMadeInTheirDialog) {
    g_language = language_german;
    show_preprocessor_panel();
    std::string file_after_adding, file_after_second, file_after_delete;
    std::int32_t chosen_after_delete = -1;
    {
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            GtkWidget* root_widget = GTK_WIDGET(dialog);
            auto click = [&](const char* face) {
                GtkWidget* b = find_button(root_widget, face);
                EXPECT_NE(b, nullptr) << face;
                if (b) gtk_button_clicked(GTK_BUTTON(b));
            };
            click("neu");
            select_tree_row(combination_list_view(), 0);
            select_tree_row(find_widget(root_widget, GTK_TYPE_TREE_VIEW), 0);  // load case 1
            click("hinzufuegen");
            click("hinzufuegen");
            EXPECT_EQ(status_text(), "Fall schon hinzugefuegt");
            file_after_adding = file("vykloadcase.txt");
            click("neu");
            file_after_second = file("vykloadcase.txt");
            select_tree_row(combination_list_view(), 0);
            click("entfernen");
            file_after_delete = file("vykloadcase.txt");
            chosen_after_delete = g_selected_combination;
            click("entfernen");
            EXPECT_EQ(status_text(), "Keine Kombinationslastfall ausgewaehlt");
            return GTK_RESPONSE_OK;
        }});
        press(g_side_panel_box, "seperat");
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Lastfallverwaltung"});
    }
    EXPECT_EQ(file_after_adding, "1\n1\n");
    EXPECT_EQ(file_after_second, "1\n1\n0\n");
    EXPECT_EQ(file_after_delete, "0\n");
    EXPECT_EQ(chosen_after_delete, 0);
    EXPECT_EQ(manage_value(file("vykmanage.txt"), "LOADSELECT"), "1");
    // The side panel's list is built again and still chooses the project's case.
    ASSERT_NE(g_loadcase_list_box, nullptr);
    EXPECT_EQ(list_names(), (std::vector<std::string>{"--", "Lastfall_1"}));
}

// No menu offers the thermal panel; it is opened here by its handler.
TEST_F(ConditionPanel, TheThermalPanelWritesCelsiusLinesOnSave) {
    for (std::int32_t n = 0; n <= g_node_count; ++n) g_node_thermal_conditions[n] = NodeThermalRecord{};
    g_node_thermal_labels.clear();
    show_thermal_condition_panel(nullptr, nullptr);
    const ThermalPanelWidgets& w = thermal_panel_widgets();
    ASSERT_NE(w.panel, nullptr);
    EXPECT_EQ(g_thermal_panel_open, flag_on);
    pick_only({3, 5});
    gtk_entry_set_text(GTK_ENTRY(w.value), "20");
    gtk_entry_set_text(GTK_ENTRY(w.label), "Rand");
    gtk_button_clicked(GTK_BUTTON(w.apply));
    pick_only({4});
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.kind), 1);
    gtk_entry_set_text(GTK_ENTRY(w.value), "293.15");
    gtk_button_clicked(GTK_BUTTON(w.apply));
    gtk_entry_set_text(GTK_ENTRY(w.value), "abc");
    gtk_button_clicked(GTK_BUTTON(w.apply));
    EXPECT_EQ(status_text(), "Please insert number at \"value\"");
    gtk_button_clicked(GTK_BUTTON(w.save));
    EXPECT_EQ(file("vykti1.txt"), "3\n3 12 20 Rand\n4 12 20 Rand\n5 12 20 Rand\n");
    // Purging the kelvin temperatures, then closing: nothing more is written.
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.purge), 2);
    gtk_entry_set_text(GTK_ENTRY(w.value), "0");
    gtk_button_clicked(GTK_BUTTON(w.apply));
    gtk_button_clicked(GTK_BUTTON(w.close));
    process_events();
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(g_thermal_panel_open, flag_off);
    EXPECT_EQ(file("vykti1.txt"), "3\n3 12 20 Rand\n4 12 20 Rand\n5 12 20 Rand\n");
    EXPECT_EQ(g_node_thermal_conditions[4].kind, 0);
}

// --- Save writes back what the side list read ---

// A model of one element of `type`, its nodes spread so that no two coincide, with a
// surface-load flag set in its header (Save keeps it so).
std::string one_element_structure(int type, int dimension) {
    const int nodes = element_node_count(type);
    std::ostringstream text;
    text << dimension << ' ' << nodes << " 1 " << nodes * dimension << " 1 0 0 0 1\n";
    for (int n = 1; n <= nodes; ++n) {
        text << n << ' ' << dimension << ' ' << n << ' ' << (n * n) % 7;
        if (dimension == 3) text << ' ' << n % 3;
        text << '\n';
    }
    text << "1 " << type << '\n';
    for (int n = 1; n <= nodes; ++n) text << n << (n < nodes ? " " : "\n");
    text << "1 1 210000 0.3 2\n";
    return text.str();
}

// The surface loads of load case 1 on the element: a plate's whole element, otherwise
// up to six of its faces (of solids and shells) or edges (of plane elements), each
// with a pressure of its own, as the program writes them.
std::string one_element_surface_loads(int type) {
    const SurfaceRowLayout layout = surface_row_layout(type);
    SurfaceLoadBlock block;
    block.load_case = 1;
    block.name = "Lastfall_1";
    auto add_row = [&](const std::vector<long>& nodes) {
        SurfaceLoadRow row;
        row.element = 1;
        row.pressure = 1.5 + static_cast<double>(block.rows.size());
        row.nodes = nodes;
        block.rows.push_back(row);
    };
    if (layout.element_nodes) {
        std::vector<long> own;
        for (int n = 1; n <= element_node_count(type); ++n) own.push_back(n);
        add_row(own);
    } else {
        const bool edges = layout.load_values == 2;
        for (const ElementFace& face : element_faces(type)) {
            if (face.edge != edges || static_cast<int>(face.nodes.size()) != layout.node_count) continue;
            if (block.rows.size() == 6) break;
            std::vector<long> nodes;
            for (int position : face.nodes) nodes.push_back(position + 1);
            add_row(nodes);
        }
    }
    SurfaceLoads loads;
    loads.blocks.push_back(block);
    SurfaceLoadModel model;
    model.element_count = 1;
    model.node_count = element_node_count(type);
    model.element_type = [type](long) { return type; };
    return surface_loads_text(loads, model);
}

// With the panel open on the case, the side list's "--" and then the case again read
// the case anew; a Save without a change then writes back what the files held, for
// every element type that carries pressures: no pressure lost, none moved to another
// face or edge, the supports and forces as they were.
TEST_F(ConditionPanel, ASaveAfterChoosingTheCaseAgainWritesBackWhatTheFilesHeld) {
    const struct Row {
        int type;
        int dimension;
    } rows[] = {{1, 3},  {7, 2},  {8, 2},  {10, 3}, {11, 2}, {12, 2}, {14, 2}, {15, 2}, {16, 3},
                {17, 3}, {18, 3}, {19, 3}, {20, 3}, {21, 3}, {22, 3}, {23, 3}, {24, 3}};
    const std::string constraints = "2 1 0 0 0 0 Lastfall_1\n1 1 2 0.000000\n2 2 1 -12.500000\n";
    for (const Row& row : rows) {
        SCOPED_TRACE("element type " + std::to_string(row.type));
        if (current_tool_panel()) close_tool_panel();
        remove_side_panel();
        forget_condition_surface();
        const std::string structure = one_element_structure(row.type, row.dimension);
        write_text_file(project + "/vyki1.txt", structure);
        ASSERT_EQ(load_structure(structure), 0);
        const std::string loads = one_element_surface_loads(row.type);
        ASSERT_GT(std::count(loads.begin(), loads.end(), '\n'), 1);
        write_text_file(project + "/vyki2.txt", constraints);
        write_text_file(project + "/vyki5.txt", loads);
        g_selected_loadcase = no_loadcase_chosen;
        g_condition_tables_state = condition_tables_reset;

        show_preprocessor_panel();
        choose_row(1);
        show_boundary_condition_panel(nullptr, nullptr);
        process_events();
        ASSERT_NE(condition_panel_widgets().panel, nullptr) << status_text();
        choose_row(0);
        choose_row(1);
        // The redraw reads what the choice made stale.
        prepare_displayed_results();
        gtk_button_clicked(GTK_BUTTON(condition_panel_widgets().save));
        process_events();
        EXPECT_EQ(current_tool_panel(), nullptr) << status_text();
        EXPECT_EQ(file("vyki2.txt"), constraints);
        EXPECT_EQ(file("vyki5.txt"), loads);
        EXPECT_EQ(file("vyki1.txt"), structure);
    }
}

// The side list's "--" row chooses no case: Save then writes nothing and says why,
// and the panel stays for a case to be chosen.
TEST_F(ConditionPanel, SaveWithTheNoCaseRowChosenWritesNothing) {
    gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Show constraints")));
    process_events();
    choose_row(1);
    gtk_menu_item_activate(GTK_MENU_ITEM(preprocessor_item("Constraints")));
    process_events();
    ASSERT_NE(condition_panel_widgets().panel, nullptr) << status_text();
    const std::string constraints = file("vyki2.txt");
    const std::string loads = file("vyki5.txt");
    ASSERT_EQ(std::count(constraints.begin(), constraints.end(), '\n'), 37);
    choose_row(0);
    gtk_button_clicked(GTK_BUTTON(condition_panel_widgets().save));
    process_events();
    EXPECT_EQ(status_text(), "No load choosen");
    EXPECT_EQ(file("vyki2.txt"), constraints);
    EXPECT_EQ(file("vyki5.txt"), loads);
    EXPECT_NE(current_tool_panel(), nullptr);
    EXPECT_EQ(list_names(), (std::vector<std::string>{"--", "Lastfall_1"}));
}

// Purging every support and force and saving would leave the case empty: the question
// comes first; Cancel keeps the files and the panel, OK writes the empty case.
TEST_F(ConditionPanel, ASaveThatEmptiesTheCaseAsksFirst) {
    show_preprocessor_panel();
    choose_row(1);
    gtk_menu_item_activate(GTK_MENU_ITEM(preprocessor_item("Constraints")));
    process_events();
    const ConditionPanelWidgets& w = condition_panel_widgets();
    ASSERT_NE(w.panel, nullptr) << status_text();
    for (int purge : {1, 2}) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.purge), purge);
        gtk_button_clicked(GTK_BUTTON(w.apply));
    }
    const std::string constraints = file("vyki2.txt");
    const std::string loads = file("vyki5.txt");
    std::string question;
    {
        ScriptedAnswers answers({[&question](GtkDialog* dialog) {
            for (const std::string& text : label_texts(GTK_WIDGET(dialog))) question += text;
            return static_cast<gint>(GTK_RESPONSE_CANCEL);
        }});
        gtk_button_clicked(GTK_BUTTON(w.save));
        process_events();
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"warning"});
    }
    EXPECT_NE(question.find("every condition of load case 1"), std::string::npos) << question;
    EXPECT_NE(question.find("36 constraint lines"), std::string::npos) << question;
    EXPECT_EQ(file("vyki2.txt"), constraints);
    EXPECT_EQ(file("vyki5.txt"), loads);
    ASSERT_NE(current_tool_panel(), nullptr);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        gtk_button_clicked(GTK_BUTTON(w.save));
        process_events();
        EXPECT_EQ(answers.answered(), 1u);
    }
    EXPECT_EQ(file("vyki2.txt"), "0 1 0 0 0 0 Lastfall_1\n");
    EXPECT_EQ(current_tool_panel(), nullptr);
}

// --- the selection popup's surface items ---

GtkWidget* popup_item(const std::string& text) {
    show_selection_popup(nullptr);
    GtkWidget* menu = selection_popup_menu();
    EXPECT_NE(menu, nullptr);
    return menu ? find_menu_item(menu, text) : nullptr;
}

TEST_F(ConditionPanel, ThePopupSelectsNodesOntoASurfaceByTheirAngle) {
    ASSERT_EQ(switch_surface_set(), surface_switch_built);
    pick_only({55});
    GtkWidget* item = popup_item("Nodes onto a surface ...");
    ASSERT_NE(item, nullptr);
    {
        ScriptedAnswers answers({[](GtkDialog* dialog) {
            GtkWidget* entry = find_widget(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
            EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "0.0");
            gtk_entry_set_text(GTK_ENTRY(entry), "1");
            return GTK_RESPONSE_OK;
        }});
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        process_events();
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Angle"});
    }
    EXPECT_EQ(picked(), (std::vector<int>{11, 22, 33, 44, 55, 66, 77, 88, 99}));
    EXPECT_EQ(status_text(), "Nodes caclulated");
    EXPECT_EQ(g_constraints_started, flag_on);
    // Cancel leaves the selection.
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_CANCEL)});
        gtk_menu_item_activate(GTK_MENU_ITEM(popup_item("Nodes onto a surface ...")));
        process_events();
    }
    EXPECT_EQ(picked().size(), 9u);
}

TEST_F(ConditionPanel, ThePopupGrowsByRuleBAndChoosesEverySurfaceNode) {
    ASSERT_EQ(switch_surface_set(), surface_switch_built);
    // Every node but the nine inner ones of the 11 x 3 x 3 grid lies on the surface.
    gtk_menu_item_activate(GTK_MENU_ITEM(popup_item("Choose all surface nodes")));
    process_events();
    EXPECT_EQ(picked().size(), 90u);
    EXPECT_EQ(g_node_picked[46 - 1], 0);  // x = 100, the middle of the section
    EXPECT_EQ(status_text(), "alle surfacenodes selected");

    // Rule B on a marked face of the surface set: the nodes of its hexahedron, marks cleared.
    pick_only({});
    std::fill(g_element_selected, g_element_selected + g_element_count, 0);
    g_element_selected[0] = 1;
    g_element_selection_active = flag_on;
    const std::int32_t owner = g_surface_face_elements[0];
    GtkWidget* grow = popup_item("Nodesgrowing: Rule B (surface)");
    ASSERT_NE(grow, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(grow));
    std::vector<int> expected;
    for (int k = 0; k < 8; ++k) expected.push_back(g_connectivity[g_alt_connectivity_start[owner] + k]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(picked(), expected);
    EXPECT_EQ(g_element_selected[0], 0);
    EXPECT_EQ(g_element_selection_active, flag_on);
}

// --- the next project ---

// The cantilever of the deck: length 1000 along x, a 100 x 100 section, 20-node
// hexahedra 10 x 2 x 2, steel.
constexpr double length = 1000.0, side = 100.0, young = 210000.0;
constexpr int cells_x = 10, cells_yz = 2;

// The deck with nodes at the corners and edge midpoints of the cells: grid points of
// the half-cell grid with at most one odd index.
std::string cantilever_deck() {
    std::map<std::tuple<int, int, int>, int> id;
    std::string nodes = "*Node\n";
    for (int k = 0; k <= 2 * cells_yz; ++k)
        for (int j = 0; j <= 2 * cells_yz; ++j)
            for (int i = 0; i <= 2 * cells_x; ++i) {
                if (i % 2 + j % 2 + k % 2 > 1) continue;
                const int n = static_cast<int>(id.size()) + 1;
                id[{i, j, k}] = n;
                char line[96];
                std::snprintf(line, sizeof line, "%d, %.6f, %.6f, %.6f\n", n, i * length / (2 * cells_x),
                              j * side / (2 * cells_yz), k * side / (2 * cells_yz));
                nodes += line;
            }
    std::string elements = "*Element, type=C3D20, elset=Beam\n";
    int number = 0;
    for (int k = 0; k < cells_yz; ++k)
        for (int j = 0; j < cells_yz; ++j)
            for (int i = 0; i < cells_x; ++i) {
                // Corners counter-clockwise below, then above; then the edge midpoints
                // below, above and upright, in the deck's order.
                const int c[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                     {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
                const int e[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
                std::vector<int> list;
                for (const auto& p : c) list.push_back(id.at({2 * i + p[0], 2 * j + p[1], 2 * k + p[2]}));
                for (const auto& d : e)
                    list.push_back(id.at({2 * i + (c[d[0]][0] + c[d[1]][0]) / 2, 2 * j + (c[d[0]][1] + c[d[1]][1]) / 2,
                                          2 * k + (c[d[0]][2] + c[d[1]][2]) / 2}));
                elements += std::to_string(++number);
                for (std::size_t p = 0; p < list.size(); ++p)
                    elements += (p == 15 ? ",\n" : ", ") + std::to_string(list[p]);
                elements += "\n";
            }
    return "*Heading\nnext project\n" + nodes + elements +
        "*Solid Section, elset=Beam, material=Steel\n*Material, name=Steel\n*Elastic\n210000., 0.3\n";
}

// The example opened through the File menu, its case chosen and the condition panel
// open, then Close, New, an ABAQUS deck imported with the real vykainp, conditions put
// on through the menu, panels and dialogs, and the real vykr (with CalculiX) solving
// them. Nothing of the first project may reach the second.
class NextProject : public ConditionPanel {
protected:
    void SetUp() override {
        ConditionPanel::SetUp();
        fresh = root.file("fresh");
        fs::create_directories(fresh);
        work = make_working_folder(root.file("work"));
        g_project_open = flag_off;
        set_solver_page_run_setup({work, VYKR_PROGRAM, VYKH_PROGRAM, ""});
        ExchangeSetup exchange;
        exchange.working_folder = work;
        exchange.vykainp = VYKAINP_PROGRAM;
        set_exchange_setup(exchange);
    }

    void TearDown() override {
        // A result display left over would read the next test's files when it is drawn.
        g_display_mode = display_shaded;
        g_selected_loadcase = no_loadcase_chosen;
        set_solver_page_run_setup({});
        set_exchange_setup({});
        ConditionPanel::TearDown();
    }

    void activate(const std::string& item, const std::string& within) {
        gtk_menu_item_activate(GTK_MENU_ITEM(menu_item(item, within)));
        process_events();
    }

    void open_conditions() {
        GtkWidget* item = preprocessor_item("Constraints");
        ASSERT_NE(item, nullptr);
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        process_events();
    }

    std::string manage_value(const std::string& key) {
        std::string value;
        EXPECT_EQ(get_manage_value(key, value), 0) << key;
        return value;
    }

    // Selects the nodes at x = `x` and applies row `row` of the kind list with `value`,
    // shared by the finite-element rules.
    void apply_at(double x, int row, const char* value) {
        const ConditionPanelWidgets& w = condition_panel_widgets();
        ASSERT_NE(w.panel, nullptr);
        for (std::int32_t n = 1; n <= g_node_count; ++n) g_node_picked[n - 1] = std::fabs(g_node_x[n] - x) < 1e-6;
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.kind), row);
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.distribution), 0);
        gtk_entry_set_text(GTK_ENTRY(w.value), value);
        gtk_button_clicked(GTK_BUTTON(w.apply));
        process_events();
    }

    std::string fresh, work;
};

TEST_F(NextProject, NothingOfTheClosedProjectReachesTheNextOne) {
    // The example, its case chosen, the condition panel open.
    {
        ScriptedAnswers answers({choose_folder(project)});
        activate("Open project", "File");
        ASSERT_EQ(answers.titles(), std::vector<std::string>{"Choose project to be opened"});
    }
    ASSERT_EQ(g_project_dir, project);
    EXPECT_EQ(g_loadcase_count, 1) << "the case count is the project's LOADCASE";
    show_preprocessor_panel();
    choose_row(1);
    ASSERT_EQ(g_selected_loadcase, 1);
    ASSERT_EQ(g_selected_loadcase_name, "Lastfall_1");
    open_conditions();
    ASSERT_EQ(g_bc_panel_open, flag_on);

    activate("Close project", "File");
    EXPECT_EQ(current_tool_panel(), nullptr) << "the condition panel goes with its project";
    EXPECT_EQ(g_bc_panel_open, flag_off);
    EXPECT_EQ(g_loadcase_count, 0);
    EXPECT_EQ(g_selected_loadcase, no_loadcase_chosen);
    EXPECT_EQ(g_selected_loadcase_name, "");

    {
        ScriptedAnswers answers({choose_folder(fresh)});
        activate("New", "File");
        ASSERT_EQ(answers.titles(), std::vector<std::string>{"Choose empty project"});
    }
    ASSERT_EQ(g_project_dir, fresh);
    const std::string deck = root.file("beam.inp");
    write_text_file(deck, cantilever_deck());
    {
        // The converter's notes, if it has any, come in a box after the file.
        ScriptedAnswers answers({choose_file(deck), respond(GTK_RESPONSE_OK)});
        activate("ABAQUS-files (*.INP)", "Import");
    }
    ASSERT_EQ(g_structure_loaded, flag_on) << status_text();
    ASSERT_EQ(g_element_count, cells_x * cells_yz * cells_yz);
    EXPECT_EQ(manage_value("LOADCASE"), "0");

    // No case yet: the panel asks for the first one, not opening on the old one, and
    // then opens on the new one.
    {
        ScriptedAnswers answers({name_answer("Tip")});
        open_conditions();
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Add loadcase"});
    }
    EXPECT_EQ(read_text_file(fresh + "/vyki2.txt"), "0 1 0 0 0 0 Tip\n");
    EXPECT_EQ(manage_value("LOADCASE"), "1");
    ASSERT_EQ(g_selected_loadcase, 1);
    EXPECT_EQ(g_selected_loadcase_name, "Tip");
    ASSERT_EQ(g_bc_panel_open, flag_on);

    // The new case: clamped at x = 0, 100 down at the tip, saved and solved.
    apply_at(0.0, 4, "0");        // Constraint (all directions)
    apply_at(length, 3, "-100");  // Force DOF 3 (z direction)
    gtk_button_clicked(GTK_BUTTON(condition_panel_widgets().save));
    process_events();
    const std::string constraints = read_text_file(fresh + "/vyki2.txt");
    EXPECT_EQ(constraints.substr(constraints.find(' '), constraints.find('\n') - constraints.find(' ')),
              " 1 0 0 0 0 Tip");

    show_solver_page();
    // The direct solver, so that the balance holds to rounding.
    ASSERT_NE(g_solver_type_combo, nullptr);
    gtk_combo_box_set_active(GTK_COMBO_BOX(g_solver_type_combo), 0);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "RUN")));
        process_events();
    }
    ASSERT_EQ(status_text(), "Vyk: Calculation finished!");

    // The reactions carry the load, no more and no less: nothing of the example came along.
    const ReadResult<NodalForceFile> forces = read_nodal_force_file(fresh + "/vyko4.txt", g_node_count);
    ASSERT_TRUE(forces) << forces.error().text();
    ASSERT_EQ(forces->forces.size(), static_cast<std::size_t>(g_node_count));
    double reaction[3] = {0.0, 0.0, 0.0}, magnitude[3] = {0.0, 0.0, 0.0};
    for (std::int32_t n = 1; n <= g_node_count; ++n)
        if (std::fabs(g_node_x[n]) < 1e-6)
            for (int d = 0; d < 3; ++d) {
                const double r = forces->forces[static_cast<std::size_t>(n) - 1][static_cast<std::size_t>(d)];
                reaction[d] += r;
                magnitude[d] += std::fabs(r);
            }
    // CalculiX prints each reaction to seven digits: their sum holds to 1e-6 of the
    // sum of their sizes.
    EXPECT_NEAR(reaction[2], 100.0, 1e-6 * magnitude[2]);
    EXPECT_NEAR(reaction[0], 0.0, 1e-6 * magnitude[0]);
    EXPECT_NEAR(reaction[1], 0.0, 1e-6 * magnitude[1]);

    // The tip deflection of a cantilever, F L^3 / (3 E I); the section's shear adds
    // under 1 % at this slenderness.
    const ReadResult<DisplacementFile> moved = read_displacement_file(fresh + "/vyko2.txt", g_node_count, false);
    ASSERT_TRUE(moved) << moved.error().text();
    ASSERT_EQ(moved->blocks.size(), 1u);
    double tip = 0.0;
    int tip_nodes = 0;
    for (std::int32_t n = 1; n <= g_node_count; ++n)
        if (std::fabs(g_node_x[n] - length) < 1e-6) {
            tip += moved->blocks[0].z[static_cast<std::size_t>(n) - 1];
            ++tip_nodes;
        }
    ASSERT_GT(tip_nodes, 0);
    const double inertia = side * side * side * side / 12.0;
    const double beam = -100.0 * length * length * length / (3.0 * young * inertia);
    EXPECT_NEAR(tip / tip_nodes / beam, 1.0, 0.02);
    RecordProperty("tip_deflection_over_beam_theory", std::to_string(tip / tip_nodes / beam));
    RecordProperty("support_reaction_z", std::to_string(reaction[2]));
}

}  // namespace
