/*
 * Drives the program's GTK main window from a test by emitting clicks and menu activations and by
 * setting entries and lists directly. The longer steps are built from the small helpers and
 * confirm their progress by comparing the last text in g_shell.status with the message expected at
 * that point. They lean on the state left by the step before, so make_portal_frame runs them in a
 * fixed order: nodes and elements, then sections, then material. A failed ASSERT leaves only the
 * function it stands in, so a caller that must stop as well wraps the call in
 * ASSERT_NO_FATAL_FAILURE.
 */
#include "road_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_test_support.h"
#include "temp_folder.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/material/gui/material_pages.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/structure/gui/creation_panels.h"
#include "vykorvane/structure/gui/cross_section_dialog.h"
#include "vykorvane/structure/gui/element_parameter_page.h"
#include "vykorvane/view/gui/tool_panel_place.h"

void click(GtkWidget* button) {
    ASSERT_NE(button, nullptr);
    gtk_button_clicked(GTK_BUTTON(button));
    process_events();
}

void activate(GtkWidget* item) {
    ASSERT_NE(item, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    process_events();
}

std::string last_status() { return g_shell.status.empty() ? "" : g_shell.status.back(); }

// Searches the whole history of messages for an exact match; a message that merely contains `text`
// does not count.
bool pushed(const std::string& text) {
    return std::find(g_shell.status.begin(), g_shell.status.end(), text) != g_shell.status.end();
}

void type_into(GtkWidget* root, const std::vector<std::string>& texts) {
    const std::vector<GtkWidget*> entries = widgets_of(root, GTK_TYPE_ENTRY);
    // More entries than texts are allowed, and the surplus ones keep what they hold; fewer would
    // make the index below run past the end.
    ASSERT_GE(entries.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) gtk_entry_set_text(GTK_ENTRY(entries[i]), texts[i].c_str());
}

std::vector<std::string> list_entries(GtkWidget* combo) {
    std::vector<std::string> texts;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok; ok = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        // For a text column this hands out a copy that the caller owns, hence the g_free; -1 ends
        // the list of columns asked for.
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        // A row without text still gets an entry, so an index into the result stays equal to the
        // row number, which choose_entry_text relies on.
        texts.push_back(text ? text : "");
        g_free(text);
    }
    return texts;
}

void choose_entry_text(GtkWidget* combo, const std::string& text) {
    ASSERT_NE(combo, nullptr);
    const std::vector<std::string> texts = list_entries(combo);
    const auto at = std::find(texts.begin(), texts.end(), text);
    ASSERT_NE(at, texts.end()) << text;
    // The distance from the start is the row to activate: a match on the third text gives 2. With
    // equal texts the first one is chosen.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), static_cast<gint>(at - texts.begin()));
    process_events();
}

void create_beam_chain(const std::vector<std::array<double, 3>>& points, int type_entry) {
    activate(menu_item("Create: Rods/Beams"));
    GtkWidget* panel = current_tool_panel();
    ASSERT_NE(panel, nullptr);
    for (const auto& point : points) {
        // std::to_string writes six decimals, so 2.5 is typed as "2.500000" and anything smaller
        // than the sixth decimal is lost.
        type_into(panel, {std::to_string(point[0]), std::to_string(point[1]), std::to_string(point[2])});
        click(find_button(panel, "add"));
        ASSERT_EQ(last_status(), "node created");
    }
    click(find_button(panel, "elements"));
    // Element e joins nodes e and e + 1, so four points give 1-2, 2-3 and 3-4. The numbers are
    // positions in `points` counted from 1, which presumes that these nodes are the first of the
    // model.
    for (std::size_t e = 1; e < points.size(); ++e) {
        // Looked up again for each element, so the loop does not depend on the panel keeping the
        // same list widget after a "create".
        GtkWidget* types = find_widget(panel, GTK_TYPE_COMBO_BOX);
        ASSERT_NE(types, nullptr);
        gtk_combo_box_set_active(GTK_COMBO_BOX(types), type_entry);
        type_into(panel, {std::to_string(e), std::to_string(e + 1)});
        click(find_button(panel, "create"));
        ASSERT_EQ(last_status(), "created element");
    }
    // The answer has to be in place before "close" is clicked below, because the dialog is
    // answered while that click is still being handled.
    ScriptedAnswers answers({[](GtkDialog* dialog) {
        GtkWidget* save = find_button(GTK_WIDGET(dialog), "save");
        // EXPECT, since ASSERT works only in functions that return void; the cancel answer on the
        // next line then takes the place of leaving the test.
        EXPECT_NE(save, nullptr);
        if (!save) return static_cast<gint>(GTK_RESPONSE_CANCEL);
        gtk_button_clicked(GTK_BUTTON(save));
        return static_cast<gint>(creation_response_save);
    }});
    click(find_button(panel, "close"));
    ASSERT_EQ(answers.unexpected(), 0);
}

