#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"

namespace {

// Each use looks from the other side than the last one; the zoom scale stays.
void show_default_view(int& side_flag, void (*set_camera_on_axis)(int)) {
    g_extent_state = extent_to_compute;
    g_zoom_step = 1;
    if (side_flag == 0) {
        set_camera_on_axis(1);
        side_flag = 1;
    } else {
        set_camera_on_axis(-1);
        side_flag = 0;
    }
    redraw_main_view();
}

}  // namespace

void on_menu_view_xy(GtkWidget* /*widget*/, gpointer /*data*/) {
    show_default_view(g_view_xy_side, set_camera_on_z_axis);
}
void on_menu_view_xz(GtkWidget* /*widget*/, gpointer /*data*/) {
    show_default_view(g_view_xz_side, set_camera_on_y_axis);
}
void on_menu_view_yz(GtkWidget* /*widget*/, gpointer /*data*/) {
    show_default_view(g_view_yz_side, set_camera_on_x_axis);
}
