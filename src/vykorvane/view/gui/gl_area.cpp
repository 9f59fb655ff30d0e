#include "vykorvane/view/gui/gl_area.h"

#include "vykorvane/model/display_state.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/view_sharing.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/kept_drawing.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/gui/scene_pass.h"

#include <GL/gl.h>
#include <gtkgl/gtkglarea.h>

int g_gl_attributes[] = {GDK_GL_RGBA, GDK_GL_RED_SIZE,   1, GDK_GL_GREEN_SIZE,   1,          GDK_GL_BLUE_SIZE,
                         1,           GDK_GL_DEPTH_SIZE, 1, GDK_GL_DOUBLEBUFFER, GDK_GL_NONE};
static_assert(sizeof(g_gl_attributes) / sizeof(int) == 11, "the attribute list");

GtkWidget* g_main_gl_widget = nullptr;
ResultReadingHooks g_result_reading_hooks;

namespace {

// Since the last frame: a pointer motion carried a drag on, and anything else asked
// for a redraw. A frame that only motions asked for changes nothing but the camera.
bool g_camera_step_pending = false;
bool g_other_redraw_pending = false;

// The idle step that reads before the next frame, while one is due.
guint g_reading_source = 0;

// Before the toolkit's redraw (GDK_PRIORITY_REDRAW is G_PRIORITY_HIGH_IDLE + 20).
constexpr int reading_priority = G_PRIORITY_HIGH_IDLE + 10;

// True while a step reads: a box it raises runs the main loop, whose frames may ask
// for a step again.
bool g_reading = false;

// A frame found the results not ready and showed the cleared view.
bool g_frame_waits = false;

bool refresh_results() {
    return g_result_reading_hooks.refresh_displayed_results && g_result_reading_hooks.refresh_displayed_results();
}

bool results_ready() {
    return !g_result_reading_hooks.displayed_results_ready || g_result_reading_hooks.displayed_results_ready();
}

void run_reading_step() {
    // The step under way redraws when it is done if it changed anything. A view with
    // nothing to draw reads nothing either, as its frame does: the request that gives
    // it a model schedules the step again.
    if (g_reading || g_view_draw_state == view_nothing_to_draw || model_being_filled()) return;
    g_reading = true;
    // The second view may have drawn last with its own display mode.
    take_display_mode_for_view(main_view_number);
    // Any redraw already asked for follows this step; a frame that came too early is
    // drawn again only when something changed, so a missing file ends the round.
    const bool changed = refresh_results();
    g_reading = false;
    const bool frame_waits = g_frame_waits;
    g_frame_waits = false;
    if (changed && frame_waits) redraw_main_view();
}

gboolean on_reading_step(gpointer /*data*/) {
    g_reading_source = 0;
    run_reading_step();
    return FALSE;
}

}  // namespace

void read_results_before_next_frame() {
    if (g_reading_source == 0) g_reading_source = g_idle_add_full(reading_priority, on_reading_step, nullptr, nullptr);
}

void redraw_main_view() {
    forget_camera_step();
    read_results_before_next_frame();
    user_interface().redraw_main_view();
}

void show_chosen_results() {
    redraw_main_view();
    if (g_reading_source != 0) g_source_remove(g_reading_source);
    g_reading_source = 0;
    run_reading_step();
}

void forget_camera_step() { g_other_redraw_pending = true; }

void on_gl_area_realize(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (!g_main_gl_widget || !gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) return;
    // Display lists belong to one context: a new context needs the font again.
    g_font_lists_built = flag_off;
    build_bitmap_font_lists();
    // So do buffer objects.
    forget_kept_buffers();
    keep_frame_memory();
}

bool render_main_view(int width, int height) {
    // The clear goes first, so that GL fills it while the data are made ready.
    clear_main_view();
    // A frame that ends at the cleared view shows no target to pick.
    g_main_view_pass.recorded = false;
    // A model being filled behind a run box is not drawn half filled.
    if (g_view_draw_state == view_nothing_to_draw || model_being_filled()) return false;
    if (g_extent_state == extent_to_compute) compute_model_extent();
    if (!results_ready()) {
        g_frame_waits = true;
        read_results_before_next_frame();
        return false;
    }
    // A step of a drag under way, asked for by a pointer motion alone; the first frame
    // of a drag draws everything anew.
    const bool only_camera_moved =
        g_camera_step_pending && !g_other_redraw_pending && g_mouse_drag_state == drag_moving;
    g_camera_step_pending = g_other_redraw_pending = false;
    advance_pointer_drag(width, height);
    draw_main_view_scene(only_camera_moved);
    // The box pass of a drag under way, with the matrices the scene was drawn with.
    // Only during the drag: a pass at the box start after the button went up would
    // toggle a node on every redraw.
    if (g_drag_kind == drag_pan && g_box_pick_active == flag_on && g_mouse_drag_state == drag_moving)
        pick_selection_box(g_pointer_x, g_pointer_y);
    return true;
}

// Every early end of the frame still swaps, so a cleared view is always shown.
gboolean on_gl_area_expose(GtkWidget* /*widget*/, GdkEventExpose* /*event*/, gpointer /*data*/) {
    if (!g_main_gl_widget || !gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) return TRUE;
    GtkAllocation allocation;
    gtk_widget_get_allocation(g_main_gl_widget, &allocation);
    // The second view may have drawn last with its own display mode.
    take_display_mode_for_view(main_view_number);
    render_main_view(allocation.width, allocation.height);
    gtk_gl_area_swap_buffers(GTK_GL_AREA(g_main_gl_widget));
    glFlush();
    return TRUE;
}

gboolean on_gl_area_configure(GtkWidget* /*widget*/, GdkEventConfigure* /*event*/, gpointer /*data*/) {
    if (!g_main_gl_widget || !gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) return TRUE;
    GtkAllocation allocation;
    gtk_widget_get_allocation(g_main_gl_widget, &allocation);
    set_view_size(allocation.width, allocation.height);

    glViewport(0, 0, g_view_width, g_view_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    g_origin_depth = camera_origin_depth(g_camera);
    glOrtho(g_ortho_left, g_ortho_right, g_ortho_bottom, g_ortho_top, g_ortho_near + g_origin_depth,
            g_ortho_far + g_origin_depth);
    glMatrixMode(GL_MODELVIEW);
    redraw_main_view();
    return TRUE;
}

gboolean on_gl_area_motion(GtkWidget* /*widget*/, GdkEventMotion* event, gpointer /*data*/) {
    const bool changed = record_pointer_motion(event->x, event->y, event->state & GDK_BUTTON1_MASK,
                                               event->state & GDK_BUTTON2_MASK, event->state & GDK_BUTTON3_MASK);
    if (changed) {
        const bool other = g_other_redraw_pending;
        redraw_main_view();
        g_other_redraw_pending = other;
        g_camera_step_pending = true;
    }
    return TRUE;
}

gboolean on_main_window_delete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer /*data*/) {
    // Only the main loop of start-up ends here; outside it there is nothing to leave.
    if (gtk_main_level() > 0) gtk_main_quit();
    return TRUE;
}
