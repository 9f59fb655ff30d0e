/*
 * Builds the topology side panel and passes its signals on to the postprocessor's commands. The
 * two list handlers translate the text of the chosen row into a display kind or a step number, add
 * what limit_texts reads from the check box and entries, and leave the command's answer to
 * show_topology_choice. The switch button and the slider call their commands directly. The widgets
 * read later are held in file-level pointers, which are null while there is no such widget.
 */
#include "vykorvane/post/gui/topology_panel.h"

#include "formats/csv_exports.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/post/topology_view.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/panel_parts.h"

#include <string>
#include <vector>

namespace {

// These three are set by fill_topology_panel and read by limit_texts, which has to cope with null
// before the first build and after the widgets are gone.
GtkWidget* g_plot_all_check = nullptr;
GtkWidget* g_upper_entry = nullptr;
GtkWidget* g_lower_entry = nullptr;

// Registers the variable itself as a weak pointer: GObject sets it to null when the widget is
// finalised, so no handler follows a dangling address. It takes a reference because the address of
// the file-level variable is needed, and it must be called after the widget has been created.
void keep(GtkWidget*& widget) { g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget)); }

GtkWidget* text_list(const char* title, const std::vector<std::string>& rows, GCallback changed) {
    GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
    for (const std::string& row : rows) {
        GtkTreeIter iter;
        gtk_tree_store_append(store, &iter, nullptr);
        gtk_tree_store_set(store, &iter, 0, row.c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store. Giving up the one from the constructor lets
    // the store go together with the view.
    g_object_unref(store);
    gtk_tree_view_append_column(
        GTK_TREE_VIEW(view),
        gtk_tree_view_column_new_with_attributes(title, gtk_cell_renderer_text_new(), "text", 0, nullptr));
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", changed, nullptr);
    return view;
}

// False when no row is selected, with `text` left as it was. This case has to be handled because
// "changed" is also emitted when a selection is cleared.
bool chosen_text(GtkTreeSelection* selection, std::string& text) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!selection || !gtk_tree_selection_get_selected(selection, &model, &iter)) return false;
    gchar* value = nullptr;
    // For a string column GTK hands out a newly allocated copy, which is why it is freed below; an
    // unset cell gives null and becomes an empty text.
    gtk_tree_model_get(model, &iter, 0, &value, -1);
    text = value ? value : "";
    g_free(value);
    return true;
}

// What the check box and both limit entries hold.
TopologyLimitTexts limit_texts() {
    // A missing check box counts as not set and a missing entry as an empty text. The limits are
    // passed on as typed; the commands called with them decide about refusal.
    TopologyLimitTexts texts;
    texts.plot_all = g_plot_all_check && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(g_plot_all_check));
    texts.upper = g_upper_entry ? gtk_entry_get_text(GTK_ENTRY(g_upper_entry)) : "";
    texts.lower = g_lower_entry ? gtk_entry_get_text(GTK_ENTRY(g_lower_entry)) : "";
    return texts;
}

// A refused limit is said on the status bar; a choice taken is shown.
void show_topology_choice(const TopologyChoice& choice) {
    // The two tests are independent: one choice can bring a message and still be shown.
    if (!choice.refusal.empty()) user_interface().push_status_text(choice.refusal.c_str());
    if (choice.show) show_chosen_results();
}

}  // namespace

