/*
 * Builds the two notebook pages on which the user keeps the material database and gives materials
 * to the project's elements, and answers their signals. A page exists at most once: its non-null
 * page pointer means open, and its destroy signal clears the pointers. Choices in the lists go
 * into file-wide variables that the later handlers read; a change is stored first, then the
 * widgets concerned are destroyed and built anew. Where that would destroy the list whose signal
 * is still running, an idle callback does it. The value editors change a copy, which replaces the
 * chosen values after the file was written.
 */
#include "vykorvane/material/gui/material_pages.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/text_lines.h"
#include "vykorvane/material/assignment_info.h"
#include "vykorvane/material/material_dialog_rules.h"
#include "vykorvane/material/material_editors.h"
#include "vykorvane/material/project_materials.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/launchers.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/status_bars.h"
#include "vykorvane/widgets/panel_parts.h"

namespace {

// The overview text of analyses, elements and material laws in the editor.
void on_compatibility_help_clicked(GtkWidget*, gpointer) { start_launch(compatibility_help_launch()); }

// The page pointer in each of these two structures is the test for an open page. The handlers
// check it before they rebuild, because a dialog or an idle callback can end after its page was
// closed.
MaterialDatabasePageWidgets g_db;
MaterialAssignmentPageWidgets g_assign;
GtkWidget* g_notebook = nullptr;

// The "Material" page's columns, into which the rebuilt parts are packed.
GtkWidget* g_db_left = nullptr;
GtkWidget* g_db_right = nullptr;
// Null while the database index cannot be read, since no list is built then.
GtkWidget* g_db_list_scroller = nullptr;
// The assignment page's box and the scrolled window that each rebuild replaces.
GtkWidget* g_assign_box = nullptr;
// Everything on the assignment page hangs below this one widget, so destroying it clears the page
// while g_assign_box, and with it the notebook tab, stays.
GtkWidget* g_assign_scroller = nullptr;
// Holds the controls and, from the first choice in either list, the information panel below them.
GtkWidget* g_assign_middle = nullptr;

// The material chosen on the "Material" page: its number (0 none) and its values.
constexpr long no_material_chosen = 0;
// The number and g_chosen_values belong together: choose_material sets both, and commit_values
// replaces the values of the same number. Closing the page clears neither, so a page opened again
// shows the material chosen before.
long g_chosen_number = no_material_chosen;
MaterialFile g_chosen_values;
// The law that the nonlinear frame shows, which can differ from the combo until a row is chosen or
// the law is applied. It is -1 when the combo has no active entry, so it needs a range test before
// it serves as an index.
int g_law_index = 0;

// The choices of the assignment page; a rebuild clears them.
bool g_assign_material_chosen = false;
// The name and number count only while g_assign_material_chosen is true. A rebuild resets the flag
// and leaves the old texts standing.
std::string g_assign_material_name;
long g_assign_material_number = 0;
bool g_assign_row_chosen = false;
// A copy of the row, not a reference: the list of assignments can grow or shrink while the choice
// stands.
ProjectMaterialRow g_assign_row;
// The two blocks of the information panel; every build of the columns resets them.
MaterialInfoBlock g_assign_db_info;
MaterialInfoBlock g_assign_row_info;

// The first four values are at once store columns, positions in the title table and the column
// numbers handed to the sort toggle, so their order must match the titles. col_number has no view
// column and stays invisible.
enum ListColumn { col_name, col_short, col_designation, col_notice, col_number, col_count };

void push(const std::string& text) { user_interface().push_status_text(text.c_str()); }

// The lines that say a material of the database is chosen, on its page and on the
// assignment page; they go with the material.
std::string chosen_on_database_page(const std::string& name) {
    // Delete builds this text again to withdraw it from the status bar. The row handlers must
    // therefore use these two functions and not a text of their own, or the withdrawn text would
    // differ from the one shown.
    return "Material: " + name + in_language(" selektiert", " selected");
}
std::string chosen_on_assignment_page(const std::string& name) {
    return "Material " + name + in_language(" selektiert.", " selected.");
}

const std::string& data_folder() { return material_session().data_folder; }

// true when `count` passes a limit of the arrays the program was started with.
bool beyond_limit(long count, long limit) { return limit >= 0 && !fits_limit(count, limit); }

std::vector<MaterialEntry> database_entries(bool& readable) { return sorted_database_entries(readable); }

// For widgets that scroll by themselves, such as the tree views here. A plain box needs a
// viewport, which both pages get through gtk_scrolled_window_add_with_viewport.
GtkWidget* scrolled(GtkWidget* child, GtkPolicyType horizontal) {
    GtkWidget* window = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(window), horizontal, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(window), child);
    return window;
}

// The database list: name, short name, designation, notice, and the record's number
// in a hidden column, so that a chosen row names its material without a search.
GtkWidget* new_database_view(const std::vector<MaterialEntry>& entries, GCallback changed, GCallback header) {
    // The store copies the strings it is given, so the entries may go out of scope once the view
    // is built. The number column is G_TYPE_LONG and must be read back into a long.
    GtkListStore* store =
        gtk_list_store_new(col_count, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_LONG);
    for (const MaterialEntry& e : entries) {
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, col_name, e.name.c_str(), col_short, e.short_name.c_str(), col_designation,
                           e.designation.c_str(), col_notice, e.notice.c_str(), col_number, e.number, -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store; giving up this one lets the store end with
    // the view.
    g_object_unref(store);
    const char* titles[4][2] = {
        {"Materialname", "Material name"}, {"Kurzname", "Short name"}, {"EN Bez.", "ASTM/BS"}, {"Bemerkung", "Notice"}};
    for (int c = 0; c < 4; ++c) {
        GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes(
            in_language(titles[c][0], titles[c][1]), gtk_cell_renderer_text_new(), "text", c, nullptr);
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
        gtk_tree_view_column_set_clickable(column, TRUE);
        // The column's position travels as the handler's user data, so one header handler serves
        // all four columns.
        g_signal_connect(G_OBJECT(column), "clicked", header, GINT_TO_POINTER(c));
    }
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), TRUE);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", changed, nullptr);
    return view;
}

// The selected row of a database view: its number and name; false when none.
bool selected_database_row(GtkWidget* view, long& number, std::string& name) {
    // The view is null when the index could not be read or the page is closed. In every false case
    // the caller's number and name stay untouched.
    if (!view) return false;
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model, &iter)) return false;
    // gtk_tree_model_get returns a newly allocated copy of the string, or null for an unset cell,
    // so it is freed here after the copy into name.
    gchar* text = nullptr;
    gtk_tree_model_get(model, &iter, col_name, &text, col_number, &number, -1);
    name = text ? text : "";
    g_free(text);
    return true;
}

// The material laws the simulation type offers.
std::vector<std::string> law_texts() {
    // These types offer a single entry, so the active index is 0 at most and the nonlinear frame
    // lists no parameters.
    if (g_simulation_type == simulation_linear_strength || g_simulation_type == simulation_free_vibration ||
        g_simulation_type == simulation_static_temperature)
        return {in_language("Hookescher Werkstoff", "Hooke material")};
    // The position in this list is the law number used throughout: 1 St. Venant, 2 Neo-Hooke, 3
    // Mooney-Rivlin, 4 Ogden. It indexes the laws of a MaterialFile and the pictures, and the law
    // dialog repeats the same order; a new entry in the middle would shift them all.
    if (g_simulation_type == simulation_nonlinear_strength)
        return {"--", in_language("St. Venant", "St. Venant material"), in_language("Neo-Hooke", "Neo-Hooke material"),
                in_language("Mooney-Rivlin", "Mooney-Rivlin material"), in_language("Ogden", "Ogden material")};
    // An empty combo reports -1 as its active entry, which the picture and the parameter list both
    // treat as no law.
    return {};
}

// Indexed by law number, with 0 for the general picture. Outside 0 to 4 it returns null, and a
// caller whose index comes from a combo then leaves the picture out.
const char* law_picture(int law) {
    static const char* const pictures[] = {"../../ico/mat_ges_400.png", "../../ico/venant_400.png",
                                           "../../ico/hooke_400.png", "../../ico/mooney_400.png",
                                           "../../ico/ogden_400.png"};
    return law >= 0 && law <= 4 ? pictures[law] : nullptr;
}

GtkWidget* new_value_table(const std::vector<std::pair<std::string, std::string>>& rows) {
    GtkWidget* table = new_table(static_cast<guint>(rows.size()), 2, 2, 3);
    for (guint r = 0; r < rows.size(); ++r) {
        attach_cell(table, new_left_label(rows[r].first.c_str()), 0, r);
        attach_cell(table, new_left_label(rows[r].second.c_str()), 1, r);
    }
    return table;
}

