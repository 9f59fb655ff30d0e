#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_input.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/view_keys.h"
#include "vykorvane/view/view_state_commands.h"

#include <gdk/gdkkeysyms.h>
#include <gtkgl/gtkglarea.h>

#include <vector>

ViewKeyHooks g_view_key_hooks;

namespace {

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
    run_commands(press_view_key(event->keyval, active_panel), event);
    return FALSE;
}

gboolean on_main_window_key_release(GtkWidget* /*widget*/, GdkEventKey* event, gpointer /*data*/) {
    run_commands(release_view_key(), event);
    return TRUE;
}

gboolean on_gl_area_button_press(GtkWidget* /*widget*/, GdkEventButton* event, gpointer /*data*/) {
    if (!event) return FALSE;
    if (!press_view_button((event->state & GDK_CONTROL_MASK) != 0, event->x, event->y)) return FALSE;
    // Another GL view (the statistics page, the second view) may have drawn last: the
    // pass needs the main view's context.
    if (!g_main_gl_widget || !gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) return FALSE;
    pick_nodes();
    return FALSE;
}

gboolean on_gl_area_button_release(GtkWidget* /*widget*/, GdkEventButton* /*event*/, gpointer /*data*/) {
    end_pointer_drag();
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
    run_commands(turn_view_wheel(direction), nullptr);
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
    if (!press_thermal_button(press)) return FALSE;
    // The pick runs in the context of the area that was clicked.
    if (!widget || !gtk_gl_area_make_current(GTK_GL_AREA(widget))) return FALSE;
    pick_nodes_in(g_temperature_view_pass);
    return FALSE;
}
