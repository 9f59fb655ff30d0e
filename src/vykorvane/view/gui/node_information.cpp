/*
 * Builds, refills and removes a small GTK panel that lists picked nodes, and keeps the menu check
 * and the view's picking state in step with it. The list is a snapshot: node_info_rows reads the
 * selection, and a new selection reaches the list only when show_node_info_list destroys the panel
 * and builds another. The menu handler opens an empty list or, if picking is already shown, closes
 * it; the panel's buttons refill, clear or close. The handlers share two widget pointers, which
 * take_panel_away must reset before build_panel overwrites them.
 */
#include "vykorvane/view/gui/node_information.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/view_state_commands.h"
#include "vykorvane/widgets/icon_label_box.h"

#include <algorithm>
#include <cstdio>
#include <clocale>

GtkWidget* g_tool_panel_place = nullptr;

namespace {

// Set together by build_panel and nulled together by take_panel_away; the tree is a descendant of
// the panel and goes with it.
GtkWidget* g_node_info_panel = nullptr;
GtkWidget* g_node_info_tree = nullptr;

// Formats one number in a 64-byte buffer, ample for "%lg", which keeps six significant digits:
// 1234.5678 gives 1234.57.
std::string number_text(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    // "%lg" follows the locale the toolkit set; the list always shows a point.
    const char* point = std::localeconv()->decimal_point;
    std::string text = buffer;
    // Under a comma locale 12.5 is printed as "12,5" and becomes "12.5" here. "%lg" writes no
    // thousands separators, so only the decimal sign can match.
    if (point && point[0] != '.' && point[0] != '\0') std::replace(text.begin(), text.end(), point[0], '.');
    return text;
}

// Holds the labels group's update guard while the check changes; on_menu_label_pick_nodes returns
// early while that group is busy, so a programmatic change is not taken for a user's toggle.
void set_pick_nodes_check(bool active) {
    const MenuGroupUpdate update(ViewMenuGroup::labels);
    user_interface().set_menu_check(MenuCheck::label_pick_nodes, active);
}

// Builds the panel with `rows` and packs it into the tool-panel place.
void build_panel(const std::vector<std::vector<std::string>>& rows, bool listed) {
    // `listed` changes nothing but the capital letter of this button's English tooltip.
    GtkWidget* show =
        new_command_button("../../ico/plus_12.png", "anzeigen", "show", "Knotennummer und Koordinaten anzeigen",
                           listed ? "Show nodenummer and koordinate" : "show nodenummer and koordinate",
                           G_CALLBACK(on_node_info_show_clicked));
    GtkWidget* close = new_command_button("../../ico/schliessen_12.png", "schliessen", "close", "Erstellung beenden",
                                          "close creation", G_CALLBACK(on_node_info_close));
    GtkWidget* clear = new_command_button("../../ico/loeschen_12.png", "bereinigen", "clear", "Tabelle bereiningen",
                                          "clear input data fields and tabel", G_CALLBACK(on_node_info_clear_clicked));

    GtkListStore* store = gtk_list_store_new(4, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
    for (const auto& row : rows) {
        GtkTreeIter iter;
        // The row is appended before its size is tested, so an empty row still shows as a blank
        // line; only a row of exactly four texts is filled in.
        gtk_list_store_append(store, &iter);
        if (row.size() == 4)
            gtk_list_store_set(store, &iter, 0, row[0].c_str(), 1, row[1].c_str(), 2, row[2].c_str(), 3, row[3].c_str(),
                               -1);
    }
    g_node_info_tree = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The tree view holds its own reference to the store, so dropping this one lets the store go
    // when the view is destroyed.
    g_object_unref(store);
    const char* titles[4] = {in_language("Knotennummer", "Node no."), "x", "y", "z"};
    // View column c shows store column c, so the titles must keep the order number, x, y, z used
    // by node_info_rows.
    for (int c = 0; c < 4; ++c)
        gtk_tree_view_append_column(
            GTK_TREE_VIEW(g_node_info_tree),
            gtk_tree_view_column_new_with_attributes(titles[c], gtk_cell_renderer_text_new(), "text", c, nullptr));
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    // Without a horizontal scroll bar the scroller asks for the full width of the list; only the
    // height scrolls.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scroller), g_node_info_tree);

    GtkWidget* table = gtk_table_new(3, 1, FALSE);
    gtk_table_attach_defaults(GTK_TABLE(table), show, 0, 1, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(table), clear, 0, 1, 1, 2);
    gtk_table_attach_defaults(GTK_TABLE(table), close, 0, 1, 2, 3);

    GtkWidget* hbox = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(hbox), gtk_vseparator_new(), FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(hbox), table, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(hbox), gtk_vseparator_new(), FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(hbox), scroller, FALSE, FALSE, 3);

    g_node_info_panel = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(g_node_info_panel), gtk_hseparator_new(), FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(g_node_info_panel), hbox, FALSE, FALSE, 0);
    if (g_tool_panel_place) gtk_box_pack_start(GTK_BOX(g_tool_panel_place), g_node_info_panel, FALSE, FALSE, 0);
    gtk_widget_show_all(g_node_info_panel);
}

