/*
 * Builds a context menu from the current view state and carries out the chosen entry through the
 * view-state commands. On each opening, show_selection_popup replaces the old menu, takes the
 * entries as parallel English and displayed lists, and uses the English text as the key into a
 * table of handlers. A chosen entry runs its on_popup_, mark_ or grow_ function, which changes the
 * shared view state and, in most cases, reports a status text or asks for a redraw. The two label
 * entries also keep the label checks of the main menu in step, under a group guard.
 */
#include "vykorvane/view/gui/selection_popup.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/options_settings.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/view_state_commands.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/entry_numbers.h"
#include "vykorvane/widgets/modal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Holds the menu from one opening to the next; its "destroy" handler sets it back to null, so it
// doesn't keep pointing at a dead widget.
GtkWidget* g_selection_popup = nullptr;

void status(const char* german, const char* english) {
    user_interface().push_status_text(in_language(german, english));
}

// The guard has to live across set_menu_check: changing a check by program can emit the item's
// signal, and label handlers that test menu_group_busy then return without acting.
void set_label_item(MenuCheck item, bool active) {
    const MenuGroupUpdate update(ViewMenuGroup::labels);
    user_interface().set_menu_check(item, active);
}

// Item handlers take the menu item; the actions themselves take nothing.
template <int (*Action)()>
void on_item(GtkWidget* /*item*/, gpointer /*data*/) {
    // Action is a template argument, so each handler is a function of its own and needs no user
    // data. The int result is dropped, as "activate" and "toggled" handlers return nothing.
    Action();
}

// The handler has the form shared by "activate" and "toggled", so one table serves both plain and
// check items.
struct ItemAction {
    const char* english;
    GCallback handler;
};

// Lookup compares whole strings, so a key must match the English entry text character for
// character, including the spaces before "...".
const ItemAction actions[] = {
    {"Deselect: Nodes", G_CALLBACK(on_item<on_popup_deselect_nodes>)},
    {"Deselect: Elements", G_CALLBACK(on_item<on_popup_deselect_elements>)},
    {"Deselect: All", G_CALLBACK(on_item<on_popup_deselect_all>)},
    {"String of nodes: Start", G_CALLBACK(on_item<on_popup_node_string_start>)},
    {"String of nodes: Change", G_CALLBACK(on_item<on_popup_node_string_change>)},
    {"Nodes onto a surface ...", G_CALLBACK(on_item<on_popup_nodes_onto_surface>)},
    {"Nodesgrowing: Rule A (all)", G_CALLBACK(on_item<grow_nodes_rule_a>)},
    {"Nodesgrowing: Rule B (surface)", G_CALLBACK(on_item<grow_nodes_rule_b>)},
    {"Choose all surface nodes", G_CALLBACK(on_item<on_popup_choose_surface_nodes>)},
    {"Label -> picking (node)", G_CALLBACK(on_item<on_popup_node_labels_to_picking>)},
    {"Label -> picking (elements)", G_CALLBACK(on_item<on_popup_element_labels_to_picking>)},
    {"Elementselection: Rule A (or)", G_CALLBACK(on_item<mark_elements_rule_a>)},
    {"Elementselection: Rule B (and)", G_CALLBACK(on_item<mark_elements_rule_b>)},
    {"Elementselection: Rule C (surface)", G_CALLBACK(on_item<mark_elements_rule_c>)},
    {"Maske: Select elements", G_CALLBACK(on_item<on_popup_mask_selected>)},
    {"Maske: Not selected elements", G_CALLBACK(on_item<on_popup_mask_unselected>)},
    {"Label nodes", G_CALLBACK(on_item<on_popup_label_nodes>)},
    {"Label elements", G_CALLBACK(on_item<on_popup_label_elements>)},
};

}  // namespace

GtkWidget* selection_popup_menu() { return g_selection_popup; }

int show_selection_popup(GdkEventKey* event) {
    // Destroying the old menu clears the pointer through its "destroy" handler, so this has to
    // come before the new menu is stored.
    if (g_selection_popup) gtk_widget_destroy(g_selection_popup);
    g_selection_popup = gtk_menu_new();
    g_signal_connect(G_OBJECT(g_selection_popup), "destroy", G_CALLBACK(gtk_widget_destroyed), &g_selection_popup);
    // One snapshot feeds both lists and the check marks, so they all describe the same moment.
    const SelectionPopupState state = selection_popup_state();
    // The same state is passed twice and just the language flag differs, so index k means the same
    // entry in both lists: the English one identifies it, the other is displayed.
    const std::vector<std::string> english =
        selection_popup_items(state.first_element_type, state.surface_view, state.element_selection_active, false);
    const std::vector<std::string> shown = selection_popup_items(state.first_element_type, state.surface_view,
                                                                 state.element_selection_active, is_german());
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (shown[k] == "-") {
            gtk_menu_shell_append(GTK_MENU_SHELL(g_selection_popup), gtk_separator_menu_item_new());
            continue;
        }
        const auto* action = std::find_if(std::begin(actions), std::end(actions),
                                          [&](const ItemAction& a) { return english[k] == a.english; });
        GtkWidget* item = nullptr;
        const std::string& name = english[k];
        // rfind with position 0 tests for a prefix: "Maske: Select elements" matches at 0 and
        // becomes a check item, while "Label -> picking (node)" fits none of the three tests and
        // stays a plain item.
        const bool check = name.rfind("Maske", 0) == 0 || name == "Label nodes" || name == "Label elements";
        if (check) {
            item = gtk_check_menu_item_new_with_label(shown[k].c_str());
            bool active = false;
            if (name == "Maske: Select elements") active = state.marked_hidden;
            if (name == "Maske: Not selected elements") active = state.only_marked;
            if (name == "Label nodes") active = state.node_labels;
            if (name == "Label elements") active = state.element_labels;
            // Set before "toggled" is connected; otherwise showing a mask or label that is already
            // on would run its handler and switch it off.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), active);
            if (active && name == "Label nodes") set_label_item(MenuCheck::label_nodes, true);
            if (active && name == "Label elements") set_label_item(MenuCheck::label_elements, true);
            g_signal_connect(G_OBJECT(item), "toggled", action->handler, nullptr);
        } else {
            item = gtk_menu_item_new_with_label(shown[k].c_str());
            g_signal_connect(G_OBJECT(item), "activate", action->handler, nullptr);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(g_selection_popup), item);
    }
    gtk_widget_show_all(g_selection_popup);
    // Without a position function GTK places the menu at the pointer; button 0 says that no mouse
    // button opened it.
    gtk_menu_popup(GTK_MENU(g_selection_popup), nullptr, nullptr, nullptr, nullptr, 0,
                   event ? event->time : GDK_CURRENT_TIME);
    // The open menu grabs the pointer, so the view may not see the button release that would end a
    // drag under way.
    end_pointer_drag();
    return 0;
}