void fill_topology_panel(GtkWidget* panel) {
    pack(panel,
         text_list("Darstellung", {"orginal", "optimiert (letzter Schritt)", "beides"},
                   G_CALLBACK(on_topology_display_changed)));
    pack(panel, gtk_hseparator_new());
    // The wording of these rows is a contract with on_topology_result_changed, which finds the
    // step number behind "Schritt ". With a step count of 0 only the original row remains.
    std::vector<std::string> steps = {"orginal"};
    for (long k = 1; k <= g_topology_step_count; ++k) steps.push_back("Schritt " + std::to_string(k));
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // The list never scrolls sideways, so it takes the width of its rows; a long list of steps
    // scrolls within the 300 pixels requested below.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(scrolled), text_list("Ergebnisse", steps, G_CALLBACK(on_topology_result_changed)));
    gtk_widget_set_size_request(scrolled, -1, 300);
    pack(panel, scrolled);
    pack(panel, gtk_hseparator_new());
    g_plot_all_check =
        gtk_check_button_new_with_label(in_language("alle Elemente plotten (Gitter)", "plot all elements"));
    keep(g_plot_all_check);
    pack(panel, g_plot_all_check);
    pack(panel, gtk_hseparator_new());
    GtkWidget* table = new_table(2, 2, 2, 2);
    g_upper_entry = gtk_entry_new();
    g_lower_entry = gtk_entry_new();
    keep(g_upper_entry);
    keep(g_lower_entry);
    // The entries start with the limits in force, so a choice made without typing sends these
    // back.
    gtk_entry_set_text(GTK_ENTRY(g_upper_entry), c_format_general(g_topology_upper_limit).c_str());
    gtk_entry_set_text(GTK_ENTRY(g_lower_entry), c_format_general(g_topology_lower_limit).c_str());
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(in_language("obere Grenze: ", "high border: ")), 0, 1, 0,
                              1);
    gtk_table_attach_defaults(GTK_TABLE(table), g_upper_entry, 1, 2, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(in_language("untere Grenze: ", "lower border: ")), 0, 1,
                              1, 2);
    gtk_table_attach_defaults(GTK_TABLE(table), g_lower_entry, 1, 2, 1, 2);
    pack(panel, table);
    pack(panel, gtk_hseparator_new());
    GtkWidget* switch_button = new_icon_label_button("../../ico/wechseln_12.png", in_language("wechseln", "switch"));
    gtk_widget_set_tooltip_text(switch_button, in_language("Ansicht wechseln", "change viewing"));
    g_signal_connect(G_OBJECT(switch_button), "clicked", G_CALLBACK(on_topology_switch_clicked), nullptr);
    pack(panel, switch_button);
    pack(panel, gtk_label_new(in_language("Darstellungsgrenze", "boarder for visualisation")));
    // The slider shows the limit the view draws with, also when the panel is built again.
    GtkObject* adjustment = gtk_adjustment_new(g_topology_display_limit * 100, 0, 101, 10, 1, 1);
    // The scale works in hundredths: a limit of 0.3 stands at 30. GTK stops a slider at the upper
    // bound less the page size, so 101 - 1 makes 100 the highest value that can be reached.
    GtkWidget* slider = gtk_hscale_new(GTK_ADJUSTMENT(adjustment));
    // Connected after the adjustment has its value, so setting up the slider does not itself run
    // the handler.
    g_signal_connect(G_OBJECT(slider), "value-changed", G_CALLBACK(on_topology_limit_changed), nullptr);
    pack(panel, slider);
}

void on_topology_display_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    std::string text;
    if (!chosen_text(selection, text)) return;
    TopologyDisplay display = TopologyDisplay::other;
    // The rows carry the same German text in either language, so these searches don't depend on
    // it. The spelling "orginal" must match the row exactly; a text that fits none of the three
    // stays `other`.
    if (text.find("orginal") != std::string::npos)
        display = TopologyDisplay::original;
    else if (text.find("optimiert") != std::string::npos)
        display = TopologyDisplay::optimised;
    else if (text.find("beides") != std::string::npos)
        display = TopologyDisplay::both;
    show_topology_choice(post_choose_topology_display(display, limit_texts()));
}

void on_topology_result_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    std::string text;
    // Unlike the display handler, this one goes on without a selection: the command then receives
    // topology_step_kept together with the current limit texts.
    int step = topology_step_kept;
    if (chosen_text(selection, text)) {
        const std::string prefix = "Schritt ";
        // "Schritt 12" is cut after its eight-character prefix and gives 12. std::stoi throws when
        // no number follows, so each row with this prefix must carry one.
        if (text.find("orginal") != std::string::npos)
            step = topology_original_row;
        else if (text.rfind(prefix, 0) == 0)
            step = std::stoi(text.substr(prefix.size()));
    }
    show_topology_choice(post_choose_topology_step(step, limit_texts()));
}

void on_topology_switch_clicked(GtkButton* /*button*/, gpointer /*data*/) {
    post_switch_topology_view();
    show_chosen_results();
}

void on_topology_limit_changed(GtkRange* range, gpointer /*data*/) {
    // Passes the slider's own value, 0 to 100, without scaling it; the factor 100 is applied here
    // only when the slider is built.
    post_set_topology_display_limit(gtk_range_get_value(range));
    redraw_main_view();
}
