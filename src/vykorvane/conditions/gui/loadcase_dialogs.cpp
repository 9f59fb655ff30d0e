/*
 * Runs the load-case and combination dialogs over command functions that live elsewhere: it reads
 * what the user typed or chose, calls a command, shows the message of its LoadcaseEdit and builds
 * the affected list again from the project's data. Widget pointers at file level link a standing
 * dialog to its button handlers, and they are cleared before the dialog is destroyed. The chosen
 * case and combination are kept apart from the lists, so handlers that must keep a choice take a
 * copy before the rebuild and restore it afterwards. Both dialogs end by rebuilding the side
 * panel's list and redrawing the view.
 */
#include "vykorvane/conditions/gui/loadcase_dialogs.h"

#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/gui/loadcase_list.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/panel_parts.h"

#include <string>

namespace {

// Set while the name dialog stands. The dialog owns the entry, so the pointer may be used only
// between its creation and the reset after the modal run.
GtkWidget* g_name_entry = nullptr;
// The row of the manager that holds the case list, the buttons and the combination list. Null
// means that no manager stands, and a combination list built then is packed nowhere.
GtkWidget* g_combination_box = nullptr;
// The part replaced when the combinations change. Destroying it destroys the view inside it too,
// so this pointer and g_combination_view are reset together.
GtkWidget* g_combination_scroller = nullptr;
GtkWidget* g_combination_view = nullptr;

// The list of the side panel, built again where it stood.
void rebuild_loadcase_list() {
    // The parent has to be fetched first, because the build below destroys the old box. Without a
    // list, or with one that has no parent, there is nothing to rebuild.
    GtkWidget* parent = g_loadcase_list_box ? gtk_widget_get_parent(g_loadcase_list_box) : nullptr;
    if (!parent) return;
    // Building the list may choose its "--" row; the case chosen before stays chosen.
    const LoadcaseChoice chosen = current_loadcase_choice();
    // Mode 2 replaces the old list, and kind 1 gives the "--" row that the row arithmetic below
    // relies on.
    build_loadcase_list(parent, 2, 1);
    gtk_widget_show_all(parent);
    // The list shows the chosen case chosen (row 0 is "--").
    GtkWidget* view = nullptr;
    // The box holds the scroller and a label, so the tree view is found as the scroller's child.
    // The GList belongs to the caller and is freed; the widgets in it do not.
    GList* children = gtk_container_get_children(GTK_CONTAINER(g_loadcase_list_box));
    for (GList* c = children; c && !view; c = c->next)
        if (GTK_IS_SCROLLED_WINDOW(c->data)) view = gtk_bin_get_child(GTK_BIN(c->data));
    g_list_free(children);
    restore_loadcase_choice(chosen);
    // With no case chosen, or with "--", the load case is below 1 and no row is marked.
    if (view && GTK_IS_TREE_VIEW(view) && chosen.load_case >= 1) {
        // The "--" row shifts the cases by one, so the case number is also the row index: case 2
        // stands at index 2, the third row. In a list built without "--" this would mark the wrong
        // case.
        GtkTreePath* path = gtk_tree_path_new_from_indices(chosen.load_case, -1);
        // The cursor too: a list that takes the focus without one chooses its first row.
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), path, nullptr, FALSE);
        gtk_tree_path_free(path);
    }
}

void show_again() {
    user_interface().show_main_window();
    redraw_main_view();
}

// Must run while the name dialog still stands, since it reads the entry; without one the name is
// empty. A refused edit is only reported: the dialog closes all the same and the user has to open
// it again.
void write_loadcase_header(int mode) {
    const std::string typed = g_name_entry ? gtk_entry_get_text(GTK_ENTRY(g_name_entry)) : "";
    const LoadcaseEdit edit = mode == 0 ? add_loadcase(typed) : rename_chosen_loadcase(typed);
    if (!edit.done) say(edit.message);
}

