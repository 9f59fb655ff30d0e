/*
 * Builds the side panel's list of load cases, load steps or eigenfrequencies and reacts when a row
 * is chosen. The builder reads the count from the management file, resets the selection and fills
 * a two-column store; the handler then works out the case number from the row's text, marks the
 * case data stale and redraws. The two share g_loadcase_count, which bounds the handler's search,
 * and g_result_list, which decides what a choice refreshes. Both are set before the handler is
 * connected.
 */
#include "vykorvane/conditions/loadcase_list.h"

#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_file.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/view/gl_area.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

std::int32_t g_loadcase_count = 0;
std::string g_selected_loadcase_name;
GtkWidget* g_loadcase_list_box = nullptr;

namespace {

int g_result_list = 0;  // 1 while the list shown is a result list (kind 2)

// The value of a key of the management file as a number: 0 read, 1 file, 2 key.
int manage_number(const char* key, long& number) {
    std::string value;
    const int result = get_manage_value(key, value);
    // `number` stays untouched unless the key was read; text that does not start with a number
    // gives 0.
    if (result == 0) number = std::strtol(value.c_str(), nullptr, 10);
    return result;
}

std::string number_text(long number) { return std::to_string(number); }

}  // namespace

void on_loadcase_row_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    // GTK can also emit "changed" when no row is selected; the earlier choice then stays.
    if (!selection || !gtk_tree_selection_get_selected(selection, &model, &iter)) return;
    gchar* label = nullptr;
    gchar* name = nullptr;
    // gtk_tree_model_get hands out copies of the strings, so both are freed once they are held in
    // std::string.
    gtk_tree_model_get(model, &iter, 0, &label, 1, &name, -1);
    g_selected_loadcase_name = name ? name : "";
    const std::string row = label ? label : "";
    g_free(label);
    g_free(name);
    if (!row.empty() && row[0] == '-') {
        // The "--" row: no case, no symbols.
        g_selected_loadcase = 0;
        mark_loadcase_data_stale();
        g_constraints_shown = constraints_hidden;
        redraw_main_view();
        return;
    }
    // The largest number whose digits stand in the row's text is the row's number,
    // so row 12 is not taken for 1 or 2.
    for (std::int32_t i = 1; i <= g_loadcase_count; ++i)
        if (row.find(std::to_string(i)) != std::string::npos) g_selected_loadcase = i;
    mark_loadcase_data_stale();
    // In a result list the choice makes the stresses stale for the new case; in the other lists it
    // brings up the condition symbols and ends the display of a combination.
    if (g_result_list == 1) {
        g_gauss_stresses_state = gauss_stresses_stale;
        if (g_main_window) gtk_widget_show_all(g_main_window);
    } else {
        g_constraints_shown = 210;
        g_combination_display = 0;
    }
    redraw_main_view();
}