// Both columns are plain strings, so numbers must be formatted before they come here. The returned
// widget is the scrolled window around the view, ready to pack.
GtkWidget* new_two_column_list(const char* first, const char* second,
                               const std::vector<std::pair<std::string, std::string>>& rows) {
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    for (const auto& row : rows) {
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, row.first.c_str(), 1, row.second.c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_append_column(
        GTK_TREE_VIEW(view),
        gtk_tree_view_column_new_with_attributes(first, gtk_cell_renderer_text_new(), "text", 0, nullptr));
    gtk_tree_view_append_column(
        GTK_TREE_VIEW(view),
        gtk_tree_view_column_new_with_attributes(second, gtk_cell_renderer_text_new(), "text", 1, nullptr));
    GtkWidget* window = scrolled(view, GTK_POLICY_NEVER);
    gtk_widget_set_size_request(window, 600, 150);
    return window;
}

// --- "Material" page ------------------------------------------------------------

void rebuild_assignment_page();
void on_material_add_clicked(GtkWidget*, gpointer);
void on_material_edit_clicked(GtkWidget*, gpointer);
void on_material_row_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer);
void on_material_delete_clicked(GtkWidget*, gpointer);
void on_material_page_close_clicked(GtkWidget*, gpointer);
void on_material_row_selected(GtkTreeSelection*, gpointer);
void on_material_header_clicked(GtkTreeViewColumn*, gpointer column);
void run_temperature_dialog(GtkWidget*, gpointer);
void delete_temperature_data(GtkWidget*, gpointer);
void run_nonlinear_law_dialog(GtkWidget*, gpointer);
void delete_nonlinear_law_data(GtkWidget*, gpointer);

// Replaces the list in the left column, which must exist already. Destroying the scrolled window
// also destroys the view inside it, so g_db.list is cleared with it; if the index is unreadable
// both stay null, and a selection query answers false.
void build_material_db_list() {
    if (g_db_list_scroller) gtk_widget_destroy(g_db_list_scroller);
    g_db_list_scroller = nullptr;
    g_db.list = nullptr;
    bool readable = false;
    const std::vector<MaterialEntry> entries = database_entries(readable);
    if (!readable) {
        push(database_change_text(DatabaseChange::index_unreadable, g_language));
        return;
    }
    g_db.list =
        new_database_view(entries, G_CALLBACK(on_material_row_selected), G_CALLBACK(on_material_header_clicked));
    g_signal_connect(G_OBJECT(g_db.list), "row-activated", G_CALLBACK(on_material_row_activated), nullptr);
    g_db_list_scroller = scrolled(g_db.list, GTK_POLICY_AUTOMATIC);
    pack(g_db_left, g_db_list_scroller, 3, TRUE);
    gtk_widget_show_all(g_db_list_scroller);
}

// The three frames of the right column; without values they show "-" and "--".
void build_parameter_frames(bool with_values) {
    // All three frames are replaced together because packing appends to the column: a single frame
    // built anew would land below the other two.
    for (GtkWidget** frame : {&g_db.linear_frame, &g_db.thermal_frame, &g_db.nonlinear_frame})
        if (*frame) gtk_widget_destroy(*frame);
    const MaterialFile& v = g_chosen_values;
    // Picks the placeholder for the five single values: "-" for the linear ones, "--" for the
    // thermal ones.
    auto value = [with_values](const std::string& text, const char* none) { return with_values ? text : none; };

    g_db.linear_frame = gtk_vbox_new(FALSE, 0);
    pack(g_db.linear_frame, new_left_label(in_language("Lineare Eigenschaften:", "Linear parameters")), 5);
    // The star marks what the calculation needs, and the density carries it for free vibration
    // alone.
    const bool density_needed = g_simulation_type == simulation_free_vibration;
    pack(g_db.linear_frame,
         new_value_table({{in_language("*E-Modul:", "*Young's Modul:"), value(v.young, "-")},
                          {in_language("*Querkontraktion:", "*Poisson Ratio:"), value(v.poisson, "-")},
                          {density_needed ? in_language("*Dichte:", "*Density:") : in_language("Dichte:", "Density:"),
                           value(v.density, "-")}}),
         5);
    pack(g_db.linear_frame, gtk_hseparator_new(), 5);

    g_db.thermal_frame = gtk_vbox_new(FALSE, 0);
    pack(g_db.thermal_frame, new_left_label(in_language("Thermische Eigenschaften:", "Thermal paramters")), 5);
    pack(g_db.thermal_frame,
         new_value_table({{in_language("Waermeleitfaehigkeit:", "Thermal conductivity:"), value(v.conductivity, "--")},
                          {in_language("Waermeausdehnungskoeffizient:", "Thermal exptension coefficent:"),
                           value(v.expansion, "--")}}),
         5);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const MaterialTemperaturePair& p : v.pairs) pairs.push_back({p.temperature, p.strength});
    pack(g_db.thermal_frame, new_two_column_list(in_language("Temperatur", "Temperature"), "Rp02 (Rm)", pairs), 5);
    GtkWidget* thermal_buttons = gtk_hbox_new(FALSE, 0);
    g_db.thermal_add = new_command_button("../../ico/plus_12.png", "Hinzufuegen", "Add", "Temperaturspalte hinzufuegen",
                                          "Add temperature column", G_CALLBACK(run_temperature_dialog));
    g_db.thermal_delete =
        new_command_button("../../ico/minus_12.png", "Loeschen", "Delete", "Temperaturspalte entfernen",
                           "Remove temperature column", G_CALLBACK(delete_temperature_data));
    GtkWidget* plot =
        new_command_button("../../ico/editieren_12.png", "Zeichnen", "Plot", "Temperatur und E-Modul zeichnen",
                           "Temperature over Youngs Modul plot", G_CALLBACK(on_not_implemented));
    for (GtkWidget* b : {g_db.thermal_add, g_db.thermal_delete, plot}) pack(thermal_buttons, b, 3, TRUE);
    pack(g_db.thermal_frame, thermal_buttons, 5);
    pack(g_db.thermal_frame, gtk_hseparator_new(), 5);

    g_db.nonlinear_frame = gtk_vbox_new(FALSE, 0);
    pack(g_db.nonlinear_frame, new_left_label(in_language("Nichtlineare Eigenschaften:", "Nonlinear parameters")), 5);
    if (const char* picture = law_picture(g_law_index)) pack(g_db.nonlinear_frame, gtk_image_new_from_file(picture), 5);
    std::vector<std::pair<std::string, std::string>> parameters;
    // Only Ogden takes a free number of values, so only its list is measured against MAXMAPAR. A
    // negative limit switches the test off. In this code overflow number 7 goes with MAXMAPAR, 5
    // with MAXXEPTHE and 8 with MAXMAT.
    if (g_law_index == 4 && beyond_limit(static_cast<long>(v.laws[4].size()), allocated_limits().MAXMAPAR))
        report_memory_overflow(7);
    // Shuts out 0 and -1, for which there is no parameter list to show.
    if (g_law_index >= 1 && g_law_index <= 4) {
        const std::vector<double>& values = v.laws[g_law_index];
        std::string name;
        // Counts from 1 so that the Ogden names fall out of the position. After the modulus at 1
        // the values alternate: position 2 gives Mue1 and 3 gives Alpha1, since (3-1)/2 is 1;
        // positions 4 and 5 give Mue2 and Alpha2. Two pairs therefore make five values.
        for (std::size_t i = 1; i <= values.size(); ++i) {
            const int k = g_law_index;
            if (i == 1)
                name = k == 1 ? in_language("E-Modul", "Young's modulus")
                              : in_language("Kompressionsmodul", "Compressive modulus");
            else if (k == 4)
                name = i % 2 == 0 ? "Mue" + std::to_string(i / 2) : "Alpha" + std::to_string((i - 1) / 2);
            else if (i == 2)
                name = k == 1 ? in_language("Querkontraktionszahl", "Poisson ratio")
                    : k == 2  ? in_language("Schubmodul", "Shear modulus")
                              : "c1";
            else if (i == 3 && k == 3)
                name = "c2";
            parameters.push_back({name, format_lg(values[i - 1])});
        }
    }
    pack(g_db.nonlinear_frame, new_two_column_list("Parameter", in_language("Wert", "Value"), parameters), 5);
    GtkWidget* law_buttons = gtk_hbox_new(FALSE, 0);
    g_db.law_add = new_command_button("../../ico/plus_12.png", "Hinzufuegen", "Add", "Parameterspalte hinzufuegen",
                                      "Add parameter column", G_CALLBACK(run_nonlinear_law_dialog));
    g_db.law_delete = new_command_button("../../ico/minus_12.png", "Loeschen", "Delete", "Parameterspalte entfernen",
                                         "Remove parameter column", G_CALLBACK(delete_nonlinear_law_data));
    GtkWidget* import =
        new_command_button("../../ico/csv_12.png", "Importieren", "Import", "Parameter aus csv-Datei holen",
                           "Get parameter from csv-file", G_CALLBACK(on_not_implemented));
    for (GtkWidget* b : {g_db.law_add, g_db.law_delete, import}) pack(law_buttons, b, 3, TRUE);
    pack(g_db.nonlinear_frame, law_buttons, 5);
    pack(g_db.nonlinear_frame, gtk_hseparator_new(), 5);
    // The page's close button sits in the last frame and is built anew with it, so g_db.close
    // changes at each rebuild.
    g_db.close = new_command_button("../../ico/schliessen_12.png", "Schliessen", "Close", "Material-Seite schliessen",
                                    "Close material dialog", G_CALLBACK(on_material_page_close_clicked));
    pack(g_db.nonlinear_frame, g_db.close, 5);
    pack(g_db.nonlinear_frame, gtk_hseparator_new(), 5);
    // The note breaks into lines: in German it is wider than the page.
    GtkWidget* note =
        new_left_label(in_language("Alle mit * gekennzeichneten Parameter werden fuer diese Berechnung benoetigt.",
                                   "All * labeled parameters are necessary for this calculation."));
    gtk_label_set_line_wrap(GTK_LABEL(note), TRUE);
    gtk_widget_set_size_request(note, 400, -1);
    pack(g_db.nonlinear_frame, note, 5);

    // The address of each pointer goes to track_widget along with the widget, so the structure's
    // own field must be passed here, not a local copy of it.
    for (GtkWidget** frame : {&g_db.linear_frame, &g_db.thermal_frame, &g_db.nonlinear_frame}) {
        track_widget(*frame, frame);
        pack(g_db_right, *frame, 5);
        gtk_widget_show_all(*frame);
    }
}

