/*
 * Builds the panel that lists the selected nodes with their coordinates and displacements, and
 * answers its buttons. The table is a snapshot taken at the build: Show and Clear pass the typed
 * number on, empty the panel and fill it again through fill_node_results_panel. Each build also
 * notes whether displacements were loaded, and the CSV export relies on that note later. The panel
 * itself outlives the rebuilds, which is why the buttons can carry its pointer as their data, and
 * Close destroys it.
 */
#include "vykorvane/post/gui/node_results_panel.h"

#include "platform/atomic_file.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/node_results.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/node_information.h"
#include "vykorvane/view/gui/selection_popup.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/panel_parts.h"

#include <cerrno>
#include <string>

namespace {

// The entry of the panel shown at the moment (every build makes a new one).
GtkWidget* g_node_results_entry = nullptr;

constexpr int node_column_width = 130;  // pixels of the node entry's heading

// Whether the last build found the chosen case's displacements; without them the
// table and the export leave the displacements out rather than show zeros.
bool node_displacements_loaded = false;

void push_status(const std::string& text) { user_interface().push_status_text(text.c_str()); }

// Returns a tree view of the rows. All eight columns are strings, so the numbers appear just as
// c_format_general writes them and a missing displacement can be shown as a dash pair. The
// coordinates do not depend on the results and are shown either way.
GtkWidget* node_table(const std::vector<NodeResultRow>& rows, bool displacements) {
    GtkTreeStore* store = gtk_tree_store_new(8, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING,
                                             G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
    for (const NodeResultRow& row : rows) {
        GtkTreeIter iter;
        // Without a parent each row goes to the top level, so the tree is a flat list.
        gtk_tree_store_append(store, &iter, nullptr);
        const auto shown = [displacements](double value) {
            return displacements ? c_format_general(value) : std::string("--");
        };
        const std::string texts[8] = {std::to_string(row.node),
                                      c_format_general(row.x),
                                      c_format_general(row.y),
                                      c_format_general(row.z),
                                      shown(row.ux),
                                      shown(row.uy),
                                      shown(row.uz),
                                      shown(row.magnitude)};
        // The store copies each string, so the texts may go at the end of the pass; -1 ends the
        // list of columns and values.
        for (int column = 0; column < 8; ++column) gtk_tree_store_set(store, &iter, column, texts[column].c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference. Giving up this one lets the store go together with the
    // view, so rebuilds do not pile up old stores.
    g_object_unref(store);
    const char* titles[8][2] = {{"Knotennummer", "Node number"},
                                {"x", "x"},
                                {"y", "y"},
                                {"z", "z"},
                                {"Versch. x", "Displ. x"},
                                {"Versch. y", "Displ. y"},
                                {"Versch. z", "Displ. z"},
                                {"Versch. | |", "Displ. | |"}};
    for (int column = 0; column < 8; ++column)
        gtk_tree_view_append_column(
            GTK_TREE_VIEW(view),
            gtk_tree_view_column_new_with_attributes(in_language(titles[column][0], titles[column][1]),
                                                     gtk_cell_renderer_text_new(), "text", column, nullptr));
    return view;
}

// A frame of three rows in one column, used for the buttons and for the column with the node
// entry.
GtkWidget* one_column_table(guint row_spacing, guint column_spacing) {
    GtkWidget* table = gtk_table_new(3, 1, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), row_spacing);
    gtk_table_set_col_spacings(GTK_TABLE(table), column_spacing);
    gtk_container_set_border_width(GTK_CONTAINER(table), 0);
    return table;
}

// gtk_container_foreach hands over a data pointer as well, which gtk_widget_destroy does not take.
void destroy_child(GtkWidget* child, gpointer) { gtk_widget_destroy(child); }

// Show and Clear: the typed node joins the selection, then the panel is built anew.
void take_entry_and_rebuild(GtkWidget* panel, NodeResultsBuild build) {
    // Copied into a string at once, because the text belongs to the entry, which is destroyed a
    // few lines below. When no entry exists an empty text is passed on.
    const std::string text = g_node_results_entry ? gtk_entry_get_text(GTK_ENTRY(g_node_results_entry)) : "";
    const NodeEntry entry = post_select_entry_node(text);
    // Without a panel the typed node has still been passed on; only the rebuild and its messages
    // are skipped.
    if (!panel) return;
    // The clicked button is among the children destroyed here. GObject keeps a reference to it
    // while its signal runs, so the handler can still return through it.
    gtk_container_foreach(GTK_CONTAINER(panel), destroy_child, nullptr);
    push_status(in_language("Knoten Ergebnisse angezeigen", "Show node results"));
    fill_node_results_panel(panel, build);
    // A refused number is said after the panel's own message, so it stays visible.
    if (!entry.message.empty()) push_status(entry.message);
}

}  // namespace

void fill_node_results_panel(GtkWidget* panel, NodeResultsBuild build) {
    // Has to run before the table is made: the table below and a later export both go by this
    // answer. The argument tells a first opening from a rebuild.
    node_displacements_loaded = post_open_node_results(build == NodeResultsBuild::opening);
    if (build == NodeResultsBuild::opening) {
        // The element selection's switch belongs to the selection popup.
        g_element_selection_active = flag_off;
        push_status(in_language("Knoten Ergebnisse anzeigen -> durch picken", "Show nodes results -> through picking"));
    }
    GtkWidget* show = panel_button("../../ico/plus_12.png", in_language("Anzeigen", "Show"),
                                   in_language("Knotennummer und Koordinaten anzeigen",
                                               build == NodeResultsBuild::opening ? "Show nodenummer and koordinate"
                                                                                  : "Show nodenummer and coordinate"),
                                   G_CALLBACK(on_node_results_show), panel);
    GtkWidget* close =
        panel_button("../../ico/schliessen_12.png", in_language("Schliessen", "Close"),
                     in_language("Erstellung beenden", "Close creation"), G_CALLBACK(on_node_results_close), panel);
    GtkWidget* clear =
        panel_button("../../ico/loeschen_12.png", in_language("Bereinigen", "Clear"),
                     in_language("Tabelle bereiningen", "Clear table"), G_CALLBACK(on_node_results_clear), panel);
    GtkWidget* export_csv = panel_button("../../ico/csv_12.png", "Export->csv",
                                         in_language("Liste als csv exportieren", "Export list as csv format"),
                                         G_CALLBACK(on_node_results_export_csv), panel);
    // The column of the node entry stays narrow, so that the panel fits beside the
    // postprocessor panel: its heading takes two lines, the entry a node number.
    GtkWidget* label =
        new_wrapped_label(in_language("Manuelle Knotenauswahl:", "Manual node selection:"), node_column_width);
    g_node_results_entry = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(g_node_results_entry), 8);
    gtk_entry_set_text(GTK_ENTRY(g_node_results_entry), "0");
    // Sets the variable to null when the entry is destroyed, so a handler called after that finds
    // no dangling pointer. The previous entry must be gone before a new one is assigned, or its
    // later end would clear the new address; take_entry_and_rebuild keeps to this by emptying the
    // panel first.
    g_object_add_weak_pointer(G_OBJECT(g_node_results_entry), reinterpret_cast<gpointer*>(&g_node_results_entry));

    GtkWidget* table = node_table(selected_node_rows(), node_displacements_loaded);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // Without a horizontal bar the window takes the full width of the table; a vertical bar
    // appears only when the rows do not fit.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    // A tree view can scroll by itself, so it is normally added directly and its headings stay in
    // place. After Clear it sits in a viewport, which moves the table as a whole, headings
    // included, and that build connects no scroll handler.
    if (build == NodeResultsBuild::clear) {
        gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scrolled), table);
    } else {
        gtk_container_add(GTK_CONTAINER(scrolled), table);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
        g_signal_connect(G_OBJECT(scrolled), "scroll-event", G_CALLBACK(on_node_results_scroll), nullptr);
    }

    // From top to bottom: Show, Clear, Close. This order is set by the row numbers, not by the
    // order in which the buttons were created.
    GtkWidget* buttons = one_column_table(0, 0);
    gtk_table_attach_defaults(GTK_TABLE(buttons), show, 0, 1, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(buttons), clear, 0, 1, 1, 2);
    gtk_table_attach_defaults(GTK_TABLE(buttons), close, 0, 1, 2, 3);
    GtkWidget* entry_column = one_column_table(3, 1);
    gtk_table_attach_defaults(GTK_TABLE(entry_column), label, 0, 1, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(entry_column), g_node_results_entry, 0, 1, 1, 2);
    gtk_table_attach_defaults(GTK_TABLE(entry_column), export_csv, 0, 1, 2, 3);

    // From left to right: the buttons, the table and the entry column, parted by vertical lines.
    // The horizontal line goes into the panel first and so lies above the row.
    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    pack(row, gtk_vseparator_new(), 3);
    pack(row, buttons, 0);
    pack(row, gtk_vseparator_new(), 3);
    pack(row, scrolled, 3);
    pack(row, gtk_vseparator_new(), 3);
    pack(row, entry_column, 0);
    pack(panel, gtk_hseparator_new(), 3);
    pack(panel, row, 0);

    user_interface().show_main_window();
    // Precedes the redraw, so the picture is drawn with node picking already shown.
    post_show_node_picking();
    redraw_main_view();
    if (build == NodeResultsBuild::clear) redraw_second_view();
    // Pushed after the opening message so that it is the one left standing. On a rebuild a refused
    // number is pushed later still, by take_entry_and_rebuild.
    if (!node_displacements_loaded)
        push_status(in_language("Verschiebungen nicht geladen: keine Ergebnisse des Lastfalls",
                                "Displacements not loaded: no results of the load case"));
}

