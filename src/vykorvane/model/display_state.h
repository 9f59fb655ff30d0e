// What the main view draws: the display mode, the structure view mode, whether the
// surface set or the whole model is drawn, and the markers that ask for a fresh
// model extent. Every part of the program may set them and then ask for a redraw;
// the values are the numbers the program has always used for them.
#pragma once

#include <cstdint>

// What the view draws (g_display_mode). A result's mode is also what its menu item sets.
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
    display_temperatures = 142,   // the temperature page's view
    display_topology = 143,       // the element densities of a topology optimisation
    display_nodal_force_x = 144,  // the next three follow in the order y, z, magnitude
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
// The three stress results: at corner nodes, per element, at Gauss points.
inline bool is_stress_display_mode(int mode) {
    return mode == display_stress_corner_nodes || mode == display_stress_per_element ||
        mode == display_stress_gauss_points;
}

// Whether the structure is drawn deformed (g_structure_view_mode).
enum StructureViewMode : int {
    view_undeformed = 120,
    view_deformed = 122,
    view_deformed_over_undeformed = 123,
};

extern int g_display_mode;
extern int g_structure_view_mode;

// Whether the view has a model to draw (g_view_draw_state).
enum ViewDrawState : int {
    view_nothing_to_draw = 20,  // the view shows only its background
    view_model_loaded = 21,
};
extern int g_view_draw_state;

// Which set the view draws of a volume mesh (g_surface_view_state).
enum SurfaceViewState : std::int32_t {
    surface_view_not_built = 0,  // no surface set yet: the whole model is drawn
    surface_view_surface = 1,    // the outer surface is drawn
    surface_view_whole_model = 2,
};
extern std::int32_t g_surface_view_state;

// 1 once the surface extraction found a volume element in the open project; the
// project commands set it back to 0.
extern std::int32_t g_surface_extracted;
// 1 once the surface set was built for the open project.
extern std::int32_t g_surface_view_initialized;

// The model extent (g_extent_state): computed again on the next redraw, or computed.
extern std::int32_t g_extent_state;
constexpr std::int32_t extent_to_compute = 150;
constexpr std::int32_t extent_computed = 152;

// The uniform scale the scene pass applies after the camera (at least 0.05), and the
// step of the zoom commands.
extern double g_zoom_scale;
extern int g_zoom_step;

// 1 while a handler of a menu group that behaves like a radio group unchecks the other
// items of its group; every handler of that group returns at once while it is 1.
extern int g_result_menu_guard;      // the eleven result items of the Postprocessor menu
extern int g_constraint_menu_guard;  // the twelve items of View > Constraints
extern int g_label_menu_guard;       // the five items of View > Labels
