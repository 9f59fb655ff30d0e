// The GL drawing area of the main view: its attribute list, the redraw request that
// every part of the program uses, and the handlers around the scene pass.
#pragma once

#include <gtk/gtk.h>

// The attribute list handed to the GL area: RGBA, one bit per colour at least, a depth
// buffer of g_gl_attributes[gl_depth_size_index] bits, double buffering.
extern int g_gl_attributes[];
constexpr int gl_depth_size_index = 8;

// The GL area of the main view, created with the main window; nullptr before it
// exists and after the notebook around it is destroyed.
extern GtkWidget* g_main_gl_widget;

// The result readers stand above the view (post/result_loading.h): the shell installs
// them before the main window is shown, so the view does not depend on them. Each is
// called only when set; without them there is nothing to read, the frame draws what
// the arrays hold and a result chosen in the menu is refused.
struct ResultReadingHooks {
    // prepare_displayed_results, and whether it changed what the frame draws.
    bool (*refresh_displayed_results)() = nullptr;
    // Whether the frame may draw what the arrays hold, reading nothing.
    bool (*displayed_results_ready)() = nullptr;
    // Reads the result a display mode shows before the mode is set; false when it
    // cannot be read (the reason is said) and the mode stays.
    bool (*load_result_for_display)(int mode) = nullptr;
};
extern ResultReadingHooks g_result_reading_hooks;

// Asks the user interface to redraw the main view (the GTK one invalidates the whole
// main window, so the GL area gets an expose event), after the reading step. Draws
// nothing itself, so several requests before the next idle time give one pass.
void redraw_main_view();

// Whoever changes what the main view shows, or the files it shows, asks for this
// (every redraw request does): before the toolkit's next redraw, one idle step reads
// what the display needs (prepare_displayed_results), so the frame only draws. Several
// requests give one step.
void read_results_before_next_frame();

// A redraw request from a handler that chose what the view shows (a result, a load
// case, the deformed view, a display mode) or ended a run: the reading step runs at
// once instead of at the next idle time, so what the reading says (a status text, a
// box, a display given up) comes with the choice, before any later event.
void show_chosen_results();

// Every request to redraw but that of a pointer motion of a drag calls it: the next
// frame computes everything anew instead of taking it for a step of the camera alone,
// also when motions of the drag come before it is drawn.
void forget_camera_step();

// "realize" of the GL area (connected after the default handler).
void on_gl_area_realize(GtkWidget* widget, gpointer data);

// "configure_event": takes the new size into the projection, sets the viewport and
// the orthographic projection, and requests a redraw.
gboolean on_gl_area_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data);

// "motion_notify_event": records the pointer and the drag kind of the held buttons;
// the next frame applies the zoom, pan or rotation.
gboolean on_gl_area_motion(GtkWidget* widget, GdkEventMotion* event, gpointer data);

// "delete_event" of the main window, File > Exit and the toolbar's exit button: leaves
// the main loop.
gboolean on_main_window_delete(GtkWidget* widget, GdkEvent* event, gpointer data);

// One frame of the main view into the back buffer of the current GL context, without
// the buffer swap: clears the view; unless it has nothing to draw, computes a stale
// model extent, carries a drag on (advance_pointer_drag), draws the scene and runs the
// box pass of a box drag under way. It reads no file: a frame that finds the display's
// results not ready (displayed_results_ready) ends at the cleared view and asks for
// the reading step, which redraws when it changed anything. False when the frame ended
// at the cleared view (nothing to draw, results not ready or a file missing).
bool render_main_view(int width, int height);

// The GL area's "expose_event": renders the view from the current state and swaps.
gboolean on_gl_area_expose(GtkWidget* widget, GdkEventExpose* event, gpointer data);

// Keys of the main window and buttons and wheel of the GL area.
gboolean on_main_window_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data);
gboolean on_main_window_key_release(GtkWidget* widget, GdkEventKey* event, gpointer data);
gboolean on_gl_area_button_press(GtkWidget* widget, GdkEventButton* event, gpointer data);
gboolean on_gl_area_button_release(GtkWidget* widget, GdkEventButton* event, gpointer data);
gboolean on_gl_area_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer data);

// The default views of View > Default views and the toolbar: each use looks from the
// other side of the model than the one before.
void on_menu_view_xy(GtkWidget* widget, gpointer data);
void on_menu_view_xz(GtkWidget* widget, gpointer data);
void on_menu_view_yz(GtkWidget* widget, gpointer data);
