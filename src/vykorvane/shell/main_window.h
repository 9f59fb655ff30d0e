// The main window: menu bar, toolbar box, the notebook whose first page holds the 3-D
// view, and two status bars. Its widgets are built once at start and live until the
// program ends; other parts put their panels and pages into the boxes named here.
#pragma once

#include "vykorvane/model/user_interface.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/status_bars.h"

#include <gtk/gtk.h>

extern GtkWidget* g_main_vbox;          // fills the window
extern GtkWidget* g_toolbar_box;        // the main toolbar and the side toolbars
extern GtkWidget* g_notebook_scroller;  // scrolled window around the notebook
extern GtkWidget* g_main_notebook;      // page 0 is the 3-D view
extern GtkWidget* g_work_hbox;          // page 0: the tool-panel box, then a side panel
extern GtkWidget* g_tool_panel_box;     // the GL area, then the open tool panel below it
extern GtkWidget* g_side_panel_box;     // the open side panel (replaced by each builder)
extern GtkWidget* g_side_panel_frame;   // empty; hidden by the side-panel builders

// Check items that handlers of their group and other parts set or read.
extern GtkWidget* g_menu_constraints_all_item;
extern GtkWidget* g_menu_constraints_u1_item;
extern GtkWidget* g_menu_constraints_u2_item;
extern GtkWidget* g_menu_constraints_u3_item;
extern GtkWidget* g_menu_constraints_u4_item;
extern GtkWidget* g_menu_constraints_u5_item;
extern GtkWidget* g_menu_constraints_u6_item;
extern GtkWidget* g_menu_constraints_u_given_item;
extern GtkWidget* g_menu_constraints_surface_loads_item;
extern GtkWidget* g_menu_constraints_forces_x_item;
extern GtkWidget* g_menu_constraints_forces_y_item;
extern GtkWidget* g_menu_constraints_forces_z_item;
extern GtkWidget* g_menu_no_labels_item;
extern GtkWidget* g_menu_label_pick_nodes_item;
extern GtkWidget* g_menu_label_nodes_item;
extern GtkWidget* g_menu_label_elements_item;
extern GtkWidget* g_menu_label_all_item;
extern GtkWidget* g_menu_deflected_item;
extern GtkWidget* g_menu_range_of_results_item;
extern GtkWidget* g_menu_disp_x_item;
extern GtkWidget* g_menu_disp_y_item;
extern GtkWidget* g_menu_disp_z_item;
extern GtkWidget* g_menu_disp_magnitude_item;
extern GtkWidget* g_menu_stress_corner_item;
extern GtkWidget* g_menu_stress_element_item;
extern GtkWidget* g_menu_stress_gauss_item;
extern GtkWidget* g_menu_force_x_item;
extern GtkWidget* g_menu_force_y_item;
extern GtkWidget* g_menu_force_z_item;
extern GtkWidget* g_menu_force_magnitude_item;

// The check item `item` of the menus, checked or not; nothing before the menus exist.
void set_menu_check_item(MenuCheck item, bool active);

// The top-level window with its title, icon, default size, logo and key handlers.
void create_main_window();

// The empty layout boxes.
void create_layout_boxes();

// true when the display offers OpenGL (the toolkit must be initialised).
bool opengl_available();

// The GL area of the 3-D view with its handlers; false when the display has no
// visual with the attributes of g_gl_attributes.
bool create_main_gl_area();

// The menu bar with every menu, built in the language of g_language.
GtkWidget* build_menu_bar();

// The main toolbar inside its own horizontal box.
GtkWidget* build_main_toolbar();

// Packs the GL area, the notebook with the 3-D view page, the toolbar box and the
// window's column, and shows the window with all its children.
void assemble_main_window(GtkWidget* menu_bar);

// Every window-building step of the start-up after the toolkit and the settings are
// read: false, with nothing shown, when the display offers no OpenGL.
bool build_main_window();