// Returns 0 when the list is built, 1 when the management file cannot be read or the simulation
// type has no list, 2 when a key is missing and 3 when there is no side panel to hold it. Mode 2
// takes the standing list down first.
int build_loadcase_list(int mode, int kind, int /*place*/) {
    if (!g_side_panel_box) return 3;
    if (mode == 2 && g_loadcase_list_box) {
        gtk_widget_destroy(g_loadcase_list_box);
        g_loadcase_list_box = nullptr;
    }
    const std::string constraints = g_project_paths[path_constraints];
    if (FILE* file = std::fopen(constraints.c_str(), "r")) {
        std::fclose(file);
    } else {
        // The file is opened only to see whether it can be. If not, the stored count is set to 0
        // before the read below, so a linear analysis gets a list without cases.
        set_manage_value("LOADCASE", "0");
        g_loadcase_count = 0;
    }
    const char* count_key = g_simulation_type == 1   ? "LOADCASE"
                            : g_simulation_type == 2 ? "NLAERH"
                            : g_simulation_type == 3 ? "EIGNUM"
                                                     : nullptr;
    long count = 0;
    const int count_result = count_key ? manage_number(count_key, count) : 1;
    if (count_result == 1) {
        toggle_constraint_symbols();
        return 1;
    }
    if (count_result == 2) return 2;
    long select = 0;
    const int select_result = manage_number("LOADSELECT", select);
    if (select_result != 0) return select_result;
    if (count < 0) count = 0;
    const DimensionLimits& limits = allocated_limits();
    if (g_simulation_type == 1 && count > limits.MAXLASTF) report_memory_overflow(12);
    if (g_simulation_type == 3 && !fits_limit(count, limits.MAXFREQ)) report_memory_overflow(15);
    g_loadcase_count = static_cast<std::int32_t>(count);
    // Reached only after both keys were read, so an early return keeps the earlier choice, while a
    // new list starts with no case chosen.
    g_selected_loadcase = 0;
    g_result_list = kind == 2 ? 1 : 0;

    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    GtkTreeIter iter;
    // The extra row lets the user choose no case; the handler knows it by its leading dash.
    if (kind == 1) {
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, "--", 1, "--", -1);
    }
    std::vector<LoadCaseHeaderInfo> headers;
    if (g_simulation_type == 1) read_loadcase_headers(constraints, count, headers);
    long percent = 0;
    for (long i = 1; i <= count; ++i) {
        std::string label, name;
        char value[64];
        if (g_simulation_type == 1) {
            label = in_language("Lastfall ", "loadcase ") + number_text(i);
            const std::size_t k = static_cast<std::size_t>(i - 1);
            if (k < headers.size()) {
                // Line counts are indexed by case number from 1, headers from 0. A case beyond the
                // headers read falls back to its number as name.
                if (g_load_case_line_counts) g_load_case_line_counts[i] = static_cast<std::int32_t>(headers[k].line_count);
                name = headers[k].name;
            }
            if (name.empty()) name = number_text(i);
        } else if (g_simulation_type == 2) {
            label = in_language("Lastschritt ", "loadstep ") + number_text(i);
            // The division is between integers, so the total can stop short of 100: eight steps
            // add 12 each and end at 96. The loop body runs only with count at least 1, so the
            // divisor is not zero.
            percent += 100 / count;
            std::snprintf(value, sizeof value, "%lg", static_cast<double>(percent));
            name = std::string(value) + " [proz.]";
        } else {
            label = in_language("Frequenz ", "frequency ") + number_text(i);
            std::snprintf(value, sizeof value, "%lg", g_eigenfrequencies ? g_eigenfrequencies[i - 1] : 0.0);
            name = value;
        }
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, label.c_str(), 1, name.c_str(), -1);
    }

    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store, so dropping this one lets the store go
    // together with the view.
    g_object_unref(store);
    GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, in_language("Lastfall", "Loadcase"),
                                                renderer, "text", 0, nullptr);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "Name", renderer, "text", 1, nullptr);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", G_CALLBACK(on_loadcase_row_changed), nullptr);
    g_object_set(G_OBJECT(view), "enable-search", FALSE, nullptr);

    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scroller, -1, 100);
    gtk_container_add(GTK_CONTAINER(scroller), view);

    const std::string label_text = select != 0
                                       ? in_language("zu berechnen: Lastfall ", "to calculate: loadcase ") +
                                             number_text(select)
                                       : std::string(in_language("zu berechnende Lastfaelle: alle",
                                                                 "calculate loadcases: all"));
    GtkWidget* label = gtk_label_new(label_text.c_str());

    g_loadcase_list_box = gtk_vbox_new(FALSE, 0);
    // The weak pointer sets the global back to null when the box is finalized, also when its
    // parent panel is destroyed elsewhere, so the test at the top of this function does not meet a
    // dangling pointer.
    g_object_add_weak_pointer(G_OBJECT(g_loadcase_list_box), reinterpret_cast<gpointer*>(&g_loadcase_list_box));
    gtk_box_pack_start(GTK_BOX(g_loadcase_list_box), scroller, FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(g_loadcase_list_box), label, FALSE, FALSE, 3);
    // New GTK widgets start hidden and nothing here shows them; that is left to the caller.
    gtk_box_pack_start(GTK_BOX(g_side_panel_box), g_loadcase_list_box, FALSE, FALSE, 3);
    return 0;
}
