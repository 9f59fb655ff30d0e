#include "vykorvane/view/gui/view_commands.h"

#include "vykorvane/model/display_state.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/node_information.h"
#include "vykorvane/view/view_state_commands.h"

int reset_zoom() {
    reset_view_zoom();
    redraw_main_view();
    return 0;
}

int toggle_surface_set() {
    if (switch_drawn_surface_set()) redraw_main_view();
    return 0;
}

namespace {

void show_display_mode(int mode) {
    set_display_mode(mode);
    redraw_main_view();
}

// The eleven result items behave like a radio group: the chosen one sets its mode and
// unchecks the others, whose own "toggled" handlers return at once under the guard.
struct ResultItem {
    MenuCheck item;
    int mode;
};
const ResultItem result_items[] = {
    {MenuCheck::disp_x, display_displacement_x},
    {MenuCheck::disp_y, display_displacement_y},
    {MenuCheck::disp_z, display_displacement_z},
    {MenuCheck::disp_magnitude, display_displacement_magnitude},
    {MenuCheck::stress_corner, display_stress_corner_nodes},
    {MenuCheck::stress_element, display_stress_per_element},
    {MenuCheck::stress_gauss, display_stress_gauss_points},
    {MenuCheck::force_x, display_nodal_force_x},
    {MenuCheck::force_y, display_nodal_force_y},
    {MenuCheck::force_z, display_nodal_force_z},
    {MenuCheck::force_magnitude, display_nodal_force_magnitude},
};

void choose_result(int mode) {
    if (menu_group_busy(ViewMenuGroup::results)) return;
    const MenuGroupUpdate update(ViewMenuGroup::results);
    // A result is shown only once it is read: zeros must never pass for results. When
    // it cannot be read the reader has said why, and the display stays as it was.
    const bool loaded =
        g_result_reading_hooks.load_result_for_display && g_result_reading_hooks.load_result_for_display(mode);
    const int shown = show_result_mode(mode, loaded);
    if (loaded) {
        for (const ResultItem& r : result_items)
            if (r.mode != mode) user_interface().set_menu_check(r.item, false);
    } else {
        for (const ResultItem& r : result_items) user_interface().set_menu_check(r.item, r.mode == shown);
    }
    redraw_main_view();
}

void set_check(MenuCheck item, bool active) { user_interface().set_menu_check(item, active); }

// The twelve filter items behave like a radio group too; unchecking an item by
// program emits its "activate", which the guard turns away.
struct FilterItem {
    MenuCheck item;
    int filter;
};
const FilterItem filter_items[] = {
    {MenuCheck::constraints_all, constraint_filter_all},
    {MenuCheck::constraints_u1, 218},
    {MenuCheck::constraints_u2, 220},
    {MenuCheck::constraints_u3, 222},
    {MenuCheck::constraints_u4, 224},
    {MenuCheck::constraints_u5, 226},
    {MenuCheck::constraints_u6, 228},
    {MenuCheck::constraints_u_given, 230},
    {MenuCheck::constraints_surface_loads, 232},
    {MenuCheck::constraints_forces_x, 234},
    {MenuCheck::constraints_forces_y, 236},
    {MenuCheck::constraints_forces_z, 238},
};

void choose_filter(int filter) {
    if (menu_group_busy(ViewMenuGroup::constraints)) return;
    {
        const MenuGroupUpdate update(ViewMenuGroup::constraints);
        for (const FilterItem& f : filter_items)
            if (f.filter != filter) set_check(f.item, false);
    }
    set_constraint_filter(filter);
    redraw_main_view();
}

// "Zoom +" multiplies and "Zoom -" divides by the same factor, so one undoes the
// other up to rounding.
void scale_size(SymbolSize which, double factor, bool enlarge) {
    scale_symbol_size(which, factor, enlarge);
    redraw_main_view();
}

}  // namespace

void on_menu_autoscale(GtkWidget* /*widget*/, gpointer /*data*/) { reset_zoom(); }
void on_menu_shaded(GtkWidget* /*widget*/, gpointer /*data*/) { show_display_mode(display_shaded); }
void on_menu_surface_mesh(GtkWidget* /*widget*/, gpointer /*data*/) {
    show_mesh_display(false);
    redraw_main_view();
}
void on_menu_mesh(GtkWidget* /*widget*/, gpointer /*data*/) {
    show_mesh_display(true);
    redraw_main_view();
}
void on_menu_picking(GtkWidget* /*widget*/, gpointer /*data*/) { show_display_mode(display_picking); }

void on_menu_coordinate_system(GtkWidget* /*widget*/, gpointer /*data*/) {
    toggle_axis_triad();
    redraw_main_view();
}

void on_menu_deflected(GtkWidget* /*widget*/, gpointer /*data*/) {
    toggle_deflected_view();
    redraw_main_view();
}

