#include "vykorvane/view/display_state.h"

int g_display_mode = display_shaded;
int g_structure_view_mode = view_undeformed;
int g_view_draw_state = 20;
double g_zoom_scale = 1.0;
int g_zoom_step = 1;
int g_result_menu_guard = 0;
int g_constraint_menu_guard = 0;
int g_label_menu_guard = 0;
