/*
 * Handles the menu items that switch node and element labels and those that ask for
 * magnifications, view rotations or the Z-limit. A value handler shows the current numbers as text
 * in one shared modal dialog and, on OK, turns the texts back into numbers, passes them to the
 * view state commands and redraws. The label items also keep the check marks of their menu group
 * in step, with the group marked busy so that a check set by code is not taken for a click.
 */
#include "vykorvane/view/gui/view_dialogs.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/dialog_values.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/node_information.h"
#include "vykorvane/view/view_state_commands.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/modal.h"

#include <GL/gl.h>
#include <gtkgl/gtkglarea.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The common frame: title, modal over the main window, OK and Cancel, OK the default,
// one table of labels and entries. Returns true on OK with the entries' texts in
// `values`; every other response leaves them.
bool run_value_dialog(const char* title, const std::vector<const char*>& labels, std::vector<std::string>& values) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title, dialog_parent(), GTK_DIALOG_MODAL, GTK_STOCK_OK,
                                                    GTK_RESPONSE_OK, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* table = new_table(static_cast<guint>(labels.size()), 2, 5, 5);
    std::vector<GtkWidget*> entries;
    // `values` must hold a text for each label, as both are read by the same row index; the texts
    // fill the entries at the start.
    for (guint row = 0; row < labels.size(); ++row) {
        gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(labels[row]), 0, 1, row, row + 1);
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), values[row].c_str());
        gtk_table_attach_defaults(GTK_TABLE(table), entry, 1, 2, row, row + 1);
        entries.push_back(entry);
    }
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), table, FALSE, FALSE, 0);
    gtk_widget_show_all(dialog);
    const bool ok = run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    // GTK owns the text an entry returns, so it is copied before the dialog is destroyed together
    // with its entries.
    if (ok)
        for (std::size_t k = 0; k < entries.size(); ++k) values[k] = gtk_entry_get_text(GTK_ENTRY(entries[k]));
    gtk_widget_destroy(dialog);
    return ok;
}

// The update object lives to the end of the function, so a handler started by the check change
// finds the group busy and returns.
void set_label_check(MenuCheck item, bool active) {
    const MenuGroupUpdate update(ViewMenuGroup::labels);
    user_interface().set_menu_check(item, active);
}

// Unchecks the other Labels items and checks `own`, without running their handlers.
void check_only(MenuCheck own) {
    const MenuGroupUpdate update(ViewMenuGroup::labels);
    // `own` is skipped here so that an item already checked is not switched off and on again.
    for (MenuCheck item : {MenuCheck::no_labels, MenuCheck::label_pick_nodes, MenuCheck::label_nodes,
                           MenuCheck::label_elements, MenuCheck::label_all})
        if (item != own) user_interface().set_menu_check(item, false);
    user_interface().set_menu_check(own, true);
}

// The node and element label switches: on with a range dialog, off back to the display
// that was shown before.
void switch_labels(int own_mode, MenuCheck own_item, const char* title) {
    // GTK runs a check item's handler for changes made by code too; without this test such a
    // change would toggle labels or open a dialog.
    if (menu_group_busy(ViewMenuGroup::labels)) return;
    if (label_switch_turns_off(own_mode)) {
        set_label_check(own_item, false);
        redraw_main_view();
        return;
    }
    remove_node_info_panel();
    check_only(own_item);
    const LabelRange range = label_range(own_mode);
    // The dialog opens with the range label_range gives for this mode, so OK without typing keeps
    // those two numbers.
    std::vector<std::string> values = {format_ld(range.first), format_ld(range.last)};
    if (run_value_dialog(title, {in_language("Von", "From"), in_language("Bis", "To")}, values))
        show_labels(own_mode, entry_integer(values[0]), entry_integer(values[1]));
    redraw_main_view();
}

}  // namespace

void on_menu_label_nodes(GtkWidget* /*widget*/, gpointer /*data*/) {
    switch_labels(label_nodes, MenuCheck::label_nodes, in_language("KNOTENNUM.", "NODE NUM.."));
}

void on_menu_label_elements(GtkWidget* /*widget*/, gpointer /*data*/) {
    switch_labels(label_elements, MenuCheck::label_elements, in_language("ELEMENTNUM.", "ELEMENT NUM.."));
}

void on_menu_label_all(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (menu_group_busy(ViewMenuGroup::labels)) return;
    // No range is asked for here: the result alone decides whether the item ends up checked as the
    // only one or unchecked.
    if (switch_all_labels()) {
        remove_node_info_panel();
        check_only(MenuCheck::label_all);
    } else {
        set_label_check(MenuCheck::label_all, false);
    }
    redraw_main_view();
}

void on_menu_magnifications(GtkWidget* /*widget*/, gpointer /*data*/) {
    std::vector<std::string> values;
    // The order matters: the texts at 0, 1 and 2 stand beside FUX, FUY and FUZ and are read back
    // by the same indices.
    for (double m : magnifications()) values.push_back(format_g(m));
    if (!run_value_dialog(in_language("VERGROESSERUNG VER.", "MAGNIFICATION DEFL."), {"FUX", "FUY", "FUZ"}, values))
        return;
    set_magnifications({entry_real(values[0]), entry_real(values[1]), entry_real(values[2])});
    redraw_main_view();
}

void on_menu_rotations_3d(GtkWidget* /*widget*/, gpointer /*data*/) {
    std::vector<std::string> values;
    // OK replaces the present angles and does not add to them: entering 30 for ROTX twice leaves
    // 30, not 60.
    for (double r : view_rotations()) values.push_back(format_g(r));
    if (!run_value_dialog(in_language("ROTATIONEN 3-D", "ROTATIONS 3-D"), {"ROTX", "ROTY", "ROTZ"}, values)) return;
    // Always from the default view: the angles are absolute.
    turn_view_from_default({entry_real(values[0]), entry_real(values[1]), entry_real(values[2])});
    redraw_main_view();
}

void on_menu_z_limit(GtkWidget* /*widget*/, gpointer /*data*/) {
    const std::array<double, 2> limits = z_limits();
    std::vector<std::string> values = {format_g(limits[0]), format_g(limits[1])};
    if (!run_value_dialog(in_language("Z-Limit zum Betrachter", "Z Limit towards you"), {"Clipping -Z", "Clipping +Z"},
                          values))
        return;
    if (!set_z_limits(entry_real(values[0]), entry_real(values[1]))) {
        // Equal values give a GL error and a blank view: keep the old ones.
        user_interface().push_status_text(
            in_language("Z-Limit: -Z und +Z muessen verschieden sein", "Z-limit: -Z and +Z must differ"));
        return;
    }
    // GL calls act on the current context, so the projection is loaded only once the main view's
    // is current. Otherwise the new limits stay set and only the redraw follows.
    if (g_main_gl_widget && gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) {
        // Read after set_z_limits, since a projection fetched earlier could not reflect the new
        // limits.
        const ViewProjection p = view_projection();
        glViewport(0, 0, p.width, p.height);
        glMatrixMode(GL_PROJECTION);
        // glOrtho multiplies the selected matrix, so without the identity the new projection would
        // pile up on the old one.
        glLoadIdentity();
        glOrtho(p.left, p.right, p.bottom, p.top, p.near_clip, p.far_clip);
        // Leaves the model-view matrix selected, or later matrix calls would change the
        // projection.
        glMatrixMode(GL_MODELVIEW);
    }
    redraw_main_view();
}
