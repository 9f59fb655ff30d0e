#include "vykorvane/model/environment_file.h"
#include "vykorvane/view/gl_area.h"
#include "vykorvane/view/projection.h"

// The keys pass on to the focused widget.
gboolean on_main_window_key_press(GtkWidget* /*widget*/, GdkEventKey* /*event*/, gpointer /*data*/) {
    return FALSE;
}

// Releasing any key ends a box-picking mode and the drag it started.
gboolean on_main_window_key_release(GtkWidget* /*widget*/, GdkEventKey* /*event*/, gpointer /*data*/) {
    g_box_pick_active = 0;
    g_mouse_drag_state = 0;
    redraw_main_view();
    return TRUE;
}

gboolean on_gl_area_button_press(GtkWidget* /*widget*/, GdkEventButton* /*event*/, gpointer /*data*/) {
    return FALSE;
}

gboolean on_gl_area_button_release(GtkWidget* /*widget*/, GdkEventButton* /*event*/, gpointer /*data*/) {
    g_mouse_drag_state = 0;
    return FALSE;
}

// The wheel moves the stored pointer height, so the next pass takes a zoom step as if
// the middle button had dragged by the SCROLLER distance.
gboolean on_gl_area_scroll(GtkWidget* /*widget*/, GdkEventScroll* event, gpointer /*data*/) {
    if (event->direction == GDK_SCROLL_UP)
        g_pointer_y += g_scroller;
    else if (event->direction == GDK_SCROLL_DOWN)
        g_pointer_y -= g_scroller;
    g_drag_kind = drag_zoom;
    redraw_main_view();
    return TRUE;
}
