#include "vykorvane/view/projection.h"

#include "vykorvane/model/state_flags.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"

#include <cmath>

int g_view_width = 0;
int g_view_height = 0;
double g_view_aspect = 1.0;
double g_ortho_bottom = -100.0;
double g_ortho_top = 100.0;
double g_origin_depth = 0.0;
double g_pointer_x = 0.0;
double g_pointer_y = 0.0;
int g_drag_kind = drag_zoom;
int g_mouse_drag_state = drag_idle;
int g_box_pick_active = flag_off;
int g_zoom_box_active = zoom_box_unused;
double g_zoom_drag_last_y = 0.0;
double g_drag_start_x = 0.0;
double g_drag_start_y = 0.0;

void scale_projection_base(double fycor) {
    g_ortho_bottom_base *= fycor;
    g_ortho_top_base *= fycor;
}

void set_view_size(int width, int height) {
    g_view_width = width > 0 ? width : 1;
    g_view_height = height > 0 ? height : 1;
    g_view_aspect = static_cast<double>(g_view_height) / g_view_width;
    g_ortho_bottom = g_ortho_bottom_base * g_view_aspect;
    g_ortho_top = g_ortho_top_base * g_view_aspect;
}

bool record_pointer_motion(double x, double y, bool button1, bool button2, bool button3) {
    const bool held[3] = {button1, button2, button3};
    const int kinds[3] = {drag_pan, drag_zoom, drag_rotate};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (!held[i]) continue;
        any = true;
        g_pointer_x = x;
        g_pointer_y = y;
        g_drag_kind = kinds[i];
        if (g_mouse_drag_state != drag_moving) g_mouse_drag_state = drag_started;
    }
    return any;
}

void advance_pointer_drag(int width, int height) {
    if (g_mouse_drag_state == drag_started) {
        g_mouse_drag_state = drag_moving;
        g_drag_start_x = g_pointer_x;
        g_drag_start_y = g_pointer_y;
        // The first motion of a drag must not jump.
        if (g_zoom_box_active != zoom_box_held) set_trackball_anchor(g_pointer_x, g_pointer_y);
        g_zoom_drag_last_y = g_pointer_y;
    }
    if (g_drag_kind == drag_zoom) {
        // Moving the pointer up enlarges.
        const double step = g_zoom_drag_last_y - g_pointer_y;
        if (std::fabs(step) < 300 && g_view_width > 0) g_zoom_scale += step / g_view_width;
        g_zoom_drag_last_y = g_pointer_y;
        if (g_zoom_scale < 0.05) g_zoom_scale = 0.05;
    }
    if (g_drag_kind == drag_rotate)
        camera_from_mouse_motion(g_pointer_x, g_pointer_y, width, height, 0, camera_motion_rotate, g_camera);
    if (g_drag_kind == drag_pan && g_box_pick_active != flag_on && g_zoom_box_active != zoom_box_held)
        camera_from_mouse_motion(g_pointer_x, g_pointer_y, width, height, 0, camera_motion_pan, g_camera);
}