// The new list has no selected row, so the frames return to their placeholders. The list comes
// first because both calls need the page's columns and neither shows the window.
void rebuild_after_list_change() {
    build_material_db_list();
    build_parameter_frames(false);
    user_interface().show_main_window();
}

// Number 0 means no material and empties the values without reading a file. After a write this is
// also called with the same number, to take the values back from the file.
void choose_material(long number) {
    g_chosen_number = number;
    g_chosen_values = number != 0 ? read_material_values(data_folder(), number) : MaterialFile{};
}

// GTK sends "changed" also when a selection is cleared. The early return then keeps the last
// choice, so Edit still has a material after the list was rebuilt.
void on_material_row_selected(GtkTreeSelection*, gpointer) {
    long number = 0;
    std::string name;
    if (!selected_database_row(g_db.list, number, name)) return;
    push(chosen_on_database_page(name));
    // Choosing a row also takes over the combo's current law, so the frame can change its law
    // without the go button.
    g_law_index = g_db.law_combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(g_db.law_combo)) : 0;
    choose_material(number);
    build_parameter_frames(true);
    user_interface().show_main_window();
}

// The page may have been closed between the header click and this idle call, hence the test.
// Returning FALSE removes the idle source; TRUE would rebuild the page again and again.
gboolean rebuild_material_page_later(gpointer) {
    if (g_db.page) rebuild_after_list_change();
    return FALSE;
}

// The go button's law reaches the nonlinear frame at once, with the chosen material.
void apply_material_law(GtkWidget*, gpointer) {
    if (!g_db.page) return;
    g_law_index = g_db.law_combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(g_db.law_combo)) : 0;
    build_parameter_frames(true);
    user_interface().show_main_window();
}

// The number passed on is the column position, 0 to 3, that new_database_view attached to the
// header. The assignment page's headers use the same toggle.
void on_material_header_clicked(GtkTreeViewColumn*, gpointer column) {
    toggle_material_sort(GPOINTER_TO_INT(column));
    // The list goes with the rebuild; the header's own signal must end first.
    g_idle_add(rebuild_material_page_later, nullptr);
}

void on_material_delete_clicked(GtkWidget*, gpointer) {
    long number = 0;
    std::string name;
    // Only the row the user sees selected is deleted, never a choice from before.
    if (!selected_database_row(g_db.list, number, name)) {
        push(in_language("Keine Material zum loeschen selektiert", "No material was selected"));
        return;
    }
    // The number and name were copied out of the row before this call, because the rebuild below
    // destroys the list they came from and the name is needed after it.
    const DatabaseChange change = delete_material(data_folder(), number);
    if (change != DatabaseChange::done) {
        // Read before anything else is called, since any library call in between may overwrite
        // errno. The other failure branches in this file keep the same order.
        const int error = errno;  // why the file could not be written
        push(database_change_text(change, g_language, data_folder(), number, error));
        return;
    }
    // A different material can be the chosen one, as a new list keeps the old choice without a
    // selected row; that choice survives the deletion.
    if (g_chosen_number == number) choose_material(0);
    rebuild_after_list_change();
    // The assignment page has its own copy of the database list, which would still offer the
    // deleted record.
    if (g_assign.page) rebuild_assignment_page();
    // The material may have been chosen on either page, and the two pages word the line
    // differently, so both texts are withdrawn.
    for (const std::string& said : {chosen_on_database_page(name), chosen_on_assignment_page(name)})
        withdraw_status_text(said);
    user_interface().redraw_main_view();
}

// The seven entries of the new-material and edit-material dialogs.
struct MaterialDialog {
    GtkWidget* dialog = nullptr;
    GtkWidget* entries[7] = {};
};

// Shows the dialog and returns without running it; the caller runs it, possibly several times, and
// destroys it. The flag changes some English wording, not the layout.
MaterialDialog build_material_dialog(bool is_new, const MaterialTexts& shown) {
    MaterialDialog d;
    d.dialog = gtk_dialog_new_with_buttons(
        in_language("Materialparameter", is_new ? "Paramter of material" : "Material paramter"), dialog_parent(),
        GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(d.dialog), GTK_RESPONSE_OK);
    set_window_icon(d.dialog, "../../ico/zugstaebe.png");
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    const char* labels[7][2] = {{"Materialname:", "Material name:"},
                                {"Kurzname:", "Short name:"},
                                {"EN Bez.:", "ASTM/BS:"},
                                {"Bemerkung:", "Notice:"},
                                {"E-Modul:", is_new ? "Young's Modulus:" : "Young's Moduls:"},
                                {"Querkontraktion:", "Poisson Ratio:"},
                                {"Dichte:", "Density:"}};
    // This order, the labels above and the field order in entered_texts must agree, since the
    // entries are known by position alone.
    const std::string* texts[7] = {&shown.name,  &shown.short_name, &shown.designation, &shown.notice,
                                   &shown.young, &shown.poisson,    &shown.density};
    GtkWidget* names = new_table(4, 2, 3, 3);
    GtkWidget* values = new_table(3, 2, 3, 3);
    for (guint i = 0; i < 7; ++i) {
        GtkWidget* table = i < 4 ? names : values;
        // The first four entries fill the table of names, the last three the table of values:
        // entry 5, the Poisson ratio, lands in row 1 of the second.
        const guint row = i < 4 ? i : i - 4;
        attach_cell(table, new_left_label(in_language(labels[i][0], labels[i][1])), 0, row);
        d.entries[i] = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(d.entries[i]), texts[i]->c_str());
        attach_cell(table, d.entries[i], 1, row);
    }
    pack(box, names);
    pack(box, gtk_hseparator_new());
    pack(box, values);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(d.dialog))), box, TRUE, TRUE, 0);
    gtk_widget_show_all(d.dialog);
    return d;
}

// Copies the texts, so the result outlives the dialog. Positions 0 to 6 follow the field order of
// MaterialTexts.
MaterialTexts entered_texts(const MaterialDialog& d) {
    std::string t[7];
    for (int i = 0; i < 7; ++i) t[i] = gtk_entry_get_text(GTK_ENTRY(d.entries[i]));
    return {t[0], t[1], t[2], t[3], t[4], t[5], t[6]};
}