// Destroying the outer box destroys the buttons and the list inside it. Does nothing harmful when
// no panel exists, so callers need not check first.
void take_panel_away() {
    if (g_node_info_panel) gtk_widget_destroy(g_node_info_panel);
    g_node_info_panel = nullptr;
    g_node_info_tree = nullptr;
}

void show_main_window() {
    if (user_interface().show_main_window) user_interface().show_main_window();
}

}  // namespace

std::vector<std::vector<std::string>> node_info_rows() {
    std::vector<std::vector<std::string>> rows;
    // Four texts for each node, the count build_panel requires before it fills a row.
    for (const NodePosition& p : selected_node_positions())
        rows.push_back(
            {std::to_string(p.number), number_text("%lg", p.x), number_text("%lg", p.y), number_text("%lg", p.z)});
    rows.push_back({});
    return rows;
}

GtkWidget* node_info_tree_view() { return g_node_info_tree; }

// Either sign of an open panel is enough to go on, the view state or the widget, so the two are
// brought back together if only one is set.
void remove_node_info_panel() {
    if (!node_information_shown() && !g_node_info_panel) return;
    take_panel_away();
    node_information_removed();
}

void on_menu_label_pick_nodes(GtkWidget* /*widget*/, gpointer /*data*/) {
    // Setting the checks below can call this handler again; the guard ends such a nested call
    // here.
    if (menu_group_busy(ViewMenuGroup::labels)) return;
    if (node_information_shown()) {
        take_panel_away();
        leave_node_picking();
        set_pick_nodes_check(false);
        user_interface().push_status_text("");
        // The GL area grows back into the panel's room and its configure handler redraws.
        return;
    }
    {
        // The block ends the guard before the view state changes and the panel is built.
        const MenuGroupUpdate update(ViewMenuGroup::labels);
        for (MenuCheck item :
             {MenuCheck::label_nodes, MenuCheck::label_elements, MenuCheck::label_all, MenuCheck::no_labels})
            user_interface().set_menu_check(item, false);
        user_interface().set_menu_check(MenuCheck::label_pick_nodes, true);
    }
    open_node_information();
    user_interface().push_status_text(
        in_language("Knoten informationen anzeigen -> durch picken", "show nodes information -> through picking"));
    // Only one tool panel at a time: a panel left from an earlier opening goes first.
    take_panel_away();
    // One empty row: the opened panel shows a blank line, and nodes appear only after the show
    // button is used.
    build_panel({{}}, false);
    show_main_window();
    redraw_main_view();
}

// Also run from the panel's own show and clear buttons, so the clicked button is destroyed during
// its own signal; GObject keeps a reference to it until the emission ends.
void show_node_info_list() {
    take_panel_away();
    user_interface().push_status_text(in_language("Knoten Informationen anzeigen", "Show nodes information"));
    build_panel(node_info_rows(), true);
    show_main_window();
    set_display_mode(display_picking);
    redraw_main_view();
}

void on_node_info_show_clicked(GtkWidget* /*widget*/, gpointer /*data*/) { show_node_info_list(); }

void on_node_info_clear_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    // Must come before the list is rebuilt, because node_info_rows reads the selection again.
    clear_picked_nodes();
    user_interface().push_status_text(in_language("selektierte Knoten abgewaehlt", "selected nodes set free"));
    redraw_main_view();
    show_node_info_list();
}

// Unlike closing through the menu, this ends picking with close_node_picking and asks for the
// redraw itself.
void on_node_info_close(GtkWidget* /*widget*/, gpointer /*data*/) {
    take_panel_away();
    set_pick_nodes_check(false);
    close_node_picking();
    user_interface().push_status_text(" ");
    redraw_main_view();
    show_main_window();
}
