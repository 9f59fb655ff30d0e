/*
 * Defines the view's shared state with its starting values: shaded, undeformed, nothing to draw,
 * no surface set built and the model extent still to be computed.
 */
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"

int g_display_mode = display_shaded;
int g_structure_view_mode = view_undeformed;
int g_view_draw_state = view_nothing_to_draw;
std::int32_t g_surface_view_state = surface_view_not_built;
std::int32_t g_surface_extracted = flag_off;
std::int32_t g_surface_view_initialized = flag_off;
std::int32_t g_extent_state = extent_to_compute;
double g_zoom_scale = 1.0;
int g_zoom_step = 1;
int g_result_menu_guard = flag_off;
int g_constraint_menu_guard = flag_off;
int g_label_menu_guard = flag_off;
