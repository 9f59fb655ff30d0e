/*
 * Builds a two-column list of load cases in a panel and passes the row the user selects on to
 * choose_loadcase, then redraws the view. The rows come from read_loadcase_list, and a failed read
 * ends the build with its result code. One box pointer and one result flag serve whichever list
 * was built last, so code that builds a second list beside the first must save and restore the
 * pointer.
 */
#include "vykorvane/conditions/gui/loadcase_list.h"

#include "formats/simulation_case.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/gui/loadcase_dialogs.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/gui/gl_area.h"

#include <string>

// Owned by the panel it is packed into. The weak pointer set in the build clears it when the box
// dies with its panel.
GtkWidget* g_loadcase_list_box = nullptr;

namespace {

int g_result_list = flag_off;  // 1 while the list shown is a result list (kind 2)

}  // namespace

// A lost selection changes nothing: the case chosen before stays chosen. The strings read from the
// model are copies and are freed once taken over.
void on_loadcase_row_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!selection || !gtk_tree_selection_get_selected(selection, &model, &iter)) return;
    gchar* label = nullptr;
    gchar* name = nullptr;
    gtk_tree_model_get(model, &iter, 0, &label, 1, &name, -1);
    const std::string row = label ? label : "";
    const std::string case_name = name ? name : "";
    g_free(label);
    g_free(name);
    // choose_loadcase stands first in the condition so that it runs for each kind of list; the
    // main window is shown again only for a result list whose choice returned true.
    if (choose_loadcase(row, case_name, g_result_list == flag_on) && g_result_list == flag_on)
        user_interface().show_main_window();
    redraw_main_view();
}

int build_loadcase_list(GtkWidget* panel, int mode, int kind) {
    if (!panel) return 3;
    // The old list goes before the data is read, so after a failed read no list stands and the
    // pointer is null. In other modes the old box stays where it is.
    if (mode == 2 && g_loadcase_list_box) {
        gtk_widget_destroy(g_loadcase_list_box);
        g_loadcase_list_box = nullptr;
    }
    const LoadcaseList list = read_loadcase_list();
    if (list.result != 0) return list.result;
    // Set only after a successful read; a failed build leaves the flag as it was.
    g_result_list = kind == 2 ? flag_on : flag_off;

    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    GtkTreeIter iter;
    // With this row, case 1 stands at index 1; without it, at index 0.
    if (kind == 1) {
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, "--", 1, "--", -1);
    }
    for (const LoadcaseRow& row : list.rows) {
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, row.label.c_str(), 1, row.name.c_str(), -1);
    }

    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, in_language("Lastfall", "Loadcase"), renderer,
                                                "text", 0, nullptr);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "Name", renderer, "text", 1, nullptr);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", G_CALLBACK(on_loadcase_row_changed), nullptr);
    // A double click (or Return) on a row of the panel's list renames its case.
    if (kind == 1) g_signal_connect(G_OBJECT(view), "row-activated", G_CALLBACK(on_edit_loadcase_activated), nullptr);
    g_object_set(G_OBJECT(view), "enable-search", FALSE, nullptr);

    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scroller, -1, 100);
    gtk_container_add(GTK_CONTAINER(scroller), view);

    GtkWidget* label = gtk_label_new(load_select_label(simulation_linear_strength, list.load_select).c_str());

    g_loadcase_list_box = gtk_vbox_new(FALSE, 0);
    g_object_add_weak_pointer(G_OBJECT(g_loadcase_list_box), reinterpret_cast<gpointer*>(&g_loadcase_list_box));
    gtk_box_pack_start(GTK_BOX(g_loadcase_list_box), scroller, FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(g_loadcase_list_box), label, FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(panel), g_loadcase_list_box, FALSE, FALSE, 3);
    return 0;
}
