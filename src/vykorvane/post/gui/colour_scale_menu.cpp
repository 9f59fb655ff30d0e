/*
 * Lets the user fix or drop the value range of the colour scale, and starts the sum of nodal
 * forces. The popup's range entries open the dialog or clear the range and then set the range item
 * to match; the menu item instead asks range_item_toggled which of the two to do. The range values
 * travel as text: range_field_text fills the entries, and after OK apply_range_entries takes them
 * back in the same field order. Both ways end in a redraw of the main view.
 */
#include "vykorvane/post/gui/colour_scale_menu.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/post/result_range.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/modal.h"

#include <array>
#include <string>

namespace {

void show_main_window() { user_interface().show_main_window(); }

GtkWidget* new_popup_item(GtkWidget* menu, const char* german, const char* english, GCallback handler) {
    GtkWidget* item = gtk_menu_item_new_with_label(in_language(german, english));
    // A swapped connection passes the data, here null, in front of the item. The handlers given to
    // this function take no parameters and ignore both.
    g_signal_connect_swapped(G_OBJECT(item), "activate", handler, nullptr);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
    return item;
}

// Brings the two-parameter menu handler into the parameterless form of the popup's handlers.
void forces_from_popup() { on_menu_forces_from_selection(nullptr, nullptr); }

}  // namespace

int show_color_scale_popup(GdkEventKey* event) {
    GtkWidget* menu = gtk_menu_new();
    show_main_window();
    redraw_main_view();
    new_popup_item(menu, "Intervall skalieren", "Scale interval", G_CALLBACK(on_popup_scale_interval));
    new_popup_item(menu, "Knotenkraefte berechnen", "Calculate node force", G_CALLBACK(forces_from_popup));
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
    gtk_widget_show(separator);
    new_popup_item(menu, "Intervall rueckgaengig", "Reverse interval", G_CALLBACK(on_popup_reverse_interval));
    // A fresh menu each time: it goes once an item was chosen or the popup was
    // dismissed, so repeated popups do not pile up hidden menus.
    g_signal_connect(G_OBJECT(menu), "selection-done", G_CALLBACK(gtk_widget_destroy), nullptr);
    // Filled before it pops up, so it never shows empty.
    gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, nullptr, nullptr, 0,
                   event ? event->time : gtk_get_current_event_time());
    post_colour_scale_popup_shown();
    return 0;
}

void on_popup_scale_interval() {
    show_scale_interval_dialog();
    // The dialog is modal and has closed by now, so the item is set after it, whatever the answer
    // was.
    post_set_range_item(true);
}

void on_popup_reverse_interval() {
    clear_user_range();
    post_set_range_item(false);
}

void on_menu_range_of_results(GtkWidget* /*widget*/, gpointer /*data*/) {
    // The widget's own state is not read here; the returned action decides alone, and `nothing`
    // leaves range and picture as they are.
    switch (range_item_toggled()) {
    case RangeItemAction::open_dialog: show_scale_interval_dialog(); break;
    case RangeItemAction::clear_range: clear_user_range(); break;
    case RangeItemAction::nothing: break;
    }
}

void on_menu_forces_from_selection(GtkWidget* /*widget*/, gpointer /*data*/) { sum_selected_nodal_forces(); }

int clear_user_range() {
    // Comes before the redraw, so the picture is drawn with the range already off.
    post_clear_user_range();
    show_main_window();
    redraw_main_view();
    return 0;
}

int show_scale_interval_dialog() {
    user_interface().push_status_text(in_language("Begrenzung des farbigen Farbintervalls in elf Farbstufen",
                                                  "Boundary of the eleven color intervals"));
    // OK is the only button; closing the window by other means gives another response, and the
    // entries are then discarded.
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(in_language("Skalierung des Farbintervalls", "Show results from - to"),
                                    dialog_parent(), GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    // A missing icon file leaves the window without its icon.
    GError* icon_error = nullptr;
    gtk_window_set_icon_from_file(GTK_WINDOW(dialog), "../../ico/editieren.png", &icon_error);
    if (icon_error) g_error_free(icon_error);

    // Four rows by three columns: a heading row above the three kinds of result, and the row
    // titles to the left of MIN and MAX.
    GtkWidget* table = new_table(4, 3, 3, 3);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new("MIN:"), 1, 2, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new("MAX:"), 2, 3, 0, 1);
    const char* row_titles[3] = {in_language("Verschiebung:", "Displacements:"), in_language("Spannung:", "Stresses:"),
                                 in_language("Kraft:", "Forces:")};
    std::array<GtkWidget*, range_field_count> entries{};
    for (int row = 0; row < 3; ++row) {
        gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(row_titles[row]), 0, 1, row + 1, row + 2);
        for (int column = 0; column < 2; ++column) {
            // Even fields are the minima, odd ones the maxima: the stress maximum is row 1, column
            // 1, so field 3. The loops fill fields 0 to 5, so range_field_count must stay 6, as
            // the reading after OK runs over all of that count.
            const int field = row * 2 + column;
            entries[field] = gtk_entry_new();
            gtk_entry_set_text(GTK_ENTRY(entries[field]), range_field_text(field).c_str());
            gtk_table_attach_defaults(GTK_TABLE(table), entries[field], column + 1, column + 2, row + 1, row + 2);
        }
    }
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), table, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);

    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_OK) {
        // The entries own the text they return, so it is copied into strings while the dialog
        // still exists.
        std::array<std::string, range_field_count> texts;
        for (int field = 0; field < range_field_count; ++field)
            texts[field] = gtk_entry_get_text(GTK_ENTRY(entries[field]));
        // A refused field leaves its message on the status bar; the dialog closes in
        // every case, so it never stays without a working button.
        if (apply_range_entries(texts) < 0) show_main_window();
    }
    gtk_widget_destroy(dialog);
    // Runs after every answer, once the dialog is gone.
    redraw_main_view();
    return 0;
}
