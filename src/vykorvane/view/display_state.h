// What the main view draws: the display mode and the structure view mode. Every
// part of the program may set them and then ask for a redraw.
#pragma once

// 130 shaded, 131 hidden-line mesh, 132 wire-frame mesh, 133 to 135 stresses
// (corner nodes, per element, Gauss points), 136 to 138 displacement X, Y, Z,
// 139 picking, 140 displacement magnitude, 144 to 147 nodal force X, Y, Z, magnitude.
extern int g_display_mode;

// 120 undeformed, 122 deformed, 123 deformed over undeformed.
extern int g_structure_view_mode;

// 20 nothing to draw (the view shows only its background), 21 a model is loaded.
extern int g_view_draw_state;

// The uniform scale the scene pass applies after the camera (at least 0.05), and the
// step of the zoom commands.
extern double g_zoom_scale;
extern int g_zoom_step;

// 1 while a handler of a menu group that behaves like a radio group unchecks the other
// items of its group; every handler of that group returns at once while it is 1.
extern int g_result_menu_guard;      // the eleven result items of the Postprocessor menu
extern int g_constraint_menu_guard;  // the twelve items of View > Constraints
extern int g_label_menu_guard;       // the five items of View > Labels
