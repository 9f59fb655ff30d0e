/*
 * Drives the main view's GL area from inside the test process, with no user and no main loop left
 * running. Opening a window leaves its GL area in `g_main_gl_widget`, which the drawing and
 * picking helpers then use, so it must come first. The picking helpers draw a pass, project node
 * coordinates through the matrices that pass left in `g_main_view_pass`, and hand made-up GDK
 * events straight to the view's handlers.
 */
#include "gl_test_window.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/widgets/dialog_support.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gdk/gdkkeysyms.h>

#include <gtkgl/gtkglarea.h>

#include <algorithm>

GtkWidget* open_main_view_window(int width, int height, int depth_bits) {
    if (!gtk_init_check(nullptr, nullptr) || !gdk_gl_query()) return nullptr;
    // The result readers as the shell installs them with the main window.
    g_result_reading_hooks.refresh_displayed_results = refresh_displayed_results;
    g_result_reading_hooks.displayed_results_ready = displayed_results_ready;
    g_result_reading_hooks.load_result_for_display = load_result_for_display;
    // Sizes are name and value pairs, while RGBA and DOUBLEBUFFER stand alone; `GDK_GL_NONE` ends
    // the list.
    int attributes[] = {GDK_GL_RGBA, GDK_GL_RED_SIZE,   1,          GDK_GL_GREEN_SIZE,   1,          GDK_GL_BLUE_SIZE,
                        1,           GDK_GL_DEPTH_SIZE, depth_bits, GDK_GL_DOUBLEBUFFER, GDK_GL_NONE};
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_main_gl_widget = gtk_gl_area_new(attributes);
    if (!g_main_gl_widget) {
        gtk_widget_destroy(window);
        return nullptr;
    }
    gtk_widget_set_size_request(g_main_gl_widget, width, height);
    gtk_container_add(GTK_CONTAINER(window), g_main_gl_widget);
    gtk_widget_show_all(window);
    while (gtk_events_pending()) gtk_main_iteration();
    // The context can be made current only once the widget is realized, hence the show and the
    // drained event queue before it.
    if (!gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) {
        close_main_view_window(window);
        return nullptr;
    }
    on_gl_area_realize(g_main_gl_widget, nullptr);
    return window;
}

// Destroying the toplevel destroys the GL area inside it, so both pointers are cleared and a
// second call does nothing.
void close_main_view_window(GtkWidget*& window) {
    if (window) gtk_widget_destroy(window);
    window = nullptr;
    g_main_gl_widget = nullptr;
}

void drawn_node_pixel(int n, double& x, double& y) {
    const PassMatrices& pass = g_main_view_pass;
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(g_draw_x[n], g_draw_y[n], g_draw_z[n], pass.modelview, pass.projection, pass.viewport, &wx, &wy, &wz);
    x = wx;
    // GL counts window y from the bottom, GDK from the top: in a view 300 pixels high, wy = 100
    // becomes y = 200.
    y = pass.viewport[3] - wy;
}

void draw_main_view_pass() {
    gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget));
    render_main_view(g_main_gl_widget->allocation.width, g_main_gl_widget->allocation.height);
    glFinish();
}

void ctrl_click_drawn_node(int n) {
    // Drawn first so that the projection below uses the present camera and size, not those of an
    // earlier frame.
    draw_main_view_pass();
    double x = 0, y = 0;
    drawn_node_pixel(n, x, y);
    GdkEventButton event{};
    event.type = GDK_BUTTON_PRESS;
    event.button = 1;
    event.x = x;
    event.y = y;
    event.state = GDK_CONTROL_MASK;
    on_gl_area_button_press(g_main_gl_widget, &event, nullptr);
    while (gtk_events_pending()) gtk_main_iteration();
}

void draw_pick_band_over(const std::vector<int>& nodes, double margin) {
    draw_main_view_pass();
    // The limits start inside out so that the first node replaces all four; `nodes` must therefore
    // not be empty.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (int n : nodes) {
        double x = 0, y = 0;
        drawn_node_pixel(n, x, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    GdkEventKey key{};
    key.type = GDK_KEY_PRESS;
    key.keyval = GDK_Alt_L;
    on_main_window_key_press(g_main_window, &key, nullptr);
    // Nodes at (100, 80) and (140, 120) with a margin of 5 give a drag from (95, 75) to (145,
    // 125).
    const double corners[2][2] = {{left - margin, top - margin}, {right + margin, bottom + margin}};
    for (const auto& corner : corners) {
        GdkEventMotion motion{};
        motion.type = GDK_MOTION_NOTIFY;
        motion.x = corner[0];
        motion.y = corner[1];
        // No press event is sent; the button counts as held through this mask alone.
        motion.state = GDK_BUTTON1_MASK;
        on_gl_area_motion(g_main_gl_widget, &motion, nullptr);
        draw_main_view_pass();
    }
    // The same event is reused, so the release carries the Alt key value set above.
    key.type = GDK_KEY_RELEASE;
    on_main_window_key_release(g_main_window, &key, nullptr);
}

void set_view_start_state(int width, int height) {
    g_surface_extracted = g_surface_view_state = g_surface_view_initialized = flag_off;
    g_bad_element_filter = element_filter_off;
    g_label_mode = label_none;
    g_view_draw_state = view_model_loaded;
    g_extent_state = extent_to_compute;
    g_display_mode = display_shaded;
    g_structure_view_mode = view_undeformed;
    g_constraints_shown = constraints_hidden;
    g_post_mesh_overlay = post_mesh_on;
    g_axis_triad_shown = triad_hidden;
    g_logo_image = nullptr;
    g_zoom_scale = 1.0;
    g_drag_kind = 0;
    g_mouse_drag_state = drag_idle;
    g_pointer_x = g_pointer_y = 0;
    g_vfont_use = 0;
    g_user_range_enabled = flag_off;
    reset_camera();
    set_view_size(width, height);
    // Needs a current GL context, and keeps GL's viewport at the size just given to the view.
    glViewport(0, 0, width, height);
}
