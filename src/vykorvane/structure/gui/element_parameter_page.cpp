/*
 * Builds and drives the notebook page on which ranges of elements get their section values. The
 * button handlers read the entry texts, pass them to the structure commands and rebuild the table
 * from the rows that come back, so the rules and the rows themselves stay with the commands.
 * g_page holds the widgets of the single page, and a null page handle means that none is open. The
 * table's selection reaches the delete handler through g_selected_from and g_selected_to. Opening
 * the page starts the editing and closing it ends it, so the two belong together.
 */
#include "vykorvane/structure/gui/element_parameter_page.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/numbers.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/structure/gui/cross_section_dialog.h"
#include "vykorvane/structure/structure_commands.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/panel_parts.h"

namespace {

// Replaced as a whole by an empty one when the page goes, so no handle of a destroyed widget stays
// behind.
struct PageWidgets {
    GtkWidget* notebook = nullptr;
    GtkWidget* page = nullptr;
    GtkWidget* content = nullptr;
    GtkWidget* from = nullptr;
    GtkWidget* to = nullptr;
    GtkWidget* all = nullptr;
    // In the order QPARA, Iyy, ymax, Izz, zmax, It, Wt. The calculator receives this array and
    // fills it by position, so the order and the length of seven must agree with it.
    GtkWidget* values[element_parameter_value_count] = {};
    // The scrolled window around the table of rows; show_rows destroys it and puts in a new one.
    GtkWidget* table_window = nullptr;
};
PageWidgets g_page;
// The element range of the row selected last; 0 and 0 mean none, since elements are numbered from
// 1.
std::int32_t g_selected_from = 0, g_selected_to = 0;

// Scrolls vertically only: the width follows the columns, while the height is the one requested.
// The returned window owns the view.
GtkWidget* scrolled(GtkWidget* view, int height) {
    GtkWidget* window = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(window), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_set_size_request(window, -1, height);
    return window;
}

// Types outside the list are shown as "--": type 4 gives "4", type 8 gives "--".
std::string type_text(std::int32_t type) {
    static const int named[] = {2, 3, 4, 5, 6, 7, 9, 11, 13, 14, 18, 19, 20, 21, 22, 23, 24};
    for (int t : named)
        if (t == type) return std::to_string(type);
    return "--";
}

// Takes a snapshot of the model when the page is built; the list does not follow later changes to
// the elements.
GtkWidget* element_list() {
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    GtkTreeIter iter;
    // Element numbers index the array directly, from 1. The first type 0 ends the list: with five
    // elements of types 2, 2, 0, 4, 4, the first two are listed.
    for (std::int32_t e = 1; e <= g_element_count && g_element_types[e] != 0; ++e) {
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, std::to_string(e).c_str(), 1, type_text(g_element_types[e]).c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store, so after this the store is freed together
    // with the view.
    g_object_unref(store);
    const char* titles[] = {"Element", "Typ"};
    for (int c = 0; c < 2; ++c)
        gtk_tree_view_append_column(
            GTK_TREE_VIEW(view),
            gtk_tree_view_column_new_with_attributes(titles[c], gtk_cell_renderer_text_new(), "text", c, nullptr));
    gtk_tree_view_set_enable_search(GTK_TREE_VIEW(view), FALSE);
    return scrolled(view, 200);
}

// Also called when a selection is cleared. It then returns early, and the range selected last
// stays in place.
void on_selection_changed(GtkTreeSelection* selection, gpointer) {
    GtkTreeModel* store = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &store, &iter)) return;
    gchar* from = nullptr;
    gchar* to = nullptr;
    // The model returns newly allocated copies of the strings, which have to be freed below.
    gtk_tree_model_get(store, &iter, 0, &from, 1, &to, -1);
    // The columns hold text, so the element numbers are parsed back from it; a missing string
    // counts as 0.
    g_selected_from = static_cast<std::int32_t>(std::atol(from ? from : "0"));
    g_selected_to = static_cast<std::int32_t>(std::atol(to ? to : "0"));
    g_free(from);
    g_free(to);
    redraw_main_view();
}