// Reads column 0 of the row selected in the list that g_loadcase_list_box points to. The result is
// empty both when no list stands and when no row is selected, so callers cannot tell these two
// apart.
std::string chosen_row_label() {
    if (!g_loadcase_list_box) return "";
    GList* children = gtk_container_get_children(GTK_CONTAINER(g_loadcase_list_box));
    std::string label;
    for (GList* c = children; c; c = c->next) {
        if (!GTK_IS_SCROLLED_WINDOW(c->data)) continue;
        GtkWidget* view = gtk_bin_get_child(GTK_BIN(c->data));
        GtkTreeModel* model = nullptr;
        GtkTreeIter iter;
        if (GTK_IS_TREE_VIEW(view) &&
            gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model, &iter)) {
            gchar* text = nullptr;
            // gtk_tree_model_get hands out a copy of the string, which has to be freed once the
            // label is taken.
            gtk_tree_model_get(model, &iter, 0, &text, -1);
            label = text ? text : "";
            g_free(text);
        }
    }
    g_list_free(children);
    return label;
}

}  // namespace

GtkWidget* loadcase_name_entry() { return g_name_entry; }
GtkWidget* combination_list_view() { return g_combination_view; }

// The count decides how far a call gets. With no case, mode 0 reaches the dialog; with one case,
// mode 0 ends in the warning while mode 1 goes on; with two, both modes stop at the first check. A
// result of 0 says only that the dialog was shown: Cancel returns it as well as OK.
int show_loadcase_dialog(int mode) {
    if (g_loadcase_count > 1) {
        show_error_message(3320);
        return 3;
    }
    std::string prefill;
    if (mode == 1) {
        const std::string row = chosen_row_label();
        // Only the first character is tested, which is enough to catch "--". An empty label, when
        // no row is selected, passes the test, and the dialog opens with the name that
        // chosen_loadcase_file_name returns.
        if (!row.empty() && row[0] == '-') return 2;
        prefill = chosen_loadcase_file_name();
    }
    if (mode == 0 && g_loadcase_count != 0) {
        say("Warnung", "warning");
        user_interface().show_message_box(MessageBoxKind::warning, in_language("Warnung", "warning"),
                                          in_language("Es kann vorerst leider nur ein Lastfall hinzugefuegt werden",
                                                      "Unfortunately only one loadcase can be added at this time"));
        show_again();
        say(" ", " ");
        return 1;
    }
    say("Lastfallnamen angeben", "Insert name for laodcase");
    GtkWidget* dialog = gtk_dialog_new_with_buttons(mode == 0 ? in_language("Lastfall hinzufuegen", "Add loadcase")
                                                              : in_language("Lastfall editieren", "Edit loadcase"),
                                                    nullptr, GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK,
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    // Needed for Return in the entry: activating the default does something only if the dialog has
    // a default button.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* table = new_table(1, 2, 3, 3);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new("Name:"), 0, 1, 0, 1);
    g_name_entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(g_name_entry), prefill.c_str());
    // Return in the entry answers the dialog as OK does, once.
    gtk_entry_set_activates_default(GTK_ENTRY(g_name_entry), TRUE);
    gtk_table_attach_defaults(GTK_TABLE(table), g_name_entry, 1, 2, 0, 1);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), table, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    // The name has to be taken here, before the pointer is cleared and the dialog destroys the
    // entry.
    if (response == GTK_RESPONSE_OK) write_loadcase_header(mode);
    g_name_entry = nullptr;
    gtk_widget_destroy(dialog);
    // Done after Cancel too, so the list and the view are refreshed whatever the answer was.
    rebuild_loadcase_list();
    show_again();
    return 0;
}

void on_add_loadcase_clicked(GtkWidget* /*widget*/, gpointer /*data*/) { show_loadcase_dialog(0); }

// The path of the activated row is not used. The dialog works on the chosen case, which the list's
// "changed" handler has set when the row was selected.
void on_edit_loadcase_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) { show_loadcase_dialog(1); }

// Needs a real case: the test below 1 covers both "--" and no choice at all. When the removal is
// refused, the list is left standing as it is and only the message appears.
void on_delete_loadcase_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (g_loadcase_count > 1) {
        show_error_message(3320);
        return;
    }
    if (current_loadcase_choice().load_case < 1) {
        say("Kein Lastfall ausgewaehlt", "No load choosen");
        return;
    }
    const LoadcaseEdit edit = remove_chosen_loadcase();
    if (!edit.done) {
        say(edit.message);
        return;
    }
    rebuild_loadcase_list();
    show_again();
}

// --- combinations ---

