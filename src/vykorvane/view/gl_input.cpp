#include "vykorvane/model/environment_file.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/shell/help_dialogs.h"
#include "vykorvane/view/display_state.h"
#include "vykorvane/view/gl_area.h"
#include "vykorvane/view/gl_input.h"
#include "vykorvane/view/picking.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/view_commands.h"

#include <gdk/gdkkeysyms.h>
#include <gtkgl/gtkglarea.h>

#include <cmath>

int g_altgr_armed = 0;
double g_aux_view_shift_x = 0.0;
double g_aux_view_shift_y = 0.0;
ViewKeyHooks g_view_key_hooks;

namespace {

constexpr guint key_euro = 8364;

// Holding a box key switches to the picking display and asks for a drag; the first
// motion with the left button then spans the rubber band.
void start_box_mode(int add, int remove) {
    g_display_mode = display_picking;
    g_box_pick_active = 1;
    if (add) g_pick_add = 1;
    if (remove) g_pick_remove = 1;
    if (g_mouse_drag_state == 0) g_mouse_drag_state = 1;
}

// A shortcut letter acts only while AltGr is held: the first matching letter acts and
// disarms.
bool take_armed() {
    if (g_altgr_armed != 1) return false;
    g_altgr_armed = 0;
    return true;
}

void apply_zoom_box() {
    g_mouse_drag_state = 0;
    g_zoom_box_active = 2;
    const double x1 = g_zoom_box_corners[0], x2 = g_zoom_box_corners[1];
    const double y1 = g_zoom_box_corners[2], y2 = g_zoom_box_corners[3];
    const double zoom = g_zoom_scale;
    g_aux_view_shift_x -= (x1 + x2) * 0.5 / zoom;
    g_aux_view_shift_y -= (y1 + y2) * 0.5 / zoom;
    const double width = std::fabs(x1 - x2), height = std::fabs(y1 - y2);
    if (width * height == 0.0) return;
    g_zoom_scale *= 0.5 * ((g_ortho_right - g_ortho_left) / width + (g_ortho_top - g_ortho_bottom) / height);
    redraw_main_view();
    for (double& corner : g_zoom_box_corners) corner = 0.0;
}

}  // namespace

// Every row whose key matches acts; the key always goes on to the focused widget.
gboolean on_main_window_key_press(GtkWidget* /*widget*/, GdkEventKey* event, gpointer /*data*/) {
    if (!event) return FALSE;
    const guint key = event->keyval;
    switch (key) {
        case GDK_Alt_L: start_box_mode(0, 0); break;
        case GDK_Shift_L: start_box_mode(1, 0); break;
        case GDK_F7:
        case GDK_less: start_box_mode(1, 1); break;
        case GDK_d:
            if (take_armed()) clear_selection();
            break;
        case GDK_Alt_R:
        case GDK_ISO_Level3_Shift: g_altgr_armed = 1; break;
        case GDK_F6:
        case GDK_dead_circumflex:
            if (g_view_key_hooks.show_selection_menu) g_view_key_hooks.show_selection_menu(event);
            break;
        case GDK_o:
            if (take_armed()) user_interface().show_options_dialog(0);
            break;
        case GDK_F1: on_menu_shaded(nullptr, nullptr); break;
        case GDK_F2: on_menu_surface_mesh(nullptr, nullptr); break;
        case GDK_F3: on_menu_mesh(nullptr, nullptr); break;
        case GDK_F4: on_menu_picking(nullptr, nullptr); break;
        case GDK_Home: reset_zoom(); break;
        case GDK_c:
            // Stays armed: the colour-scale menu belongs to the postprocessor panel.
            if (g_altgr_armed == 1 && g_view_key_hooks.show_color_scale_popup &&
                g_view_key_hooks.show_color_scale_popup(event))
                redraw_main_view();
            break;
        case GDK_i:
            if (take_armed() && g_view_key_hooks.show_import_export_panel) g_view_key_hooks.show_import_export_panel();
            break;
        case GDK_p:
            if (take_armed() && g_view_key_hooks.show_preprocessor_panel) g_view_key_hooks.show_preprocessor_panel();
            break;
        case GDK_s:
            if (take_armed() && g_view_key_hooks.show_solver_page) g_view_key_hooks.show_solver_page();
            break;
        case key_euro:
            if (take_armed() && g_view_key_hooks.show_postprocessor_panel) g_view_key_hooks.show_postprocessor_panel();
            break;
        case GDK_n:
            if (take_armed()) on_menu_project_information(nullptr, nullptr);
            break;
        case GDK_F5:
            if (g_mouse_drag_state == 0) g_mouse_drag_state = 1;
            g_zoom_box_active = 1;
            g_altgr_armed = 0;
            break;
        case GDK_End: toggle_surface_set(); break;
        default: break;
    }
    return FALSE;
}

// Releasing any key disarms AltGr and ends every box mode and the drag it started; a
// held zoom box is applied.
gboolean on_main_window_key_release(GtkWidget* /*widget*/, GdkEventKey* /*event*/, gpointer /*data*/) {
    g_altgr_armed = 0;
    if (g_box_pick_active == 1 || g_pick_add == 1 || g_pick_remove == 1) {
        g_mouse_drag_state = 0;
        g_box_pick_active = 0;
        g_pick_add = 0;
        g_pick_remove = 0;
    }
    if (g_zoom_box_active == 1) apply_zoom_box();
    redraw_main_view();
    return TRUE;
}

// Ctrl+click toggles the nearest node under the pointer; nothing while a box mode is
// held.
gboolean on_gl_area_button_press(GtkWidget* /*widget*/, GdkEventButton* event, gpointer /*data*/) {
    if (!event) return FALSE;
    if (g_pick_add == 1 || g_pick_remove == 1 || g_box_pick_active == 1) return FALSE;
    if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
    g_pick_x = static_cast<std::int32_t>(std::trunc(event->x));
    g_pick_y = static_cast<std::int32_t>(std::trunc(event->y));
    // Another GL view may have drawn last: the pass needs the main view's context.
    if (!g_main_gl_widget || !gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) return FALSE;
    pick_nodes();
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
