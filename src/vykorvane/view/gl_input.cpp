#include "vykorvane/model/environment_file.h"
#include "vykorvane/view/gl_area.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/view_commands.h"

#include <gdk/gdkkeysyms.h>

// The display keys act like their menu items; every key also passes on to the focused
// widget.
gboolean on_main_window_key_press(GtkWidget* /*widget*/, GdkEventKey* event, gpointer /*data*/) {
    if (!event) return FALSE;
    switch (event->keyval) {
        case GDK_F1: on_menu_shaded(nullptr, nullptr); break;
        case GDK_F2: on_menu_surface_mesh(nullptr, nullptr); break;
        case GDK_F3: on_menu_mesh(nullptr, nullptr); break;
        case GDK_F4: on_menu_picking(nullptr, nullptr); break;
        case GDK_Home: reset_zoom(); break;
        case GDK_End: toggle_surface_set(); break;
        default: break;
    }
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
