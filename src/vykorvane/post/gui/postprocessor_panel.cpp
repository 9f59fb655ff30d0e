#include "vykorvane/post/gui/postprocessor_panel.h"

#include "vykorvane/conditions/loadcase_rows.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/gui/statistics_page.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/post/postprocessor_choice.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/gui/view_dialogs.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/status_bars.h"
#include "vykorvane/widgets/panel_parts.h"

#include <string>
#include <vector>

GtkTreeSelection* g_view_list_selection = nullptr;
GtkAdjustment* g_scale_adjustment = nullptr;
GtkWidget* g_max_factor_entry = nullptr;

namespace {

constexpr int padding = 3;
constexpr int view_list_height = 120;
constexpr int result_list_height = 245;
constexpr int loadcase_list_height = 100;

enum class Build { opening, rebuild };

// A scrolled window of fixed height around a tree view, through a viewport; the
// horizontal bar never shows.
GtkWidget* scrolled_list(GtkWidget* view, int height) {
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scrolled), view);
    gtk_widget_set_size_request(scrolled, -1, height);
    return scrolled;
}

// A one-column text list with single selection and no type-ahead search.
GtkWidget* text_list(const char* title, const std::vector<std::string>& rows, GCallback changed,
                     GtkTreeSelection** keep) {
    GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
    for (const std::string& row : rows) {
        GtkTreeIter iter;
        gtk_tree_store_append(store, &iter, nullptr);
        gtk_tree_store_set(store, &iter, 0, row.c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    gtk_tree_view_append_column(GTK_TREE_VIEW(view),
                                gtk_tree_view_column_new_with_attributes(title, cell, "text", 0, nullptr));
    g_object_set(G_OBJECT(view), "enable-search", FALSE, nullptr);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", changed, nullptr);
    if (keep) *keep = selection;
    return view;
}

// The text of the chosen row of a one-column list; false when no row is chosen.
bool chosen_text(GtkTreeSelection* selection, std::string& text) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!selection || !gtk_tree_selection_get_selected(selection, &model, &iter)) return false;
    gchar* value = nullptr;
    gtk_tree_model_get(model, &iter, 0, &value, -1);
    text = value ? value : "";
    g_free(value);
    return true;
}

// The load cases, load steps or eigenfrequencies of the results, with the label of
// the cases the solver computes. Nothing is packed when the management file cannot
// be read or lacks the keys.
void pack_loadcase_list(GtkWidget* panel) {
    std::vector<LoadcaseRow> rows;
    long load_select = 0;
    if (result_loadcase_rows(g_simulation_type, rows, load_select) != 0) return;
    GtkTreeStore* store = gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT);
    for (const LoadcaseRow& row : rows) {
        GtkTreeIter iter;
        gtk_tree_store_append(store, &iter, nullptr);
        gtk_tree_store_set(store, &iter, 0, row.label.c_str(), 1, row.name.c_str(), 2, row.number, -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    const std::array<std::string, 2> titles = loadcase_list_titles(g_simulation_type);
    for (int column = 0; column < 2; ++column)
        gtk_tree_view_append_column(GTK_TREE_VIEW(view),
                                    gtk_tree_view_column_new_with_attributes(
                                        titles[column].c_str(), gtk_cell_renderer_text_new(), "text", column, nullptr));
    g_object_set(G_OBJECT(view), "enable-search", FALSE, nullptr);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", G_CALLBACK(on_result_loadcase_changed), nullptr);

    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_widget_set_size_request(scrolled, -1, loadcase_list_height);
    pack(box, scrolled);
    const std::string computed = load_select_label(g_simulation_type, load_select);
    if (!computed.empty()) pack(box, gtk_label_new(computed.c_str()));
    pack(panel, box);
}

void fill_panel(GtkWidget* panel, Build build) {
    const bool opening = build == Build::opening;
    std::vector<std::string> view_texts, result_texts;
    for (const ViewRow& row : view_rows) view_texts.push_back(in_language(row.german, row.english));
    for (const ResultRow& row : result_rows) result_texts.push_back(in_language(row.german, row.english));
    GtkWidget* view_list = text_list(in_language("Darstellung", "View"), view_texts, G_CALLBACK(on_view_list_changed),
                                     &g_view_list_selection);
    GtkWidget* result_list =
        text_list(in_language("Ergebnisse", "Results"), result_texts, G_CALLBACK(on_result_list_changed), nullptr);

    // The page size of 1 lets the slider reach the bound minus 1, the largest factor.
    // A factor below 1 gets steps and decimal places of its own size.
    const double largest_factor = g_scale_upper_bound - 1.0;
    g_scale_adjustment =
        GTK_ADJUSTMENT(gtk_adjustment_new(100, 0, g_scale_upper_bound, scale_step_for(largest_factor), 1, 1));
    g_signal_connect(G_OBJECT(g_scale_adjustment), "value-changed", G_CALLBACK(on_scale_slider_changed), nullptr);
    GtkWidget* slider = gtk_hscale_new(g_scale_adjustment);
    gtk_scale_set_digits(GTK_SCALE(slider), scale_digits_for(largest_factor));

    GtkWidget* apply = panel_button("../../ico/editieren_12.png",
                                    opening ? in_language("uebernehmen", "apply") : in_language("uebernehmen", "add"),
                                    opening ? in_language("maximalen Faktor uebernehmen", "apply maximum factor")
                                            : in_language("Maximal Faktor uebernehmen", "Apply maximum factor"),
                                    nullptr);
    // The handler rebuilds the panel it stands in.
    g_signal_connect(G_OBJECT(apply), "clicked", G_CALLBACK(on_scale_factor_apply), panel);
    // The separate X, Y, Z magnifications are the dialog of the view commands.
    GtkWidget* magnifications =
        panel_button("../../ico/separieren.png", in_language("Vergroesserungen", "Magnifications"),
                     opening ? in_language("Separate Faktorisierung", "Seperate factors")
                             : in_language("separate Faktorisierung", "separate factorization"),
                     G_CALLBACK(on_menu_magnifications));

    g_max_factor_entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(g_max_factor_entry), max_factor_text().c_str());
    // A factor has a few digits: the entry asks for no more room than its buttons, so
    // the panel fits the window in both languages.
    gtk_entry_set_width_chars(GTK_ENTRY(g_max_factor_entry), 8);

    GtkWidget* table_one = gtk_table_new(6, 1, FALSE);
    gtk_container_set_border_width(GTK_CONTAINER(table_one), 3);
    gtk_table_attach_defaults(GTK_TABLE(table_one), scrolled_list(view_list, view_list_height), 0, 1, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(table_one), slider, 0, 1, 1, 2);
    gtk_table_attach_defaults(GTK_TABLE(table_one), gtk_label_new("    "), 0, 1, 2, 3);

    // Columns as wide as their own widgets: the buttons may be wider than the entry.
    GtkWidget* table_two = gtk_table_new(1, 2, FALSE);
    gtk_container_set_border_width(GTK_CONTAINER(table_two), 3);
    gtk_table_attach_defaults(GTK_TABLE(table_two), g_max_factor_entry, 0, 1, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(table_two), apply, 1, 2, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(table_two), magnifications, 1, 2, 1, 2);

    // The load-case list stands at the top of the panel.
    // Load cases, load steps and eigenfrequencies have a list; the other analyses do not.
    if (g_simulation_type >= simulation_linear_strength && g_simulation_type <= simulation_free_vibration)
        pack_loadcase_list(panel);
    pack(panel, table_one);
    pack(panel, gtk_label_new(in_language("Max. Skalierungsfaktor:", "Max. scaling factor:")));
    pack(panel, table_two);
    pack(panel, gtk_hseparator_new());
    pack(panel, scrolled_list(result_list, result_list_height));
}

