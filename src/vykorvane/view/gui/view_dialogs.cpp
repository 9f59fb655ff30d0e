#include "vykorvane/view/gui/view_dialogs.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/dialog_values.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/node_information.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/modal.h"

#include <GL/gl.h>
#include <gtkgl/gtkglarea.h>

#include <algorithm>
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
    if (ok)
        for (std::size_t k = 0; k < entries.size(); ++k) values[k] = gtk_entry_get_text(GTK_ENTRY(entries[k]));
    gtk_widget_destroy(dialog);
    return ok;
}

void set_label_check(MenuCheck item, bool active) {
    g_label_menu_guard = flag_on;
    user_interface().set_menu_check(item, active);
    g_label_menu_guard = flag_off;
}

// Unchecks the other Labels items and checks `own`, without running their handlers.
void check_only(MenuCheck own) {
    g_label_menu_guard = flag_on;
    for (MenuCheck item : {MenuCheck::no_labels, MenuCheck::label_pick_nodes, MenuCheck::label_nodes,
                           MenuCheck::label_elements, MenuCheck::label_all})
        if (item != own) user_interface().set_menu_check(item, false);
    user_interface().set_menu_check(own, true);
    g_label_menu_guard = flag_off;
}

void clear_element_marks() {
    if (g_element_selected && g_element_count > 0)
        std::fill(g_element_selected, g_element_selected + g_element_count, 0);
}

int saved_mode_of(int mode) { return mode == display_picking ? display_shaded : mode; }

// The node and element label switches: on with a range dialog, off back to the display
// that was shown before.
void switch_labels(int own_mode, MenuCheck own_item, std::int32_t& first, std::int32_t& last, const char* title) {
    if (g_label_menu_guard == flag_on) return;
    const bool elements = own_mode == label_elements;
    if (elements) clear_element_marks();
    if (g_label_mode == own_mode) {
        set_label_check(own_item, false);
        if (elements) {
            if (g_element_label_first == 0) g_element_label_first = 1;
            if (g_element_label_last == 0)
                g_element_label_last =
                    g_surface_view_state == surface_view_surface ? g_alt_element_count : g_element_count;
        }
        g_label_mode = label_none;
        g_display_mode = g_label_saved_display_mode;
        redraw_main_view();
        return;
    }
    g_label_saved_display_mode = saved_mode_of(g_display_mode);
    remove_node_info_panel();
    check_only(own_item);
    std::vector<std::string> values = {format_ld(first), format_ld(last)};
    if (run_value_dialog(title, {in_language("Von", "From"), in_language("Bis", "To")}, values)) {
        first = static_cast<std::int32_t>(entry_integer(values[0]));
        last = static_cast<std::int32_t>(entry_integer(values[1]));
        g_display_mode = display_wire_frame;
        g_label_mode = own_mode;
    }
    redraw_main_view();
}

}  // namespace

void on_menu_label_nodes(GtkWidget* /*widget*/, gpointer /*data*/) {
    switch_labels(label_nodes, MenuCheck::label_nodes, g_node_label_first, g_node_label_last,
                  in_language("KNOTENNUM.", "NODE NUM.."));
}

void on_menu_label_elements(GtkWidget* /*widget*/, gpointer /*data*/) {
    switch_labels(label_elements, MenuCheck::label_elements, g_element_label_first, g_element_label_last,
                  in_language("ELEMENTNUM.", "ELEMENT NUM.."));
}

void on_menu_label_all(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (g_label_menu_guard == flag_on) return;
    if (g_label_mode == label_all) {
        set_label_check(MenuCheck::label_all, false);
        g_label_mode = label_none;
        g_display_mode = g_label_saved_display_mode;
    } else {
        g_label_saved_display_mode = saved_mode_of(g_display_mode);
        remove_node_info_panel();
        check_only(MenuCheck::label_all);
        g_label_mode = label_all;
        g_display_mode = display_wire_frame;
    }
    redraw_main_view();
}

void on_menu_magnifications(GtkWidget* /*widget*/, gpointer /*data*/) {
    std::vector<std::string> values;
    for (double m : g_magnification) values.push_back(format_g(m));
    if (!run_value_dialog(in_language("VERGROESSERUNG VER.", "MAGNIFICATION DEFL."), {"FUX", "FUY", "FUZ"}, values))
        return;
    for (int k = 0; k < 3; ++k) g_magnification[k] = entry_real(values[k]);
    redraw_main_view();
}

void on_menu_rotations_3d(GtkWidget* /*widget*/, gpointer /*data*/) {
    std::vector<std::string> values;
    for (double r : g_view_rotation) values.push_back(format_g(r));
    if (!run_value_dialog(in_language("ROTATIONEN 3-D", "ROTATIONS 3-D"), {"ROTX", "ROTY", "ROTZ"}, values)) return;
    for (int k = 0; k < 3; ++k) g_view_rotation[k] = entry_real(values[k]);
    // Always from the default view: the angles are absolute.
    reset_zoom();
    g_camera = rotated_default_camera(g_view_rotation);
    redraw_main_view();
}

void on_menu_z_limit(GtkWidget* /*widget*/, gpointer /*data*/) {
    std::vector<std::string> values = {format_g(g_ortho_near), format_g(g_ortho_far)};
    if (!run_value_dialog(in_language("Z-Limit zum Betrachter", "Z Limit towards you"), {"Clipping -Z", "Clipping +Z"},
                          values))
        return;
    const double near_value = entry_real(values[0]), far_value = entry_real(values[1]);
    if (!z_limits_usable(near_value, far_value)) {
        // Equal values give a GL error and a blank view: keep the old ones.
        user_interface().push_status_text(
            in_language("Z-Limit: -Z und +Z muessen verschieden sein", "Z-limit: -Z and +Z must differ"));
        return;
    }
    g_ortho_near = near_value;
    g_ortho_far = far_value;
    if (g_main_gl_widget && gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) {
        glViewport(0, 0, g_view_width, g_view_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(g_ortho_left, g_ortho_right, g_ortho_bottom, g_ortho_top, g_ortho_near + g_origin_depth,
                g_ortho_far + g_origin_depth);
        glMatrixMode(GL_MODELVIEW);
    }
    redraw_main_view();
}