namespace {

std::int32_t g_combination_count_shown = 0;

// Builds the combination list from the project's present data. Mode 1 first destroys the list
// shown, for a rebuild inside the open manager; mode 0 is for a new manager, where no old list
// exists. The new list has no link to the earlier choice, so a caller that wants to keep it must
// restore it itself.
void build_combination_list(int mode) {
    if (mode == 1 && g_combination_scroller) gtk_widget_destroy(g_combination_scroller);
    g_combination_scroller = nullptr;
    g_combination_view = nullptr;
    const LoadCaseCombinations combinations = project_combinations();
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    GtkTreeIter iter;
    for (std::size_t k = 0; k < combinations.size(); ++k) {
        // Labels follow the position, counted from 1: index 0 gives "combination_1". After one of
        // three is deleted the rest are numbered 1 and 2, so a label does not name the same
        // combination for good. The selection handler passes this label on to choose_combination.
        const std::string label = std::string(in_language("Kombination_", "combination_")) + std::to_string(k + 1);
        const std::string cases = combination_text(combinations[k]);
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, label.c_str(), 1, cases.c_str(), -1);
    }
    g_combination_count_shown = static_cast<std::int32_t>(combinations.size());
    g_combination_view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store; dropping this one lets the store go when the
    // view is destroyed.
    g_object_unref(store);
    GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(g_combination_view), -1, "Kombination", renderer, "text",
                                                0, nullptr);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(g_combination_view), -1, "Lastfaelle", renderer, "text",
                                                1, nullptr);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(g_combination_view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", G_CALLBACK(on_combination_row_changed), nullptr);
    g_combination_scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(g_combination_scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(g_combination_scroller, -1, 150);
    gtk_container_add(GTK_CONTAINER(g_combination_scroller), g_combination_view);
    if (g_combination_box) {
        gtk_box_pack_end(GTK_BOX(g_combination_box), g_combination_scroller, FALSE, FALSE, 3);
        gtk_widget_show_all(g_combination_box);
    }
}

// An empty message is skipped, so an edit with nothing to tell leaves the text shown before. It
// does not look at done, which lets callers use it for success and refusal alike.
void said(const LoadcaseEdit& edit) {
    if (!edit.message.empty()) say(edit.message);
}

}  // namespace

// Also runs when the selection is lost; then the row stays empty and choose_combination gets an
// empty label. The handler of the case list differs here: it returns and leaves the choice alone.
void on_combination_row_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    std::string row;
    if (selection && gtk_tree_selection_get_selected(selection, &model, &iter)) {
        gchar* label = nullptr;
        gtk_tree_model_get(model, &iter, 0, &label, -1);
        row = label ? label : "";
        g_free(label);
    }
    choose_combination(row);
    redraw_main_view();
}

// The list is built again only after a successful edit. The earlier choice is not restored, unlike
// in the two handlers that change the cases of a combination.
void on_new_combination(GtkWidget* /*widget*/, gpointer /*data*/) {
    const LoadcaseEdit edit = add_combination();
    if (!edit.done) {
        said(edit);
        return;
    }
    say("Kombinationslastfall hinzugefuegt", "lodcase combination added");
    build_combination_list(1);
}

// The choice is not restored after the rebuild, since the combination it named has just been
// removed.
void on_delete_combination(GtkWidget* /*widget*/, gpointer /*data*/) {
    const LoadcaseChoice chosen = current_loadcase_choice();
    if (chosen.combination == no_combination_chosen) {
        say("Keine Kombinationslastfall ausgewaehlt", "no loadcase combination choosen");
        return;
    }
    const LoadcaseEdit edit = remove_chosen_combination();
    if (!edit.done) {
        said(edit);
        return;
    }
    say("Kombinationsfall geloescht", "Loadcase combination deleted");
    build_combination_list(1);
}

