// What the main view draws: the display mode and the structure view mode. Every
// part of the program may set them and then ask for a redraw.
#pragma once

// What the view draws (g_display_mode). The numbers are those the program has
// always used for them; a result's mode is also what its menu item sets.
enum DisplayMode : int {
    display_shaded = 130,
    display_hidden_line = 131,
    display_wire_frame = 132,
    display_stress_corner_nodes = 133,
    display_stress_per_element = 134,
    display_stress_gauss_points = 135,
    display_displacement_x = 136,
    display_displacement_y = 137,
    display_displacement_z = 138,
    display_picking = 139,
    display_displacement_magnitude = 140,
    display_nodal_force_x = 144,     // the next three follow in the order y, z, magnitude
    display_nodal_force_y = 145,
    display_nodal_force_z = 146,
    display_nodal_force_magnitude = 147,
};

// The displacement results X, Y, Z (136 to 138) and the nodal forces (144 to 147)
// form ranges.
inline bool is_displacement_component_mode(int mode) {
    return mode >= display_displacement_x && mode <= display_displacement_z;
}
inline bool is_nodal_force_mode(int mode) {
    return mode >= display_nodal_force_x && mode <= display_nodal_force_magnitude;
}

// Whether the structure is drawn deformed (g_structure_view_mode).
enum StructureViewMode : int {
    view_undeformed = 120,
    view_deformed = 122,
    view_deformed_over_undeformed = 123,
};

extern int g_display_mode;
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