// The panel box gone means the panel's widgets are gone: forget them.
void forget_panel_widgets(gpointer, GObject*) {
    g_view_list_selection = nullptr;
    g_scale_adjustment = nullptr;
    g_max_factor_entry = nullptr;
}

void destroy_child(GtkWidget* child, gpointer) { gtk_widget_destroy(child); }

}  // namespace

bool postprocessor_results_available() {
    if (project_has_results()) return true;
    user_interface().push_status_text(in_language("Keine Ergebnisse gefunden", "No results were found"));
    return false;
}

void fill_postprocessor_panel(GtkWidget* panel) {
    post_open_results_display();
    fill_panel(panel, Build::opening);
    g_object_weak_ref(G_OBJECT(panel), forget_panel_widgets, nullptr);
}

void on_scale_factor_apply(GtkWidget* /*widget*/, gpointer data) {
    const std::string text = g_max_factor_entry ? gtk_entry_get_text(GTK_ENTRY(g_max_factor_entry)) : "";
    if (apply_max_factor(text) == MaxFactor::too_small) {
        user_interface().push_status_text(in_language("Faktor zu klein", "Factor too small"));
        return;
    }
    user_interface().push_status_text(in_language("Faktorisierung uebernommen", "Factor updated"));
    // The panel is filled afresh in its place; unlike opening, the rest of the window
    // stays alone (the statistics page stays in the notebook), the magnification
    // keeps its value until the new slider moves, and nothing is redrawn.
    GtkWidget* panel = static_cast<GtkWidget*>(data);
    if (!panel) return;
    gtk_container_foreach(GTK_CONTAINER(panel), destroy_child, nullptr);
    fill_panel(panel, Build::rebuild);
    user_interface().show_main_window_without_side_frame();
}

void on_scale_slider_changed(GtkAdjustment* adjustment, gpointer /*data*/) {
    post_set_magnification(gtk_adjustment_get_value(adjustment));
    redraw_main_view();
}

void on_view_list_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    std::string text;
    if (!chosen_text(selection, text)) return;
    const int mode = view_mode_for_text(text);
    if (!post_choose_view(mode)) return;
    // The Deflected item's flag belongs to the view commands; it is set after the item,
    // whose handler has run with the old flag.
    if (mode == view_undeformed || mode == view_deformed || mode == view_deformed_over_undeformed)
        g_deflected_on = mode == view_deformed ? flag_on : flag_off;
    show_chosen_results();
}

void on_result_list_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    std::string text;
    const int row = chosen_text(selection, text) ? result_row_for_text(text) : -1;
    const ResultRowChoice choice = post_choose_result_row(row);
    if (choice == ResultRowChoice::refused) return;
    if (choice != ResultRowChoice::none) {
        show_chosen_results();
        if (choice == ResultRowChoice::stresses) user_interface().rebuild_statistics_page();
    }
    // The view list applies its row again; the Gauss-point display keeps the undeformed one.
    on_view_list_changed(g_view_list_selection, nullptr);
}

void on_result_loadcase_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!selection || !gtk_tree_selection_get_selected(selection, &model, &iter)) return;
    gint number = 0;
    gtk_tree_model_get(model, &iter, 2, &number, -1);
    const bool histogram_shows_case = post_choose_result_loadcase(number);
    user_interface().show_main_window_without_side_frame();
    show_chosen_results();
    if (histogram_shows_case) redraw_stats_view();
}