int on_popup_deselect_nodes() {
    deselect_nodes();
    status("Selektion bereinigt", "cleaned selection");
    redraw_main_view();
    return 0;
}

int on_popup_deselect_elements() {
    deselect_elements();
    status("Selektion bereinigt", "cleaned selection");
    redraw_main_view();
    return 0;
}

int on_popup_deselect_all() {
    deselect_all();
    status("Selektion bereinigt", "cleaned selection");
    redraw_main_view();
    return 0;
}

int mark_elements_rule_a() {
    mark_elements(ElementRule::a);
    redraw_main_view();
    return 0;
}

int mark_elements_rule_b() {
    mark_elements(ElementRule::b);
    redraw_main_view();
    return 0;
}

int mark_elements_rule_c() {
    mark_elements(ElementRule::c);
    redraw_main_view();
    return 0;
}

int grow_nodes_rule_a() {
    grow_node_selection(false);
    return 0;
}

// Every surface face of a marked solid element's owner: when one of its corners is
// selected, all of them become selected; then the marks go.
int grow_nodes_rule_b() {
    grow_node_selection(true);
    return 0;
}

int on_popup_choose_surface_nodes() {
    choose_all_surface_nodes();
    status("alle Oberflaechenknoten waehlen", "alle surfacenodes selected");
    redraw_main_view();
    return 0;
}

int on_popup_nodes_onto_surface() {
    // Runs before the dialog opens, so the preparation is done even if the user cancels.
    prepare_surface_search();
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(in_language("Winkel", "Angle"), nullptr, GTK_DIALOG_MODAL, GTK_STOCK_OK,
                                    GTK_RESPONSE_OK, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* table = new_table(1, 2, 2, 2);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(in_language("Winkel", "Angle")), 0, 1, 0, 1);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), "0.0");
    // Together with the default response set above, Enter in the field answers OK.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_table_attach_defaults(GTK_TABLE(table), entry, 1, 2, 0, 1);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), table, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    if (run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        double angle = 0.0;
        // Text the parser rejects selects nothing and puts a message in the status line; the
        // window is shown and redrawn either way, whereas Cancel skips all of it.
        if (parse_whole_number_text(gtk_entry_get_text(GTK_ENTRY(entry)), angle))
            select_surface_nodes_at_angle(angle);
        else
            user_interface().push_status_text(number_entry_message("", in_language("Winkel", "Angle")).c_str());
        user_interface().show_main_window();
        redraw_main_view();
    }
    // The entry belongs to the dialog, so its text has to be read before this.
    gtk_widget_destroy(dialog);
    return 0;
}

int on_popup_node_labels_to_picking() {
    pick_label_range(false);
    redraw_main_view();
    return 0;
}

int on_popup_element_labels_to_picking() {
    pick_label_range(true);
    redraw_main_view();
    return 0;
}

int on_popup_mask_selected() {
    // The new check state of the item is not consulted: the command flips the shared switch, from
    // which the item was preset when the menu was built.
    toggle_element_mask(true);
    redraw_main_view();
    return 0;
}

int on_popup_mask_unselected() {
    toggle_element_mask(false);
    redraw_main_view();
    return 0;
}

int on_popup_label_nodes() {
    // The toggle runs first, as the argument, and its result is what the main menu's check then
    // shows.
    set_label_item(MenuCheck::label_nodes, toggle_popup_node_labels());
    redraw_main_view();
    return 0;
}

int on_popup_label_elements() {
    set_label_item(MenuCheck::label_elements, toggle_popup_element_labels());
    redraw_main_view();
    return 0;
}

namespace {

// The status function is handed over as a callback, so the search words its own messages; its
// result is returned to the caller after the redraw.
int run_node_string(bool change) {
    const int result = trace_node_string(change, status);
    redraw_main_view();
    return result;
}

}  // namespace

int on_popup_node_string_start() { return run_node_string(false); }
int on_popup_node_string_change() { return run_node_string(true); }
