#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_input.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/view_keys.h"

#include <gdk/gdkkeysyms.h>
#include <gtkgl/gtkglarea.h>

#include <vector>

int g_altgr_armed = 0;
double g_aux_view_shift_x = 0.0;
double g_aux_view_shift_y = 0.0;
ViewKeyHooks g_view_key_hooks;

namespace {

ViewInteraction load_interaction() {
    ViewInteraction s;
    s.display_mode = g_display_mode;
    s.mouse_drag_state = g_mouse_drag_state;
    s.drag_kind = g_drag_kind;
    s.box_pick_active = g_box_pick_active;
    s.pick_add = g_pick_add;
    s.pick_remove = g_pick_remove;
    s.zoom_box_active = g_zoom_box_active;
    s.altgr_armed = g_altgr_armed;
    s.pick_wireframe = g_pick_mesh_wireframe;
    s.pointer_y = g_pointer_y;
    s.zoom_last_y = g_zoom_drag_last_y;
    s.zoom_scale = g_zoom_scale;
    for (int k = 0; k < 4; ++k) s.zoom_box_corners[k] = g_zoom_box_corners[k];
    s.aux_shift_x = g_aux_view_shift_x;
    s.aux_shift_y = g_aux_view_shift_y;
    return s;
}

void store_interaction(const ViewInteraction& s) {
    g_display_mode = s.display_mode;
    g_mouse_drag_state = s.mouse_drag_state;
    g_drag_kind = s.drag_kind;
    g_box_pick_active = s.box_pick_active;
    g_pick_add = s.pick_add;
    g_pick_remove = s.pick_remove;
    g_zoom_box_active = s.zoom_box_active;
    g_altgr_armed = s.altgr_armed;
    g_pick_mesh_wireframe = s.pick_wireframe;
    g_pointer_y = s.pointer_y;
    g_zoom_drag_last_y = s.zoom_last_y;
    g_zoom_scale = s.zoom_scale;
    for (int k = 0; k < 4; ++k) g_zoom_box_corners[k] = s.zoom_box_corners[k];
    g_aux_view_shift_x = s.aux_shift_x;
    g_aux_view_shift_y = s.aux_shift_y;
}

void run_commands(const std::vector<ViewCommand>& commands, GdkEventKey* event) {
    for (ViewCommand command : commands) {
        switch (command) {
        case ViewCommand::clear_selection: clear_selection(); break;
        case ViewCommand::selection_menu:
            if (g_view_key_hooks.show_selection_menu) g_view_key_hooks.show_selection_menu(event);
            break;
        case ViewCommand::options_dialog: user_interface().show_options_dialog(0); break;
        case ViewCommand::redraw: redraw_main_view(); break;
        case ViewCommand::reset_zoom: reset_zoom(); break;
        case ViewCommand::color_scale_popup:
            if (g_view_key_hooks.show_color_scale_popup) g_view_key_hooks.show_color_scale_popup(event);
            break;
        case ViewCommand::import_export_panel:
            if (g_view_key_hooks.show_import_export_panel) g_view_key_hooks.show_import_export_panel();
            break;
        case ViewCommand::preprocessor_panel:
            if (g_view_key_hooks.show_preprocessor_panel) g_view_key_hooks.show_preprocessor_panel();
            break;
        case ViewCommand::solver_page:
            if (g_view_key_hooks.show_solver_page) g_view_key_hooks.show_solver_page();
            break;
        case ViewCommand::postprocessor_panel:
            if (g_view_key_hooks.show_postprocessor_panel) g_view_key_hooks.show_postprocessor_panel();
            break;
        case ViewCommand::project_information:
            if (g_view_key_hooks.show_project_information) g_view_key_hooks.show_project_information();
            break;
        case ViewCommand::toggle_surface_set: toggle_surface_set(); break;
        }
    }
}

}  // namespace

// The key goes on to the focused widget (menu mnemonics) whatever it did here.
gboolean on_main_window_key_press(GtkWidget* /*widget*/, GdkEventKey* event, gpointer /*data*/) {
    if (!event) return FALSE;
    const int active_panel = g_view_key_hooks.active_main_panel ? g_view_key_hooks.active_main_panel() : 0;
    ViewInteraction s = load_interaction();
    const std::vector<ViewCommand> commands = view_key_press(s, event->keyval, active_panel);
    store_interaction(s);
    run_commands(commands, event);
    return FALSE;
}

gboolean on_main_window_key_release(GtkWidget* /*widget*/, GdkEventKey* event, gpointer /*data*/) {
    ViewInteraction s = load_interaction();
    const double ortho[4] = {g_ortho_left, g_ortho_right, g_ortho_bottom, g_ortho_top};
    const std::vector<ViewCommand> commands = view_key_release(s, ortho);
    store_interaction(s);
    run_commands(commands, event);
    return TRUE;
}

gboolean on_gl_area_button_press(GtkWidget* /*widget*/, GdkEventButton* event, gpointer /*data*/) {
    if (!event) return FALSE;
    int x = 0, y = 0;
    if (!view_button_press_picks(load_interaction(), (event->state & GDK_CONTROL_MASK) != 0, event->x, event->y, x, y))
        return FALSE;
    g_pick_x = x;
    g_pick_y = y;
    // Another GL view (the statistics page, the second view) may have drawn last: the
    // pass needs the main view's context.
    if (!g_main_gl_widget || !gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) return FALSE;
    pick_nodes();
    return FALSE;
}

gboolean on_gl_area_button_release(GtkWidget* /*widget*/, GdkEventButton* /*event*/, gpointer /*data*/) {
    g_mouse_drag_state = drag_idle;
    return FALSE;
}

// The wheel moves the stored pointer height, so the next pass takes a zoom step as if
// the middle button had dragged by the SCROLLER distance.
gboolean on_gl_area_scroll(GtkWidget* /*widget*/, GdkEventScroll* event, gpointer /*data*/) {
    if (!event) return TRUE;
    ScrollDirection direction = ScrollDirection::left;
    if (event->direction == GDK_SCROLL_UP) direction = ScrollDirection::up;
    if (event->direction == GDK_SCROLL_DOWN) direction = ScrollDirection::down;
    if (event->direction == GDK_SCROLL_RIGHT) direction = ScrollDirection::right;
    ViewInteraction s = load_interaction();
    const std::vector<ViewCommand> commands = view_scroll(s, direction, g_scroller);
    store_interaction(s);
    run_commands(commands, nullptr);
    return TRUE;
}

gboolean on_thermal_area_button_press(GtkWidget* widget, GdkEventButton* event, gpointer /*data*/) {
    if (!event) return FALSE;
    ThermalPress press;
    press.alt = (event->state & GDK_MOD1_MASK) != 0;
    press.shift = (event->state & GDK_SHIFT_MASK) != 0;
    press.caps_lock = (event->state & GDK_LOCK_MASK) != 0;
    press.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    press.x = event->x;
    press.y = event->y;
    ViewInteraction s = load_interaction();
    int x = 0, y = 0;
    const bool picks = thermal_button_press(s, press, g_drag_start_x, g_drag_start_y, x, y);
    store_interaction(s);
    if (!picks) return FALSE;
    g_pick_x = x;
    g_pick_y = y;
    // The pick runs in the context of the area that was clicked.
    if (!widget || !gtk_gl_area_make_current(GTK_GL_AREA(widget))) return FALSE;
    pick_nodes_in(g_temperature_view_pass);
    return FALSE;
}