// Runs the dialog until the entries pass the check, the write fails or the user cancels. The
// refresh after the loop happens in all three cases.
void on_material_add_clicked(GtkWidget*, gpointer) {
    push(in_language("Materialdaten-Angaben", "Materialdata input"));
    MaterialDialog d = build_material_dialog(true, MaterialTexts{});
    // After a refused entry the same dialog runs again, with the texts the user typed still in it.
    while (run_modal_dialog(GTK_DIALOG(d.dialog)) == GTK_RESPONSE_OK) {
        bool readable = false;
        // Read again at each OK, so the check compares with the index as it is now and not as it
        // was when the dialog opened.
        const std::vector<MaterialEntry> entries = database_entries(readable);
        const MaterialTextsCheck check = check_new_material(entered_texts(d), entries, g_language);
        if (!check.ok) {
            push(check.message);
            continue;
        }
        // The texts stored are those the check returned, not the raw ones from the entries.
        const AddedMaterial added = append_material(data_folder(), check.texts);
        if (added.result != DatabaseChange::done) {
            const int error = errno;  // why the file could not be written
            push(database_change_text(added.result, g_language, data_folder(), added.number, error));
            break;
        }
        // The new material is the chosen one: Edit right after Add edits it.
        choose_material(added.number);
        push(" ");
        if (g_db.page) {
            // The parameter frames can show the new material although the new list has no row
            // selected, because they draw from g_chosen_values.
            build_material_db_list();
            build_parameter_frames(true);
        }
        break;
    }
    gtk_widget_destroy(d.dialog);
    user_interface().show_main_window();
    user_interface().redraw_main_view();
    if (g_assign.page) rebuild_assignment_page();
}

void on_material_edit_clicked(GtkWidget*, gpointer) {
    // The chosen number is tested against the database limit before anything is built.
    const long limit = allocated_limits().MAXMAT;
    // The test leaves three numbers free below the limit: with MAXMAT 100, number 97 passes and 98
    // is reported. A negative limit is not tested.
    if (limit >= 0 && g_chosen_number > limit - 3) report_memory_overflow(8);
    bool readable = false;
    const std::vector<MaterialEntry> entries = database_entries(readable);
    // Points into entries, which must therefore stay alive and unchanged until the dialog is
    // filled. The choice is looked up again here because its record may have gone from the index
    // since; null then ends in the message below.
    const MaterialEntry* record = nullptr;
    for (const MaterialEntry& e : entries)
        if (g_chosen_number != no_material_chosen && e.number == g_chosen_number) record = &e;
    if (!record) {
        push(in_language("Kein Material selektiert", "No material was selected"));
        return;
    }
    push(in_language("Materialdaten eingeben", "material data input"));
    const std::string shown_name = record->name;
    // The names come from the index record and the three values from g_chosen_values, so choice
    // and values must belong to the same number.
    MaterialDialog d = build_material_dialog(false,
                                             {record->name, record->short_name, record->designation, record->notice,
                                              g_chosen_values.young, g_chosen_values.poisson, g_chosen_values.density});
    // Held fixed for the whole dialog, so that the edit, its error text and the reading afterwards
    // all concern one record.
    const long number = g_chosen_number;
    while (run_modal_dialog(GTK_DIALOG(d.dialog)) == GTK_RESPONSE_OK) {
        const MaterialTextsCheck check = check_edited_material(entered_texts(d), shown_name, entries, g_language);
        if (!check.ok) {
            push(check.message);
            continue;
        }
        const DatabaseChange change = edit_material(data_folder(), number, check.texts, g_language);
        if (change != DatabaseChange::done) {
            const int error = errno;  // why the file could not be written
            push(database_change_text(change, g_language, data_folder(), number, error));
            break;
        }
        // Takes the values back from the file, so the frames show what was stored and not what was
        // typed.
        choose_material(number);
        push(" ");
        if (g_db.page) {
            build_material_db_list();
            build_parameter_frames(true);
        }
        break;
    }
    gtk_widget_destroy(d.dialog);
    user_interface().show_main_window();
    user_interface().redraw_main_view();
}

// Skips the edit if the page was closed before the idle call came; FALSE lets it run once per
// double click.
gboolean edit_material_later(gpointer) {
    if (g_db.page) on_material_edit_clicked(nullptr, nullptr);
    return FALSE;
}

void on_material_row_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) {
    // The edit rebuilds the list whose signal this is: it runs once the signal ended.
    g_idle_add(edit_material_later, nullptr);
}

// Destroying the page is enough to close it: the destroy handler then clears the pointers.
void on_material_page_close_clicked(GtkWidget*, gpointer) {
    if (g_db.page) gtk_widget_destroy(g_db.page);
    user_interface().show_main_window();
    user_interface().redraw_main_view();
}

// Runs on the page's destroy signal, whoever destroyed it. The law and help buttons stand in no
// container of the page, so they do not go with it: each is destroyed here and the reference taken
// when it was created is given back. The rest of the page's widgets are its children, and their
// pointers only need clearing.
void forget_database_page(GtkWidget*, gpointer) {
    for (GtkWidget* unplaced : {g_db.law_go, g_db.law_help}) {
        if (!unplaced) continue;
        gtk_widget_destroy(unplaced);
        g_object_unref(unplaced);
    }
    g_db = MaterialDatabasePageWidgets{};
    g_db_left = g_db_right = g_db_list_scroller = nullptr;
}

// --- the editors of one material's thermal and nonlinear values ---

// The editors need a chosen material whose file exists.
bool editable_material() {
    // Reads the file just to learn whether it is there and drops the values. The editors then
    // start from g_chosen_values. Each editor must call this first, because commit_values builds
    // its path from g_chosen_number without testing it.
    bool found = false;
    if (g_chosen_number != no_material_chosen) read_material_values(data_folder(), g_chosen_number, &found);
    if (!found) push(in_language("Kein Material selektiert", "No material was selected"));
    return found;
}

// Writes the edited values; the page shows them only when the file took them.
void commit_values(const MaterialFile& values) {
    // Both tables are measured before the write, whichever editor calls, since either list can
    // have grown.
    if (beyond_limit(static_cast<long>(values.laws[4].size()), allocated_limits().MAXMAPAR)) report_memory_overflow(7);
    if (beyond_limit(static_cast<long>(values.pairs.size()), allocated_limits().MAXXEPTHE)) report_memory_overflow(5);
    // The file receives the complete set of values. Callers therefore copy g_chosen_values and
    // change their part of the copy; a fresh MaterialFile would lose the rest of the material.
    if (!write_material_file(material_values_path(data_folder(), g_chosen_number), values)) {
        const int error = errno;  // why the file could not be written
        push(database_change_text(DatabaseChange::file_unwritable, g_language, data_folder(), g_chosen_number, error));
        return;
    }
    g_chosen_values = values;
    if (g_db.page) build_parameter_frames(true);
    user_interface().show_main_window();
    user_interface().redraw_main_view();
}

// Makes two kinds: with buttons, OK and Cancel end the dialog; without them, the caller must add a
// widget that sends a response.
GtkWidget* new_editor_dialog(const char* title, bool with_buttons) {
    GtkWidget* dialog = with_buttons
        ? gtk_dialog_new_with_buttons(title, dialog_parent(), GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK,
                                      GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr)
        : gtk_dialog_new();
    // gtk_dialog_new takes no arguments, so title, modality and parent are set here by hand.
    if (!with_buttons) {
        gtk_window_set_title(GTK_WINDOW(dialog), title);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        if (GtkWindow* parent = dialog_parent()) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    } else {
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    set_window_icon(dialog, "../../ico/zugstaebe.png");
    return dialog;
}

GtkWidget* content_box(GtkWidget* dialog) {
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box, TRUE, TRUE, 0);
    return box;
}

// The Add button lies in the content area, where GTK links no response to it. This sends the
// response that ends the modal run and tells Add apart from closing the window.
void answer_accept(GtkWidget*, gpointer dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT); }

// One pair dialog: two entries and an Add button; false when it was closed.
bool run_pair_dialog(const char* title, const char* first, const char* second, const char* tooltip,
                     std::string& first_text, std::string& second_text) {
    // A new dialog for each pair, with "0" in both entries: after a refused pair the user types
    // both values again.
    GtkWidget* dialog = new_editor_dialog(title, false);
    GtkWidget* box = content_box(dialog);
    GtkWidget* table = new_table(2, 2, 3, 3);
    GtkWidget* a = new_entry("0");
    GtkWidget* b = new_entry("0");
    attach_cell(table, new_left_label(first), 0, 0);
    attach_cell(table, a, 1, 0);
    attach_cell(table, new_left_label(second), 0, 1);
    attach_cell(table, b, 1, 1);
    pack(box, table);
    GtkWidget* add = new_icon_label_button("../../ico/plus_16.png", in_language("Hinzufuegen", "Add"));
    gtk_widget_set_tooltip_text(add, tooltip);
    g_signal_connect(G_OBJECT(add), "clicked", G_CALLBACK(answer_accept), dialog);
    pack(box, add);
    gtk_widget_show_all(dialog);
    const bool added = run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    // The entries die with the dialog, so their texts are copied first. They are filled on closing
    // too; callers go by the return value.
    first_text = gtk_entry_get_text(GTK_ENTRY(a));
    second_text = gtk_entry_get_text(GTK_ENTRY(b));
    gtk_widget_destroy(dialog);
    return added;
}

