// The view users start in, made ready for a rotating drag: the frame benchmarks turn
// the model a little each frame by moving the pointer a few pixels away from the
// middle of their window.
#pragma once

#include "vykorvane/model/display_state.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/view_state_commands.h"

// The pointer `step` moves into the drag, in a window of the given size; after 40
// steps it starts over.
inline void rotate_a_little(int step, int width, int height) {
    g_pointer_x = width / 2 + 3 * (step % 40);
    g_pointer_y = height / 2 + 2 * (step % 40);
}

// The model as loaded, shown in `display` without the axis triad and undeformed from
// the start camera, the whole model and not a surface set, a rotating drag begun at
// the middle of the window.
inline void start_rotating_view(int display, int width, int height) {
    g_view_draw_state = view_model_loaded;
    g_extent_state = extent_to_compute;
    g_display_mode = display;
    g_structure_view_mode = view_undeformed;
    g_surface_view_state = surface_view_not_built;
    g_axis_triad_shown = triad_hidden;
    reset_camera();
    g_drag_kind = drag_rotate;
    g_mouse_drag_state = drag_started;
    rotate_a_little(0, width, height);
}