// Joins two choices made in two lists, so both a combination and a case must be chosen; the
// combination is checked first. The rebuild is needed because the second column shows the cases of
// each combination as text.
void on_add_case_to_combination(GtkWidget* /*widget*/, gpointer /*data*/) {
    say(" ", " ");
    const LoadcaseChoice chosen = current_loadcase_choice();
    if (chosen.combination == no_combination_chosen) {
        say("Kein Kombinationslastfall ausgewaehlt", "No loadcase combination chosen");
        return;
    }
    if (chosen.load_case == no_loadcase_chosen) {
        say("Kein Fall ausgewaehlt", "No loadcase chosen");
        return;
    }
    said(add_chosen_case_to_combination());
    // The list built again chooses rows of its own; the combination chosen stays chosen.
    build_combination_list(1);
    // Must follow the rebuild, whose signals could overwrite the choice. With it restored, another
    // case can be picked and added to the same combination.
    restore_loadcase_choice(chosen);
}

// The counterpart of adding, with the same two checks and the same order: copy the choice, edit,
// rebuild, restore.
void on_remove_case_from_combination(GtkWidget* /*widget*/, gpointer /*data*/) {
    say(" ", " ");
    const LoadcaseChoice chosen = current_loadcase_choice();
    if (chosen.combination == no_combination_chosen) {
        say("Kein Kombinationslastfall ausgewaehlt", "No loadstep combination chosen");
        return;
    }
    if (chosen.load_case == no_loadcase_chosen) {
        say("Kein Fall ausgewaehlt", "No loadcase chosen");
        return;
    }
    said(remove_chosen_case_from_combination());
    build_combination_list(1);
    restore_loadcase_choice(chosen);
}

// Opens the editing state before any button can act, then blocks in the modal run while the button
// handlers change the combinations directly. OK adds one step, keep_combination_count; with
// another answer that step is skipped.
void show_loadcase_manager(GtkWidget* /*widget*/, gpointer /*data*/) {
    begin_combination_editing();
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(in_language("Lastfallverwaltung", "Manage loadcases"), nullptr, GTK_DIALOG_MODAL,
                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* column = gtk_vbox_new(FALSE, 3);
    gtk_box_pack_start(GTK_BOX(column),
                       new_command_button("../../ico/pfeil_gruen.png", "hinzufuegen", "add", "Lastfall hinzufuegen",
                                          "add loadcase", G_CALLBACK(on_add_case_to_combination)),
                       FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(column),
                       new_command_button("../../ico/pfeil_rot.png", "loeschen", "delete", "Lastfall entfernen",
                                          "delete loadcase", G_CALLBACK(on_remove_case_from_combination)),
                       FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(column), gtk_hseparator_new(), FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(column),
                       new_command_button("../../ico/plus_12.png", "neu", "new", "Neue Lastfallkombination",
                                          "Create new loadstep combination", G_CALLBACK(on_new_combination)),
                       FALSE, FALSE, 3);
    gtk_box_pack_start(
        GTK_BOX(column),
        new_command_button("../../ico/minus_12.png", "entfernen", "delete", "Lastfallkombination loeschen",
                           "delete loadstep combination", G_CALLBACK(on_delete_combination)),
        FALSE, FALSE, 3);
    // Must be set before build_combination_list(0) below, which packs its list into this box.
    g_combination_box = gtk_hbox_new(FALSE, 0);
    GtkWidget* cases = gtk_vbox_new(FALSE, 0);
    // The dialog's own list of cases; the side panel's list stays the one rebuilt later.
    GtkWidget* side_list = g_loadcase_list_box;
    // Mode 0 leaves the side panel's list standing but moves g_loadcase_list_box to the dialog's
    // list. Kind 0 leaves out the "--" row, so a row chosen here is a real case.
    build_loadcase_list(cases, 0, 0);
    gtk_box_pack_start(GTK_BOX(g_combination_box), cases, FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(g_combination_box), gtk_vseparator_new(), FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(g_combination_box), column, FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(g_combination_box), gtk_vseparator_new(), FALSE, FALSE, 3);
    build_combination_list(0);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), g_combination_box, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_OK) keep_combination_count();
    // Cleared before the destroy, so that a later build cannot destroy a scroller that is already
    // gone.
    g_combination_box = nullptr;
    g_combination_scroller = nullptr;
    g_combination_view = nullptr;
    gtk_widget_destroy(dialog);
    // Has to come after the destroy. The dialog's list registered g_loadcase_list_box as a weak
    // pointer, so its end sets the variable to null; restored earlier, the side list would be lost
    // and the rebuild below would do nothing.
    g_loadcase_list_box = side_list;
    rebuild_loadcase_list();
    show_again();
}