// The state of an open law dialog.
struct LawDialog {
    // Lives on the stack of run_nonlinear_law_dialog, while the signal handlers hold its address.
    // The dialog must therefore be destroyed before that function returns.
    GtkWidget* dialog = nullptr;
    GtkWidget* combo = nullptr;
    GtkWidget* area_box = nullptr;
    GtkWidget* area = nullptr;
    // In the order of the labels. The pointers belong to the current area and are void once it is
    // destroyed.
    std::vector<GtkWidget*> entries;
    // The law whose entries are on show. It is set by the go button, not by the combo, so OK
    // applies what the user sees.
    int law = 0;
    OgdenEntry ogden;
};

// Entry 0 is the number of pairs and entry 1 the compression modulus, the order in which the go
// handler creates them for law 4. Each click starts over and drops the pairs collected before.
void on_ogden_pairs_add_clicked(GtkWidget*, gpointer data) {
    LawDialog& d = *static_cast<LawDialog*>(data);
    d.ogden = OgdenEntry{};
    const std::string message = d.ogden.start(gtk_entry_get_text(GTK_ENTRY(d.entries[0])),
                                              gtk_entry_get_text(GTK_ENTRY(d.entries[1])), g_language);
    if (!message.empty()) return push(message);
    // Asks for pairs until the announced number is stored. Closing the small dialog leaves the
    // entry incomplete, and OK in the law dialog then refuses it with a message.
    while (d.ogden.started() && !d.ogden.complete()) {
        std::string mue, alpha;
        if (!run_pair_dialog(in_language("Mue und alpha", "Mue and alpha"), "Mue:", "Alpha:",
                             in_language("Mue und alpha hinzufuegen", "Add mue and alpha"), mue, alpha))
            break;
        // The limits of "vyk.dyn" bound a material's law values and pairs like any table.
        if (beyond_limit(1 + 2L * d.ogden.stored(), allocated_limits().MAXMAPAR)) report_memory_overflow(7);
        // A refused pair is reported and the loop asks again. The limit test above counts what is
        // already stored, one modulus and two values per pair: after two pairs that is 1 + 2 * 2 =
        // 5.
        const std::string refused = d.ogden.store_pair(mue, alpha, g_language);
        if (!refused.empty()) push(refused);
    }
}

// Replaces the lower part of the dialog with the entries of the law now in the combo. Values typed
// for the previous law are lost, as are Ogden pairs already collected.
void on_law_dialog_go_clicked(GtkWidget*, gpointer data) {
    LawDialog& d = *static_cast<LawDialog*>(data);
    d.law = gtk_combo_box_get_active(GTK_COMBO_BOX(d.combo));
    if (d.area) gtk_widget_destroy(d.area);
    // The old entries were destroyed with the area; a pointer left here would be read at the next
    // OK.
    d.entries.clear();
    d.ogden = OgdenEntry{};
    d.area = gtk_vbox_new(FALSE, 0);
    if (const char* picture = law_picture(d.law)) pack(d.area, gtk_image_new_from_file(picture));
    std::vector<const char*> labels;
    switch (d.law) {
    case 1:
        labels = {in_language("E-Modul:", "Young's Moduls:"), in_language("Querkontraktion:", "Poisson ratio:")};
        break;
    case 2:
        labels = {in_language("Kompressionsmodul:", "Compression modulus:"),
                  in_language("Schubmodul:", "Shear modulus:")};
        break;
    case 3: labels = {in_language("Kompressionsmodul:", "Compression modulus:"), "c1", "c2"}; break;
    case 4:
        labels = {in_language("Anzahl an Paaren fuer mue und alpha:", "Number of pairs for mue and alpha:"),
                  in_language("Kompressionsmodul:", "Compression modulus [MPa]:")};
        break;
    default: break;
    }
    if (!labels.empty()) {
        GtkWidget* table = new_table(static_cast<guint>(labels.size()), 2, d.law == 3 || d.law == 4 ? 3 : 2, 3);
        for (guint i = 0; i < labels.size(); ++i) {
            attach_cell(table, new_left_label(labels[i]), 0, i);
            // The order of the labels fixes the order of the texts that OK hands to
            // apply_law_values: for law 3 the modulus, then c1, then c2.
            d.entries.push_back(new_entry("0"));
            attach_cell(table, d.entries.back(), 1, i);
        }
        pack(d.area, table);
    }
    if (d.law == 4) {
        GtkWidget* add = new_icon_label_button("../../ico/plus_16.png", in_language("Hinzufuegen", "Add"));
        gtk_widget_set_tooltip_text(add, in_language("Alpha und mue hinzufuegen", "Add alpha and mue"));
        g_signal_connect(G_OBJECT(add), "clicked", G_CALLBACK(on_ogden_pairs_add_clicked), &d);
        pack(d.area, add);
    }
    pack(d.area_box, d.area);
    gtk_widget_show_all(d.dialog);
}

// Collects the law values in a LawDialog through the nested handlers and commits them when OK
// finds them usable. Until go is pressed no law counts as chosen, and OK then writes the values
// back unchanged.
void run_nonlinear_law_dialog(GtkWidget*, gpointer) {
    if (!editable_material()) return;
    LawDialog d;
    d.dialog = new_editor_dialog(in_language("Nichtlineare Materialparamter", "Nonlinear material paramters"), true);
    push(in_language("Parameter fuer Materialgesetz eingeben", "Parameter for material law"));
    GtkWidget* box = content_box(d.dialog);
    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    gtk_widget_set_size_request(row, 450, -1);
    pack(row, gtk_label_new(in_language("Materialgesetz: ", "Material law: ")), 3, TRUE);
    d.combo = new_text_combo(
        {"--", in_language("St. Venant", "St. Venant material"), in_language("Neo-Hooke", "Neo-Hooke material"),
         in_language("Mooney-Rivlin", "Mooney-Rivlin material"), in_language("Ogden", "Ogden material")});
    pack(row, d.combo, 3, TRUE);
    GtkWidget* go = new_icon_label_button("../../ico/finish16x16.png", "go");
    gtk_widget_set_tooltip_text(go, in_language("Materialgesetz uebernehmen", "Apply material law"));
    g_signal_connect(G_OBJECT(go), "clicked", G_CALLBACK(on_law_dialog_go_clicked), &d);
    pack(row, go, 3, TRUE);
    pack(row,
         new_command_button("../../ico/hilfe_16.png", "Hilfe", "Help",
                            "Uebersicht - welche Materialgesetze wie funktionieren",
                            "Overview - how material laws operate", G_CALLBACK(on_compatibility_help_clicked)),
         3, TRUE);
    pack(box, row);
    d.area_box = gtk_vbox_new(FALSE, 0);
    d.area = gtk_vbox_new(FALSE, 0);
    pack(d.area, gtk_image_new_from_file(law_picture(0)));
    pack(d.area_box, d.area);
    pack(box, d.area_box);
    gtk_widget_show_all(d.dialog);

    while (run_modal_dialog(GTK_DIALOG(d.dialog)) == GTK_RESPONSE_OK) {
        // A fresh copy on each OK, so a refused attempt leaves no half-applied values for the next
        // one.
        MaterialFile values = g_chosen_values;
        if (d.law >= 1 && d.law <= 3) {
            std::vector<std::string> texts;
            for (GtkWidget* entry : d.entries) texts.push_back(gtk_entry_get_text(GTK_ENTRY(entry)));
            const std::string message = apply_law_values(values, d.law, texts, g_language);
            if (!message.empty()) {
                push(message);
                continue;
            }
        } else if (d.law == 4 && d.ogden.started() && !apply_ogden_values(values, d.ogden)) {
            push(in_language("Bitte alle Paare fuer mue und alpha angeben",
                             "Please insert every pair of mue and alpha"));
            continue;
        }
        // By now the texts are parsed into values, so the entries are no longer needed. The dialog
        // goes before the commit, which rebuilds the page behind it.
        gtk_widget_destroy(d.dialog);
        d.dialog = nullptr;
        commit_values(values);
        return;
    }
    gtk_widget_destroy(d.dialog);
    user_interface().redraw_main_view();
}

// The message is pushed before the write, so that a failure text from commit_values follows it and
// is the one left standing.
void delete_nonlinear_law_data(GtkWidget*, gpointer) {
    if (!editable_material()) return;
    push(in_language("Nichtlineare Materialdaten geloescht", "Nonlineare materialparamters deleted"));
    MaterialFile values = g_chosen_values;
    // The law the nonlinear frame shows, not a choice in the combo not yet taken.
    delete_law_values(values, g_law_index);
    commit_values(values);
}

// Like LawDialog, a stack object whose address the handler of the pairs button holds while the
// dialog is open.
struct TemperatureDialog {
    GtkWidget* count = nullptr;
    TemperatureEntry entry;
    // True after a start with a count above 0, even when the pairs were not all given. It tells OK
    // whether there is an entry to apply at all.
    bool entered = false;
};