// Builds the table anew from the given rows instead of changing single lines. Needs
// g_page.content, to whose end the new table is packed.
void show_rows(const std::vector<ElementParameterRange>& rows) {
    if (g_page.table_window) gtk_widget_destroy(g_page.table_window);
    GtkListStore* store = gtk_list_store_new(9, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING,
                                             G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
    GtkTreeIter iter;
    for (const ElementParameterRange& row : rows) {
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, std::to_string(row.first).c_str(), 1, std::to_string(row.last).c_str(), -1);
        // Columns 0 and 1 hold the range, so value k goes into column k + 2: QPARA into 2 and Wt
        // into 8.
        for (int k = 0; k < element_parameter_value_count; ++k)
            gtk_list_store_set(store, &iter, k + 2, format_double(row.values[k]).c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    // The element range in the window's language; the section values keep their keys.
    const char* titles[] = {
        in_language("von", "from"), in_language("bis", "to"), "QPARA", "Iyy", "ymax", "Izz", "zmax", "It", "Wt"};
    for (int c = 0; c < 9; ++c)
        gtk_tree_view_append_column(
            GTK_TREE_VIEW(view),
            gtk_tree_view_column_new_with_attributes(titles[c], gtk_cell_renderer_text_new(), "text", c, nullptr));
    gtk_tree_view_set_enable_search(GTK_TREE_VIEW(view), FALSE);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    // Each rebuild brings a new view with its own selection object, so the handler has to be
    // connected again.
    g_signal_connect(G_OBJECT(selection), "changed", G_CALLBACK(on_selection_changed), nullptr);
    g_page.table_window = scrolled(view, 200);
    gtk_box_pack_start(GTK_BOX(g_page.content), g_page.table_window, FALSE, FALSE, 5);
    gtk_widget_show_all(g_page.table_window);
}

std::string entry_text_of(GtkWidget* entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

bool all_elements_chosen() { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(g_page.all)); }

// A refusal with an empty message is a silent one (an empty entry).
void say_unless_silent(const std::string& message) {
    if (!message.empty()) say(message);
}

// Prepares the form for a range: the commands check the range and tell which values its element
// type needs, and the entries are enabled accordingly. No row is added yet. A refused range leaves
// the form as it was.
void on_go_clicked(GtkWidget*, gpointer) {
    const ElementParameterRangeChoice choice =
        choose_element_parameter_range(entry_text_of(g_page.from), entry_text_of(g_page.to), all_elements_chosen());
    if (!choice.check.ok) return say_unless_silent(choice.check.message);
    char text[128];
    std::snprintf(
        text, sizeof text,
        in_language("Elementparameter fuer Element(e)von Typ Nr.%ld", "Parameters for element(s) of type nr.%ld"),
        static_cast<long>(choice.type));
    say(text);
    for (int k = 0; k < element_parameter_value_count; ++k) {
        // Every entry is reset, also those being disabled, because on_add_clicked sends all seven
        // texts. Otherwise a value typed for an earlier range could slip into this one.
        gtk_entry_set_text(GTK_ENTRY(g_page.values[k]), "--");
        gtk_widget_set_sensitive(g_page.values[k], choice.needed.value[k]);
    }
}

// Reads the range again instead of relying on the one checked by Go, since the user may have
// edited it in between.
void on_add_clicked(GtkWidget*, gpointer) {
    ElementParameterTexts values;
    for (int k = 0; k < element_parameter_value_count; ++k)
        values[static_cast<std::size_t>(k)] = entry_text_of(g_page.values[k]);
    const ElementParameterChange change =
        add_element_parameter_row(entry_text_of(g_page.from), entry_text_of(g_page.to), all_elements_chosen(), values);
    // A refused change leaves the table standing. The message is separate from success, so one
    // that comes with a successful change is said too.
    if (change.done) show_rows(change.rows);
    say_unless_silent(change.message);
}

// Works on the remembered selection. With nothing selected it passes 0 and 0 and leaves the answer
// to the command.
void on_delete_clicked(GtkWidget*, gpointer) {
    const ElementParameterChange change = delete_element_parameter_rows(g_selected_from, g_selected_to);
    if (change.done) {
        show_rows(change.rows);
        // Cleared after the rebuild, so a selection signal sent while the old table goes cannot
        // leave the deleted range behind. After a refusal the selection is kept for another try.
        g_selected_from = g_selected_to = 0;
    }
    say(change.message);
}

// The page stays open and the table is not rebuilt; the user sees the outcome, good or bad, as the
// message.
void on_save_clicked(GtkWidget*, gpointer) { say(save_element_parameter_rows().message); }

void on_close_clicked(GtkWidget*, gpointer) {
    user_interface().push_status_text("");
    close_element_parameter_page();
    user_interface().show_main_window();
}

// Runs the modal dialog until it is answered. On success it writes all seven entries, also the
// disabled ones, since GTK lets a program set the text of an insensitive entry. The values become
// a row once Add is clicked.
void on_calculator_clicked(GtkWidget*, gpointer) { run_cross_section_calculator(g_page.values); }

void attach(GtkWidget* table, GtkWidget* child, guint column, guint row) {
    gtk_table_attach_defaults(GTK_TABLE(table), child, column, column + 1, row, row + 1);
}

// The entries and the check button are stored in g_page, where both Go and Add read them.
GtkWidget* range_area() {
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    GtkWidget* grid = new_table(4, 2, 5, 5);
    attach(grid, gtk_label_new(in_language("Elementweise: ", "elements: ")), 0, 0);
    attach(grid, gtk_label_new(in_language("von: ", "from: ")), 0, 1);
    g_page.from = gtk_entry_new();
    gtk_entry_set_max_length(GTK_ENTRY(g_page.from), 255);
    gtk_entry_set_text(GTK_ENTRY(g_page.from), "--");
    attach(grid, g_page.from, 1, 1);
    attach(grid, gtk_label_new(in_language("bis: ", "untill: ")), 0, 2);
    g_page.to = gtk_entry_new();
    gtk_entry_set_max_length(GTK_ENTRY(g_page.to), 255);
    gtk_entry_set_text(GTK_ENTRY(g_page.to), "--");
    attach(grid, g_page.to, 1, 2);
    // Ticking this does not disable the two entries; their texts and the tick are passed on
    // together, and the command weighs them.
    g_page.all = gtk_check_button_new_with_label(in_language("alle Elemente", "all elements"));
    attach(grid, g_page.all, 1, 3);
    gtk_box_pack_start(GTK_BOX(box), grid, FALSE, FALSE, 5);
    gtk_box_pack_start(
        GTK_BOX(box),
        new_command_button("../../ico/run_12.png", "Eigabemaske editieren - LOS", "Edit Entry Table - GO",
                           "Eigabemaske editieren - LOS", "Edit Entry Table - GO", G_CALLBACK(on_go_clicked)),
        FALSE, FALSE, 5);
    return box;
}

// Nine rows: the heading in row 0, the seven values in rows 1 to 7 and the calculator button in
// row 8.
GtkWidget* value_form() {
    GtkWidget* grid = new_table(9, 2, 5, 5);
    attach(grid,
           gtk_label_new(in_language("Eingabemaske fuer Elementparameter:", "Edittable for parameters of elements: ")),
           0, 0);
    const char* const german[] = {
        "Querschnittsflaeche QPARA:",   "Biegetraegheitsmoment Iyy:",     "Randfaserabstand maximal ymax:",
        "Biegetraegheitsmoment Izz:",   "Randfaserabstand maximal zmax:", "Torsionstraegheitsmoment It:",
        "Torsionswiderstandsmoment Wt:"};
    const char* const english[] = {"Cross Section Value QPARA:",
                                   "Second Moment of Iteria Iyy:",
                                   "Max. distance from neutral axis ymax:",
                                   "Second Moment of Iteria Izz:",
                                   "Max. distance from neutral axis zmax:",
                                   "Second Moment of Area It:",
                                   "Second Modulus Wt:"};
    // The label arrays, g_page.values and the value columns of the table share the index k, so a
    // change of order has to be made in all of them.
    for (int k = 0; k < element_parameter_value_count; ++k) {
        attach(grid, gtk_label_new(in_language(german[k], english[k])), 0, static_cast<guint>(k + 1));
        g_page.values[k] = gtk_entry_new();
        gtk_entry_set_max_length(GTK_ENTRY(g_page.values[k]), 255);
        gtk_entry_set_text(GTK_ENTRY(g_page.values[k]), "--");
        attach(grid, g_page.values[k], 1, static_cast<guint>(k + 1));
    }
    attach(grid,
           new_command_button("../../ico/elementgeo_12.png", "Elementparameter berechnen",
                              "Calculate Parameter of Elements", "Elementparameter berechnen",
                              "Calculate Parameter of Elements", G_CALLBACK(on_calculator_clicked)),
           0, 8);
    return grid;
}

GtkWidget* button_row() {
    GtkWidget* row = gtk_hbox_new(FALSE, 5);
    // One line per button, in the order shown. The handler stands next to its texts, so a new
    // button needs just another line here.
    const struct {
        const char* icon;
        const char* german;
        const char* english;
        const char* tip_german;
        const char* tip_english;
        GCallback handler;
    } buttons[] = {
        {"../../ico/plus_12.png", "Hinzufuegen", "Add", "Hinzufuegen der eingegebenen Elementparameter",
         "Add parameters", G_CALLBACK(on_add_clicked)},
        {"../../ico/minus_12.png", "Loeschen", "Delete", "Loeschen der unten markierten Elementparameter",
         "Delete parameters below", G_CALLBACK(on_delete_clicked)},
        {"../../ico/speichern_12.png", "Speichern", "Save", "Zuweisung der Elementparameter speichern",
         "Save assignment of parameters of elements", G_CALLBACK(on_save_clicked)},
        {"../../ico/schliessen_12.png", "Schliessen", "Close", "Registerkarte Elementparameter schliessen",
         "Close notebook of parameters of elements", G_CALLBACK(on_close_clicked)},
    };
    for (const auto& b : buttons)
        gtk_box_pack_start(GTK_BOX(row),
                           new_command_button(b.icon, b.german, b.english, b.tip_german, b.tip_english, b.handler),
                           FALSE, FALSE, 5);
    return row;
}

// Runs when the page widget is destroyed, whoever does it, for instance when the whole notebook
// goes. Without it g_page.page would point to a dead widget and the next opening would try to show
// it.
void forget_page(GtkWidget*, gpointer) { g_page = PageWidgets{}; }

}  // namespace

// Null while no page is open.
GtkWidget* element_parameter_page() { return g_page.page; }

// Keeps to a single page: a second call brings the existing one to the front and leaves its
// contents and the running editing untouched.
void open_element_parameter_page(GtkWidget* notebook) {
    if (!element_parameters_needed())
        return say(in_language("Keine Eingabedaten erforderlich", "No inputdata required"));
    user_interface().push_status_text("");
    if (g_page.page) {
        // The page finds its own index: pages before it may have closed meanwhile.
        const gint at = gtk_notebook_page_num(GTK_NOTEBOOK(g_page.notebook), g_page.page);
        if (at >= 0) gtk_notebook_set_current_page(GTK_NOTEBOOK(g_page.notebook), at);
        return;
    }
    // Tested after the existing page is handled, so a null notebook is still enough to bring an
    // open page forward.
    if (!notebook) return;
    g_page.notebook = notebook;
    // Has to exist before show_rows is called, which packs the table into it.
    g_page.content = gtk_vbox_new(FALSE, 0);
    GtkWidget* input_row = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(input_row), element_list(), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(input_row), gtk_vseparator_new(), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(input_row), range_area(), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(input_row), gtk_vseparator_new(), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(input_row), value_form(), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(g_page.content), input_row, FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(g_page.content), gtk_hseparator_new(), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(g_page.content), button_row(), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(g_page.content), gtk_hseparator_new(), FALSE, FALSE, 5);
    std::string error;
    // Comes after the other parts are packed, because show_rows appends to the end of the box and
    // the table belongs below the buttons. The rows are shown even when an error is reported.
    show_rows(start_element_parameter_editing(&error));
    if (!error.empty()) say(error);

    // Packed without expanding, the content keeps its natural width at the left instead of being
    // stretched across the window.
    GtkWidget* outer = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(outer), g_page.content, FALSE, FALSE, 0);
    GtkWidget* window = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(window), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    // A plain box cannot scroll by itself in GTK, so it is put into a viewport.
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(window), outer);
    gtk_widget_set_size_request(window, 800, 600);
    g_page.page = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(g_page.page), window, TRUE, TRUE, 0);
    // Connected before the page joins the notebook, so g_page is cleared however the page ends.
    g_signal_connect(G_OBJECT(g_page.page), "destroy", G_CALLBACK(forget_page), nullptr);
    const gint at = gtk_notebook_append_page(
        GTK_NOTEBOOK(notebook), g_page.page,
        gtk_label_new(in_language("Elementparameter zuweisen", "Apply parameters of elements")));
    // GTK does not switch to a notebook page whose widget is hidden, so the page must be shown
    // before it is made current.
    gtk_widget_show_all(g_page.page);
    user_interface().show_main_window();
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), at);
}

// May be called without an open page: the editing is ended and the selection dropped in any case,
// and just the widget work is skipped.
void close_element_parameter_page() {
    end_element_parameter_editing();
    g_selected_from = g_selected_to = 0;
    if (!g_page.page) return;
    const gint at = gtk_notebook_page_num(GTK_NOTEBOOK(g_page.notebook), g_page.page);
    // Removing the page drops the notebook's reference, which normally destroys it and calls
    // forget_page. A page that is no longer in the notebook is destroyed directly.
    if (at >= 0)
        gtk_notebook_remove_page(GTK_NOTEBOOK(g_page.notebook), at);
    else
        gtk_widget_destroy(g_page.page);
    // Usually forget_page has cleared this already. Repeating it covers a page kept alive by a
    // reference held elsewhere, whose destroy signal has not come yet.
    g_page = PageWidgets{};
}