void on_menu_post_mesh(GtkWidget* /*widget*/, gpointer /*data*/) {
    toggle_post_mesh_overlay();
    redraw_main_view();
}

void on_menu_surface_solid_view(GtkWidget* /*widget*/, gpointer /*data*/) { toggle_surface_set(); }

void on_menu_no_labels(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (menu_group_busy(ViewMenuGroup::labels)) return;
    drop_labels();
    remove_node_info_panel();
    {
        const MenuGroupUpdate update(ViewMenuGroup::labels);
        set_check(MenuCheck::label_pick_nodes, false);
        set_check(MenuCheck::label_elements, false);
        set_check(MenuCheck::label_all, false);
        set_check(MenuCheck::label_nodes, false);
        set_check(MenuCheck::no_labels, true);
    }
    redraw_main_view();
}

void on_menu_displacement_x(GtkWidget* /*widget*/, gpointer /*data*/) { choose_result(display_displacement_x); }
void on_menu_displacement_y(GtkWidget* /*widget*/, gpointer /*data*/) { choose_result(display_displacement_y); }
void on_menu_displacement_z(GtkWidget* /*widget*/, gpointer /*data*/) { choose_result(display_displacement_z); }
void on_menu_displacement_magnitude(GtkWidget* /*widget*/, gpointer /*data*/) {
    choose_result(display_displacement_magnitude);
}
void on_menu_stress_corner_nodes(GtkWidget* /*widget*/, gpointer /*data*/) {
    choose_result(display_stress_corner_nodes);
}
void on_menu_stress_per_element(GtkWidget* /*widget*/, gpointer /*data*/) { choose_result(display_stress_per_element); }
void on_menu_stress_gauss_points(GtkWidget* /*widget*/, gpointer /*data*/) {
    choose_result(display_stress_gauss_points);
}
void on_menu_nodal_force_x(GtkWidget* /*widget*/, gpointer /*data*/) { choose_result(display_nodal_force_x); }
void on_menu_nodal_force_y(GtkWidget* /*widget*/, gpointer /*data*/) { choose_result(display_nodal_force_y); }
void on_menu_nodal_force_z(GtkWidget* /*widget*/, gpointer /*data*/) { choose_result(display_nodal_force_z); }
void on_menu_nodal_force_magnitude(GtkWidget* /*widget*/, gpointer /*data*/) {
    choose_result(display_nodal_force_magnitude);
}

void reset_project_view_switches() {
    {
        const MenuGroupUpdate update(ViewMenuGroup::labels);
        for (MenuCheck item : {MenuCheck::no_labels, MenuCheck::label_pick_nodes, MenuCheck::label_nodes,
                               MenuCheck::label_elements, MenuCheck::label_all})
            set_check(item, false);
    }
    reset_label_switches();
    // Unchecking runs the item's handler, which flips the switch: set it afterwards,
    // so a switch and an item that disagreed both end off.
    set_check(MenuCheck::deflected, false);
    clear_deflected_switch();
}

int clear_selection() {
    clear_view_selection();
    redraw_main_view();
    return 0;
}

void on_menu_constraints_all(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(constraint_filter_all); }
void on_menu_constraints_u1(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(218); }
void on_menu_constraints_u2(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(220); }
void on_menu_constraints_u3(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(222); }
void on_menu_constraints_u4(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(224); }
void on_menu_constraints_u5(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(226); }
void on_menu_constraints_u6(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(228); }
void on_menu_constraints_u_given(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(230); }
void on_menu_constraints_surface_loads(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(232); }
void on_menu_constraints_forces_x(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(234); }
void on_menu_constraints_forces_y(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(236); }
void on_menu_constraints_forces_z(GtkWidget* /*widget*/, gpointer /*data*/) { choose_filter(238); }

void on_menu_constraint_size_up(GtkWidget* /*widget*/, gpointer /*data*/) {
    scale_size(SymbolSize::constraints, 1.5, true);
}
void on_menu_constraint_size_down(GtkWidget* /*widget*/, gpointer /*data*/) {
    scale_size(SymbolSize::constraints, 1.5, false);
}
void on_menu_gauss_point_size_up(GtkWidget* /*widget*/, gpointer /*data*/) {
    scale_size(SymbolSize::gauss_points, 1.5, true);
}
void on_menu_gauss_point_size_down(GtkWidget* /*widget*/, gpointer /*data*/) {
    scale_size(SymbolSize::gauss_points, 1.5, false);
}
void on_menu_pick_point_size_up(GtkWidget* /*widget*/, gpointer /*data*/) {
    scale_size(SymbolSize::pick_points, 1.3, true);
}
void on_menu_pick_point_size_down(GtkWidget* /*widget*/, gpointer /*data*/) {
    scale_size(SymbolSize::pick_points, 1.3, false);
}