// Takes the count from the entry and asks for that many pairs, one small dialog each. A second
// click starts again from nothing.
void on_temperature_pairs_add_clicked(GtkWidget*, gpointer data) {
    TemperatureDialog& d = *static_cast<TemperatureDialog*>(data);
    d.entry = TemperatureEntry{};
    d.entered = false;
    const std::string message = d.entry.start(gtk_entry_get_text(GTK_ENTRY(d.count)), g_language);
    if (!message.empty()) return push(message);
    // A count of 0 leaves the flag false, so OK passes a null pointer in place of an empty entry.
    d.entered = d.entry.wanted() > 0;
    // When the user closes the small dialog early, the part-filled entry stays marked as entered
    // and goes to apply_thermal_values with the rest. A message from there keeps the main dialog
    // open.
    while (!d.entry.complete()) {
        std::string temperature, strength;
        if (!run_pair_dialog(in_language("Temperaturpaare", "Pairs of temperature parameters"),
                             in_language("Temperatur:", "Temperature:"), "Rp02 (Rm):",
                             in_language("Temperatur und Rp02 (Rm) hinzufuegen", "Add temperature and Rp02 (Rm)"),
                             temperature, strength))
            break;
        // Counts the pairs stored so far, before the new one is added.
        if (beyond_limit(static_cast<long>(d.entry.pairs().size()), allocated_limits().MAXXEPTHE))
            report_memory_overflow(5);
        const std::string refused = d.entry.store_pair(temperature, strength, g_language);
        if (!refused.empty()) push(refused);
    }
}

// Conductivity and expansion start with the chosen material's texts, but the number of pairs
// starts at "0": whoever changes just the two coefficients does not have to enter the temperature
// table again.
void run_temperature_dialog(GtkWidget*, gpointer) {
    if (!editable_material()) return;
    push(in_language("Temperaturparameter-Angaben", "Temperatureparameter input"));
    GtkWidget* dialog = new_editor_dialog(in_language("Thermische Eigenschaften:", "Thermal parameters"), true);
    GtkWidget* box = content_box(dialog);
    GtkWidget* table = new_table(3, 2, 3, 3);
    GtkWidget* conductivity = new_entry(g_chosen_values.conductivity);
    GtkWidget* expansion = new_entry(g_chosen_values.expansion);
    TemperatureDialog d;
    d.count = new_entry("0");
    const char* labels[3] = {in_language("Waermeleitfaehigkeit:", "Thermal conductivity:"),
                             in_language("Waermeausdehnungskoeffizient:", "Thermal expansion coefficient:"),
                             in_language("Anzahl von Temperaturpaaren:", "Number of pairs for temperature:")};
    GtkWidget* entries[3] = {conductivity, expansion, d.count};
    for (guint i = 0; i < 3; ++i) {
        attach_cell(table, new_left_label(labels[i]), 0, i);
        attach_cell(table, entries[i], 1, i);
    }
    pack(box, table);
    GtkWidget* add = new_icon_label_button("../../ico/plus_16.png", in_language("hinzufuegen", "add"));
    gtk_widget_set_tooltip_text(add, in_language("Temperaturpaaren hinzufuegen", "Add pairs of temperatur"));
    g_signal_connect(G_OBJECT(add), "clicked", G_CALLBACK(on_temperature_pairs_add_clicked), &d);
    pack(box, add);
    gtk_widget_show_all(dialog);

    while (run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        MaterialFile values = g_chosen_values;
        const std::string message =
            apply_thermal_values(values, gtk_entry_get_text(GTK_ENTRY(conductivity)),
                                 gtk_entry_get_text(GTK_ENTRY(expansion)), d.entered ? &d.entry : nullptr, g_language);
        if (!message.empty()) {
            push(message);
            continue;
        }
        // The texts were already copied into values; conductivity, expansion and d.count point to
        // nothing from here on.
        gtk_widget_destroy(dialog);
        commit_values(values);
        return;
    }
    gtk_widget_destroy(dialog);
    user_interface().redraw_main_view();
}

// Changes the temperature pairs of the copy and leaves conductivity and expansion to be written
// back as they were. A write failure is reported after the message pushed here.
void delete_temperature_data(GtkWidget*, gpointer) {
    if (!editable_material()) return;
    push(in_language("Temperaturdaten geloescht", "Temperature data deleted"));
    MaterialFile values = g_chosen_values;
    delete_temperature_pairs(values);
    commit_values(values);
}

// --- "Apply material" page --------------------------------------------------------

void on_assignment_db_row_selected(GtkTreeSelection*, gpointer);
void on_assignment_row_selected(GtkTreeSelection*, gpointer);
void on_assignment_header_clicked(GtkTreeViewColumn*, gpointer column);
void on_assignment_add_clicked(GtkWidget*, gpointer);
void on_assignment_remove_clicked(GtkWidget*, gpointer);
void on_assignment_save_clicked(GtkWidget*, gpointer);
void on_assignment_close_clicked(GtkWidget*, gpointer);

// Expects g_assign.database_list to be null already: with an unreadable index it returns the
// column without a list and leaves that pointer alone. The new list has no selected row, so the
// earlier choice is withdrawn first.
GtkWidget* build_assignment_db_list() {
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    // As wide as the list of assignments below it; its own scroll bar shows the rest.
    gtk_widget_set_size_request(column, -1, 250);
    g_assign_material_chosen = false;
    bool readable = false;
    const std::vector<MaterialEntry> entries = database_entries(readable);
    if (!readable) {
        push(database_change_text(DatabaseChange::index_unreadable, g_language));
        return column;
    }
    g_assign.database_list =
        new_database_view(entries, G_CALLBACK(on_assignment_db_row_selected), G_CALLBACK(on_assignment_header_clicked));
    pack(column, scrolled(g_assign.database_list, GTK_POLICY_AUTOMATIC), 3, TRUE);
    return column;
}

GtkWidget* labelled_table(const char* german, const char* english, GtkWidget* widget) {
    GtkWidget* table = new_table(2, 2, 2, 2);
    attach_cell(table, new_left_label(in_language(german, english)), 0, 0);
    attach_cell(table, widget, 1, 0);
    return table;
}

// Counts bytes and never shortens: "Save" with width 41 gets 37 blanks, while a longer text comes
// back as it is.
std::string padded(const char* text, std::size_t width) {
    std::string result = text;
    if (result.size() < width) result.append(width - result.size(), ' ');
    return result;
}

// Creates every control with its default, so after an added or removed assignment the user's
// range, integration order and law are reset. The handlers find the controls through g_assign,
// whose pointers change with each rebuild.
GtkWidget* build_assignment_controls() {
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    g_assign.integration_order = new_entry(default_integration_order());
    pack(column, labelled_table("Integrationsordnung: ", "Order of integration: ", g_assign.integration_order));
    pack(column, gtk_hseparator_new());
    GtkWidget* part = new_entry("1");
    gtk_widget_set_size_request(part, 100, -1);
    GtkWidget* part_table = labelled_table("Koerper/Teil: ", "Part: ", part);
    gtk_widget_set_sensitive(part_table, FALSE);
    pack(column, part_table);
    GtkWidget* all_parts = gtk_check_button_new_with_label(in_language("Alle Koerper/Teile", "All parts"));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(all_parts), TRUE);
    gtk_widget_set_sensitive(all_parts, FALSE);
    pack(column, all_parts);
    pack(column, gtk_hseparator_new());
    pack(column, new_left_label(in_language("Elementweise: ", "Elements: ")));
    GtkWidget* range = new_table(2, 2, 2, 2);
    g_assign.from = new_entry("--");
    g_assign.through = new_entry("--");
    attach_cell(range, new_left_label(in_language("Von: ", "From: ")), 0, 0);
    attach_cell(range, g_assign.from, 1, 0);
    attach_cell(range, new_left_label(in_language("Bis: ", "Through: ")), 0, 1);
    attach_cell(range, g_assign.through, 1, 1);
    pack(column, range);
    g_assign.all_elements = gtk_check_button_new_with_label(in_language("Alle Elemente", "All elements"));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(g_assign.all_elements), TRUE);
    pack(column, g_assign.all_elements);
    pack(column, gtk_hseparator_new());
    g_assign.law_combo = new_text_combo(law_texts());
    pack(column, labelled_table("Materialgesetz: ", "Constitutive law: ", g_assign.law_combo));
    pack(column, gtk_hseparator_new());
    g_assign.add =
        new_command_button("../../ico/pfeil_gruen.png", "Hinzufuegen", "Add", "Materialzuweisung hinzufuegen",
                           "Add material", G_CALLBACK(on_assignment_add_clicked));
    g_assign.remove =
        new_command_button("../../ico/pfeil_rot.png", "Entfernen", "Remove", "Materialzuweisung entfernen",
                           "Remove material", G_CALLBACK(on_assignment_remove_clicked));
    pack(column, g_assign.add);
    pack(column, g_assign.remove);
    pack(column, gtk_hseparator_new());
    // The blanks keep the two wide buttons' faces in line with the column.
    const std::string save = padded(in_language("Speichern", "Save"), g_language == language_german ? 42 : 41);
    // The label is passed for both languages because it was translated before the padding, whose
    // width depends on the language.
    g_assign.save =
        new_command_button("../../ico/speichern_12.png", save.c_str(), save.c_str(), "Materialzuweisung speichern",
                           "Save material", G_CALLBACK(on_assignment_save_clicked));
    pack(column, g_assign.save);
    pack(column, gtk_hseparator_new());
    const std::string close = padded(in_language("Schliessen", "Close"), 45);
    g_assign.close =
        new_command_button("../../ico/schliessen_12.png", close.c_str(), close.c_str(), "Materialzuweisung schliessen",
                           "Close material", G_CALLBACK(on_assignment_close_clicked));
    pack(column, g_assign.close);
    pack(column, gtk_hseparator_new());
    return column;
}