void on_node_results_show(GtkWidget* /*widget*/, gpointer data) {
    // The data is the panel given when the button was made, and the rebuild fills the same one.
    take_entry_and_rebuild(static_cast<GtkWidget*>(data), NodeResultsBuild::show);
}

void on_node_results_clear(GtkWidget* /*widget*/, gpointer data) {
    // The selection is emptied before the entry is read, so a node number still typed there joins
    // an empty selection and is listed alone. In the other order it would be cleared again at
    // once.
    clear_node_results_selection();
    push_status(in_language("Selektierte Knoten abgewaehlt", "Selected nodes set free"));
    take_entry_and_rebuild(static_cast<GtkWidget*>(data), NodeResultsBuild::clear);
}

void on_node_results_export_csv(GtkWidget* /*widget*/, gpointer /*data*/) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new("Filename", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, GTK_STOCK_OK,
                                                    GTK_RESPONSE_OK, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_project_dir.c_str());
    // GTK itself asks before an existing file is chosen, so no check for one is needed below.
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "*.csv");
    gtk_file_filter_add_pattern(filter, "*.csv");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    gtk_window_set_icon_from_file(GTK_WINDOW(dialog), "../../ico/stl.png", nullptr);
    // Cancel or a closed window skips the whole block, and the chooser is destroyed either way.
    if (run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        // The name is newly allocated and is freed once copied. Null, when no file name is given,
        // becomes an empty path, which the test below turns into the failure message.
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        const std::string path = name ? name : "";
        g_free(name);
        // The file is written whole or not at all; a failure is said with the system's
        // reason (a full disk), the old file and the panel stay.
        errno = 0;
        // The rows are asked for anew, so they follow the selection at this moment, while the
        // displacement flag is that of the last build. An empty path ends the test before anything
        // is written; errno then stays 0 and the message carries no reason.
        if (path.empty() || !write_node_results_csv(path, selected_node_rows(), node_displacements_loaded)) {
            const std::string reason = errno != 0 ? " (" + error_reason(errno) + ")" : std::string();
            push_status(is_german() ? "Datei " + path + " kann nicht geschrieben werden" + reason
                                    : "Cannot write the file " + path + reason);
        }
        // Follows both a written and a failed file.
        redraw_main_view();
    }
    gtk_widget_destroy(dialog);
}

// The close button lies inside the panel destroyed here. The running signal holds a reference to
// it, so `widget` is still an object when it is passed on at the end.
void on_node_results_close(GtkWidget* widget, gpointer data) {
    // The shell's place learns of the destroyed panel and counts itself free.
    if (data) gtk_widget_destroy(static_cast<GtkWidget*>(data));
    // The rest is the node information's close: the selection cleared, "Pick nodes"
    // unchecked, the hidden-line display, an empty status line and a redraw.
    on_node_info_close(widget, nullptr);
}

// Returning FALSE leaves the event to the scrolled window, which then moves the list; TRUE would
// stop it there.
gboolean on_node_results_scroll(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer /*data*/) {
    redraw_main_view();
    return FALSE;
}