// `type` selects nothing here: it is only compared with the type number the page reports for the
// elements. The range typed starts at element 1, so the elements to be given the section must be
// numbered without a gap up to `count`.
void section_from_calculator(int count, int type, const std::string& profile,
                             const std::vector<std::pair<int, std::string>>& inputs) {
    activate(menu_item("Apply parameters of elements"));
    GtkWidget* page = element_parameter_page();
    ASSERT_NE(page, nullptr);
    type_into(page, {"1", std::to_string(count)});
    click(find_button(page, "Edit Entry Table - GO"));
    ASSERT_EQ(last_status(), "Parameters for element(s) of type nr." + std::to_string(type));
    {
        // The lambda captures the parameters by reference, which holds because `answers` ends with
        // this block. Inside it the profile is chosen and applied first, then the inputs are
        // filled and calculated; each `index` is used directly on d.inputs and must be a valid
        // position there.
        ScriptedAnswers answers({[&](GtkDialog*) {
            const CrossSectionDialog& d = cross_section_dialog();
            choose_entry_text(d.profile_list, profile);
            gtk_button_clicked(GTK_BUTTON(d.apply));
            for (const auto& [index, text] : inputs) gtk_entry_set_text(GTK_ENTRY(d.inputs[index]), text.c_str());
            gtk_button_clicked(GTK_BUTTON(d.calculate));
            return static_cast<gint>(GTK_RESPONSE_OK);
        }});
        click(find_button(page, "Calculate Parameter of Elements"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    click(find_button(page, "Add"));
    ASSERT_EQ(last_status(), "Parameters of element(s) 1 to " + std::to_string(count) + " added");
    click(find_button(page, "Save"));
    ASSERT_EQ(last_status(), "Parameters of elements saved");
    click(find_button(page, "Close"));
}

void assign_database_material(const std::string& name) {
    activate(menu_item("Select material"));
    const MaterialAssignmentPageWidgets& materials = material_assignment_page_widgets();
    ASSERT_NE(materials.page, nullptr);
    select_tree_row(materials.database_list, name);
    // The status is then tested by its beginning only: rfind with position 0 can match nowhere but
    // at the start of the text.
    click(materials.add);
    // Over rows the model brought along, the message goes on to say that it replaces them.
    ASSERT_EQ(last_status().rfind("Material added!", 0), 0u) << last_status();
    click(materials.save);
    ASSERT_EQ(last_status(), "Material saved");
    click(materials.close);
}

void apply_node_conditions(const std::vector<NodeCondition>& conditions) {
    click(find_button(g_side_panel_box, "Apply constraints"));
    const ConditionPanelWidgets& w = condition_panel_widgets();
    // The last status is printed with the failure, as it may tell why the panel did not open.
    ASSERT_NE(w.panel, nullptr) << last_status();
    for (const NodeCondition& condition : conditions) {
        // Stops at an unknown kind; going on would apply the value under whatever kind was chosen
        // before.
        ASSERT_NO_FATAL_FAILURE(choose_entry_text(w.kind, condition.kind));
        // Set for every condition, so each one uses the first distribution whatever the list
        // showed before.
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.distribution), 0);
        gtk_entry_set_text(GTK_ENTRY(w.node), std::to_string(condition.node).c_str());
        gtk_entry_set_text(GTK_ENTRY(w.value), condition.value.c_str());
        click(w.apply);
        // The applied node stays chosen until the selection is cleared.
        click(w.unselect);
    }
    click(w.save);
}

void make_portal_frame(double width, double height, int type_entry, int type, double diameter) {
    // With width 4 and height 3 the nodes are (0, 0), (0, 3), (4, 3) and (4, 0), all at z = 0.
    ASSERT_NO_FATAL_FAILURE(
        create_beam_chain({{0, 0, 0}, {0, height, 0}, {width, height, 0}, {width, 0, 0}}, type_entry));
    // Four nodes in a chain make three elements, hence the count of 3; the diameter goes into the
    // circle's input 0.
    ASSERT_NO_FATAL_FAILURE(section_from_calculator(3, type, "Circle", {{0, std::to_string(diameter)}}));
    ASSERT_NO_FATAL_FAILURE(assign_database_material("S235JR"));
}

std::vector<int> picked_nodes() {
    std::vector<int> out;
    // Node numbers start at 1 and the array at 0, so node 1 is read from g_node_picked[0]. The
    // result is in ascending order, and empty when the model has no nodes.
    for (int n = 1; n <= g_node_count; ++n)
        if (g_node_picked[n - 1] == 1) out.push_back(n);
    return out;
}

// Pages and panels are closed while the project and the main window still exist; the window goes
// last, and the events that this leaves are handled before the setups are cleared.
void close_road_window() {
    close_element_parameter_page();
    close_material_pages();
    if (current_tool_panel()) close_tool_panel();
    remove_side_panel();
    if (g_project_open == flag_on) close_project();
    if (g_main_window) gtk_widget_destroy(g_main_window);
    process_events();
    set_solver_page_run_setup({});
    set_exchange_setup({});
}

std::string printed_figure(const std::string& name) {
    const std::string line = read_text_file(std::string(VYK_SOURCE_DIR) + "/docs/figures/" + name + ".txt");
    // In "beam | 12.5 | 12.4" the bars are at 5 and 12, the field between them is " 12.5 " and the
    // trimmed result "12.5". A file that cannot be read arrives as "<missing>", which has no bar
    // and so ends in "".
    const std::size_t from = line.find('|'), to = line.find('|', from + 1);
    if (from == std::string::npos || to == std::string::npos) return "";
    const std::string field = line.substr(from + 1, to - from - 1);
    return field.substr(field.find_first_not_of(' '), field.find_last_not_of(' ') - field.find_first_not_of(' ') + 1);
}