// Shows the session's assignments in their own order. Column 6 is not displayed and holds the
// row's index in that vector, so the list must be rebuilt whenever the vector changes.
GtkWidget* build_assignment_list() {
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    g_assign_row_chosen = false;
    GtkListStore* store = gtk_list_store_new(7, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING,
                                             G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT);
    const std::vector<ProjectMaterialRow>& rows = material_session().assignments;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MaterialAssignmentLine& l = rows[i].line;
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        // The cast matters: the values travel through a variable argument list, where the
        // G_TYPE_INT column takes a gint and a size_t would be misread. The final -1 ends the list
        // of columns.
        gtk_list_store_set(store, &iter, 0, rows[i].name.c_str(), 1, l.part.c_str(), 2, l.first_element.c_str(), 3,
                           l.last_element.c_str(), 4, l.integration_order.c_str(), 5, l.law.c_str(), 6,
                           static_cast<gint>(i), -1);
    }
    g_assign.assignment_list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    const char* titles[6][2] = {
        {"Materialname", "Name of material"}, {"Bauteil", "Part"},  {"Von Element", "From element"},
        {"Bis Element", "Through element"},   {"Intord", "Intord"}, {"Materialgesetz", "Constitutive law"}};
    for (int c = 0; c < 6; ++c)
        gtk_tree_view_append_column(
            GTK_TREE_VIEW(g_assign.assignment_list),
            gtk_tree_view_column_new_with_attributes(in_language(titles[c][0], titles[c][1]),
                                                     gtk_cell_renderer_text_new(), "text", c, nullptr));
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(g_assign.assignment_list));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", G_CALLBACK(on_assignment_row_selected), nullptr);
    pack(column, scrolled(g_assign.assignment_list, GTK_POLICY_NEVER), 3, TRUE);
    return column;
}

// Builds the whole content of the page into g_assign_box, which must be empty. The information
// panel is missing at first and comes with the first choice in a list.
void build_assignment_columns() {
    // The panel was a child of the scrolled window just destroyed, so the pointer is dropped
    // without destroying it again. Blank blocks mean nothing chosen, which keeps the stale number
    // and row of the last choice from being looked up.
    g_assign.info = nullptr;
    g_assign_db_info = MaterialInfoBlock{};
    g_assign_row_info = MaterialInfoBlock{};
    g_assign.database_list = g_assign.assignment_list = nullptr;
    // The database list stands above the list of assignments, the controls beside
    // both: the three side by side are wider than the window's shipped size.
    GtkWidget* lists = gtk_vbox_new(FALSE, 0);
    pack(lists, build_assignment_db_list(), 3, TRUE);
    pack(lists, gtk_hseparator_new());
    pack(lists, build_assignment_list(), 3, TRUE);
    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    pack(row, lists, 3, TRUE);
    pack(row, gtk_vseparator_new());
    g_assign_middle = gtk_vbox_new(FALSE, 0);
    pack(g_assign_middle, build_assignment_controls());
    pack(row, g_assign_middle);
    GtkWidget* window = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(window), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(window), row);
    g_assign_scroller = window;
    pack(g_assign_box, window, 3, TRUE);
    gtk_widget_show_all(g_assign_box);
}

// Does nothing without an open page, so callers need no test of their own. The outer box is kept,
// because destroying it would close the page and run forget_assignment_page.
void rebuild_assignment_page() {
    if (!g_assign_box) return;
    if (g_assign_scroller) gtk_widget_destroy(g_assign_scroller);
    g_assign_scroller = nullptr;
    build_assignment_columns();
    user_interface().show_main_window();
}

gboolean rebuild_assignment_page_later(gpointer) {
    rebuild_assignment_page();
    return FALSE;
}

// Puts the rebuild off until the header's signal has ended, since the rebuild destroys the list
// the header belongs to.
void on_assignment_header_clicked(GtkTreeViewColumn*, gpointer column) {
    toggle_material_sort(GPOINTER_TO_INT(column));
    g_idle_add(rebuild_assignment_page_later, nullptr);
}

// Both blocks at every choice in either list: the block of the list not touched
// keeps its state, and a found database material is read again.
void show_assignment_material_info() {
    // The panel is built anew at every choice and not updated, as its labels are kept in no
    // variable.
    if (g_assign.info) gtk_widget_destroy(g_assign.info);
    bool readable = false;
    const std::vector<MaterialEntry> entries = database_entries(readable);
    // Both updates must come before shown(), which only turns their state into texts. The index is
    // read once for the two, so both blocks judge by the same records.
    update_database_info(g_assign_db_info, g_assign_material_number, entries, data_folder());
    update_assignment_info(g_assign_row_info, g_assign_row, entries, data_folder(), g_project_dir);
    const std::array<std::string, 3> chosen = g_assign_db_info.shown();
    const std::array<std::string, 3> assigned = g_assign_row_info.shown();
    g_assign.info = gtk_vbox_new(FALSE, 0);
    auto values_table = [](const std::array<std::string, 3>& v) {
        GtkWidget* table = new_table(3, 2, 3, 3);
        gtk_table_set_col_spacings(GTK_TABLE(table), 2);
        const char* names[3] = {in_language("E-Modul:", "Young's Modulus:"),
                                in_language("Querkontraktion:", "Poisson's Ratio:"),
                                in_language("Dichte:", "Density:")};
        for (guint i = 0; i < 3; ++i) {
            attach_cell(table, new_left_label(names[i]), 0, i);
            attach_cell(table, new_left_label(v[i].c_str()), 1, i);
        }
        return table;
    };
    GtkWidget* head = new_table(1, 2, 2, 2);
    attach_cell(head, gtk_image_new_from_file("../../ico/matinfo_l.png"), 0, 0);
    attach_cell(head, new_left_label(in_language("Werkstoffkennwerte:", "Material characteristics:")), 1, 0);
    pack(g_assign.info, head);
    pack(g_assign.info, values_table(chosen));
    pack(g_assign.info, gtk_hseparator_new());
    GtkWidget* second = new_table(1, 2, 2, 2);
    attach_cell(second,
                new_left_label(in_language("Zugewiesene Werkstoffkennwerte:", "Added material characteristics:")), 0,
                0);
    attach_cell(second, gtk_image_new_from_file("../../ico/matinfo_r.png"), 1, 0);
    pack(g_assign.info, second);
    pack(g_assign.info, values_table(assigned));
    // Passes the address of the field itself, as for the parameter frames.
    track_widget(g_assign.info, &g_assign.info);
    pack(g_assign_middle, g_assign.info);
    gtk_widget_show_all(g_assign.info);
}

// The choice is stored in full before the panel is drawn, because show_assignment_material_info
// reads the number from the global and not from the list.
void on_assignment_db_row_selected(GtkTreeSelection*, gpointer) {
    long number = 0;
    std::string name;
    if (!selected_database_row(g_assign.database_list, number, name)) return;
    // The page keeps its own choice: name and file of the row come from the same record.
    g_assign_material_chosen = true;
    g_assign_material_name = name;
    g_assign_material_number = number;
    push(chosen_on_assignment_page(name));
    // Resets this block alone. The other keeps its state, so the values of the chosen assignment
    // stay on show.
    g_assign_db_info.state = info_to_look_up;
    show_assignment_material_info();
    user_interface().show_main_window();
}

