// The commands of the View and Postprocessor menus that change what the main view
// shows without asking for values. Each sets view codes and asks for a redraw; none
// draws.
#pragma once

#include "vykorvane/view/view_state_commands.h"

#include <gtk/gtk.h>

// Zoom factor 1, camera reset, redraw. Returns 0.
int reset_zoom();
// Switches the drawn element set between the whole model and its outer faces and
// redraws when something changed. Returns 0.
int toggle_surface_set();

// The labels and the deformed view belong to the project that showed them: closing
// it turns both off, menu items included, so the next project starts without them.
void reset_project_view_switches();

// Clears every node selection byte and element mark and redraws; no message, and the
// picked-face list stays. Returns 0.
int clear_selection();

void on_menu_autoscale(GtkWidget* widget, gpointer data);
void on_menu_shaded(GtkWidget* widget, gpointer data);
void on_menu_surface_mesh(GtkWidget* widget, gpointer data);
void on_menu_mesh(GtkWidget* widget, gpointer data);
void on_menu_picking(GtkWidget* widget, gpointer data);
void on_menu_coordinate_system(GtkWidget* widget, gpointer data);
void on_menu_deflected(GtkWidget* widget, gpointer data);
void on_menu_post_mesh(GtkWidget* widget, gpointer data);
void on_menu_surface_solid_view(GtkWidget* widget, gpointer data);
void on_menu_no_labels(GtkWidget* widget, gpointer data);

// The eleven result items: each sets its display mode and unchecks the ten others.
void on_menu_displacement_x(GtkWidget* widget, gpointer data);
void on_menu_displacement_y(GtkWidget* widget, gpointer data);
void on_menu_displacement_z(GtkWidget* widget, gpointer data);
void on_menu_displacement_magnitude(GtkWidget* widget, gpointer data);
void on_menu_stress_corner_nodes(GtkWidget* widget, gpointer data);
void on_menu_stress_per_element(GtkWidget* widget, gpointer data);
void on_menu_stress_gauss_points(GtkWidget* widget, gpointer data);
void on_menu_nodal_force_x(GtkWidget* widget, gpointer data);
void on_menu_nodal_force_y(GtkWidget* widget, gpointer data);
void on_menu_nodal_force_z(GtkWidget* widget, gpointer data);
void on_menu_nodal_force_magnitude(GtkWidget* widget, gpointer data);

// The twelve items of View > Constraints ("activate"): each sets g_constraint_filter
// to its code and unchecks the eleven others; the shown/hidden state of the symbols
// is not touched.
void on_menu_constraints_all(GtkWidget* widget, gpointer data);
void on_menu_constraints_u1(GtkWidget* widget, gpointer data);
void on_menu_constraints_u2(GtkWidget* widget, gpointer data);
void on_menu_constraints_u3(GtkWidget* widget, gpointer data);
void on_menu_constraints_u4(GtkWidget* widget, gpointer data);
void on_menu_constraints_u5(GtkWidget* widget, gpointer data);
void on_menu_constraints_u6(GtkWidget* widget, gpointer data);
void on_menu_constraints_u_given(GtkWidget* widget, gpointer data);
void on_menu_constraints_surface_loads(GtkWidget* widget, gpointer data);
void on_menu_constraints_forces_x(GtkWidget* widget, gpointer data);
void on_menu_constraints_forces_y(GtkWidget* widget, gpointer data);
void on_menu_constraints_forces_z(GtkWidget* widget, gpointer data);

// "Zoom +" and "Zoom -" of the three sizes: constraint symbols and Gauss points by
// 1.5, pick points by 1.3; then a redraw.
void on_menu_constraint_size_up(GtkWidget* widget, gpointer data);
void on_menu_constraint_size_down(GtkWidget* widget, gpointer data);
void on_menu_gauss_point_size_up(GtkWidget* widget, gpointer data);
void on_menu_gauss_point_size_down(GtkWidget* widget, gpointer data);
void on_menu_pick_point_size_up(GtkWidget* widget, gpointer data);
void on_menu_pick_point_size_down(GtkWidget* widget, gpointer data);