// When the selection is merely cleared, or the index no longer fits the vector, the previous
// choice and the panel stay as they are.
void on_assignment_row_selected(GtkTreeSelection* selection, gpointer) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
    // Stays -1 if the cell gives nothing, which the range test below turns away.
    gint index = -1;
    gtk_tree_model_get(model, &iter, 6, &index, -1);
    const std::vector<ProjectMaterialRow>& rows = material_session().assignments;
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return;
    g_assign_row = rows[static_cast<std::size_t>(index)];
    g_assign_row_chosen = true;
    push(in_language("Zugefuegtes Material: ", "Added material: ") + g_assign_row.name +
         in_language(" selektiert", " selected"));
    // Sends the block back to the search for a file; without this it would go on showing the row
    // chosen before.
    g_assign_row_info.state = info_to_look_up;
    show_assignment_material_info();
    user_interface().show_main_window();
}

// Gathers the page's state into one request and leaves all judging to add_material_assignment.
// Both the range and the all-elements flag are passed, whichever the user meant.
void on_assignment_add_clicked(GtkWidget*, gpointer) {
    AssignmentRequest r;
    r.material_chosen = g_assign_material_chosen;
    r.material_name = g_assign_material_name;
    r.material_number = g_assign_material_number;
    r.law_entry = gtk_combo_box_get_active(GTK_COMBO_BOX(g_assign.law_combo));
    r.all_elements = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(g_assign.all_elements));
    r.from = gtk_entry_get_text(GTK_ENTRY(g_assign.from));
    r.through = gtk_entry_get_text(GTK_ENTRY(g_assign.through));
    r.integration_order = gtk_entry_get_text(GTK_ENTRY(g_assign.integration_order));
    const AssignmentChange change = add_material_assignment(r);
    // A refusal returns before the rebuild, so the user's entries stay on the page to be
    // corrected.
    if (!change.done) return push(change.message);
    // The text is used as a format, so both languages need exactly one %s.
    std::printf(in_language("Gerade zugewiesenes Material: %s.\n", "Just applied material: %s.\n"),
                material_session().assignments.back().line.material_file.c_str());
    std::fflush(stdout);
    rebuild_assignment_page();
    // Pushed after the rebuild, which may itself push a text when the index is unreadable; the
    // result of the click is thus the last one said.
    push(change.message);
}

// Removes the row from the session; the project file changes when the user saves. An empty list
// returns without a word, a missing choice with a message.
void on_assignment_remove_clicked(GtkWidget*, gpointer) {
    if (material_session().assignments.empty()) return;
    if (!g_assign_row_chosen) return push(in_language("Kein Material selektiert", "No material selected"));
    remove_assignment_row(material_session().assignments, g_assign_row);
    // The indexes in the old list no longer match the shortened vector. The rebuild renews them
    // and also withdraws the choice of the removed row.
    rebuild_assignment_page();
    push(in_language("Material geloescht.", "Material deleted."));
}

void on_assignment_save_clicked(GtkWidget*, gpointer) { push(save_project_materials()); }

// The blank text clears the page's last line from the status bar before the page goes.
void on_assignment_close_clicked(GtkWidget*, gpointer) {
    push(" ");
    if (g_assign.page) gtk_widget_destroy(g_assign.page);
    user_interface().show_main_window();
}

void forget_assignment_page(GtkWidget*, gpointer) {
    g_assign = MaterialAssignmentPageWidgets{};
    g_assign_box = g_assign_scroller = g_assign_middle = nullptr;
    g_assign_material_chosen = g_assign_row_chosen = false;
}

// Uses the notebook of the last page opened, so g_notebook must be set before. A page that is no
// child of it gives -1 and nothing is switched.
void switch_to(GtkWidget* page) {
    const gint at = gtk_notebook_page_num(GTK_NOTEBOOK(g_notebook), page);
    if (at >= 0) gtk_notebook_set_current_page(GTK_NOTEBOOK(g_notebook), at);
}

}  // namespace

// Opens the page or, if it is open already, brings it to the front. The two columns and the law
// combo are created before the list and the frames, because these are packed into the columns and
// read the choice made through the combo.
void show_material_database_page(GtkWidget* notebook) {
    if (g_db.page) return switch_to(g_db.page);
    g_notebook = notebook;
    push(in_language("Materialparameter waehlen; Materialdatenbank verwalten",
                     "Choose material parameter; manage material database"));
    GtkWidget* buttons = gtk_hbox_new(FALSE, 0);
    gtk_widget_set_size_request(buttons, 500, -1);
    g_db.add = new_command_button("../../ico/plus_12.png", "Hinzufuegen", "Add", "Material hinzufuegen", "Add material",
                                  G_CALLBACK(on_material_add_clicked));
    g_db.edit = new_command_button("../../ico/editieren.png", "Editieren", "Edit", "Material editieren",
                                   "Edit material", G_CALLBACK(on_material_edit_clicked));
    g_db.remove = new_command_button("../../ico/minus_12.png", "Loeschen", "Delete", "Material loeschen",
                                     "Delete material", G_CALLBACK(on_material_delete_clicked));
    for (GtkWidget* b : {g_db.add, g_db.edit, g_db.remove}) pack(buttons, b, 3, TRUE);
    g_db_left = gtk_vbox_new(FALSE, 0);
    gtk_widget_set_size_request(g_db_left, 500, 500);
    pack(g_db_left, buttons);
    pack(g_db_left, gtk_hseparator_new(), 5);

    GtkWidget* law_row = gtk_hbox_new(FALSE, 0);
    gtk_widget_set_size_request(law_row, 500, -1);
    pack(law_row, gtk_label_new(in_language("Materialgesetz: ", "Material law: ")), 3, TRUE);
    g_db.law_combo = new_text_combo(law_texts());
    pack(law_row, g_db.law_combo, 3, TRUE);
    g_db.law_go = new_command_button("../../ico/finish16x16.png", "go", "go", "Materialgesetz uebernehmen",
                                     "Apply material law", G_CALLBACK(apply_material_law));
    g_db.law_help = new_command_button(
        "../../ico/hilfe_16.png", "Hilfe", "Help", "Uebersicht - welche Materialgesetze wie funktionieren",
        "Overview - how material laws operate", G_CALLBACK(on_compatibility_help_clicked));
    // The two buttons are not packed into the law row, so no container takes their floating
    // references. The page takes them here and gives them back in forget_database_page.
    g_object_ref_sink(g_db.law_go);
    g_object_ref_sink(g_db.law_help);
    g_db_right = gtk_vbox_new(FALSE, 0);
    gtk_widget_set_size_request(g_db_right, 500, -1);
    pack(g_db_right, law_row);
    pack(g_db_right, gtk_hseparator_new(), 5);

    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    pack(row, g_db_left);
    pack(row, gtk_vseparator_new(), 5);
    pack(row, g_db_right, 5);
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    pack(column, row);
    g_db.page = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(g_db.page), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(g_db.page, -1, 570);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(g_db.page), column);
    // Connected before the page is filled and added, so the pointers are cleared however early it
    // is destroyed.
    g_signal_connect(G_OBJECT(g_db.page), "destroy", G_CALLBACK(forget_database_page), nullptr);

    build_material_db_list();
    // Shows the values still held from an earlier opening of the page, or empty ones if no
    // material was chosen yet.
    build_parameter_frames(true);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), g_db.page, gtk_label_new("Material"));
    // GtkNotebook does not switch to a page whose child is hidden, so the page is shown before
    // switch_to.
    gtk_widget_show_all(g_db.page);
    user_interface().show_main_window();
    switch_to(g_db.page);
    user_interface().redraw_main_view();
}

// Opens the assignment page or brings the open one to the front. Unlike the database page, its
// outer widget is a plain box that stays for the life of the tab, while the scrolled window inside
// it is replaced.
void show_material_assignment_page(GtkWidget* notebook) {
    if (g_assign.page) return switch_to(g_assign.page);
    g_notebook = notebook;
    // Must come before the columns, which list the session's assignments. Rebuilds do not read the
    // project again, so assignments not yet saved survive them.
    read_project_materials();
    g_assign_box = gtk_vbox_new(FALSE, 0);
    g_assign.page = g_assign_box;
    g_signal_connect(G_OBJECT(g_assign_box), "destroy", G_CALLBACK(forget_assignment_page), nullptr);
    build_assignment_columns();
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), g_assign_box,
                             gtk_label_new(in_language("Material zuweisen", "Apply material")));
    gtk_widget_show_all(g_assign_box);
    user_interface().show_main_window();
    switch_to(g_assign_box);
}

// The destroy handlers reset the pointers, so a second call, or one without open pages, does
// nothing.
void close_material_pages() {
    if (g_db.page) gtk_widget_destroy(g_db.page);
    if (g_assign.page) gtk_widget_destroy(g_assign.page);
}

// References to the live structures: the pointers inside change with each rebuild and are null
// while the page is closed, so callers should fetch them afresh instead of keeping them.
const MaterialDatabasePageWidgets& material_database_page_widgets() { return g_db; }
const MaterialAssignmentPageWidgets& material_assignment_page_widgets() { return g_assign; }
