#include "vykorvane/shell/main_window.h"

#include "vykorvane/conditions/node_selection.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/post/gui/colour_scale_menu.h"
#include "vykorvane/post/gui/postprocessor_panel.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/shell/help_dialogs.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/shell/side_toolbars.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_input.h"
#include "vykorvane/view/gui/node_information.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/gui/selection_popup.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/logo_bitmap.h"

#include <gtkgl/gtkglarea.h>

GtkWidget* g_main_vbox = nullptr;
GtkWidget* g_toolbar_box = nullptr;
GtkWidget* g_notebook_scroller = nullptr;
GtkWidget* g_main_notebook = nullptr;
GtkWidget* g_work_hbox = nullptr;
GtkWidget* g_tool_panel_box = nullptr;
GtkWidget* g_side_panel_box = nullptr;
GtkWidget* g_side_panel_frame = nullptr;

namespace {

// The horizontal box that holds the main toolbar inside the toolbar box.
GtkWidget* g_main_toolbar_hbox = nullptr;

GtkWidget* new_box(bool vertical) { return vertical ? gtk_vbox_new(FALSE, 0) : gtk_hbox_new(FALSE, 0); }

}  // namespace

void create_main_window() {
    g_main_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The window is destroyed when the main loop ends; nothing may use it afterwards.
    g_object_add_weak_pointer(G_OBJECT(g_main_window), reinterpret_cast<gpointer*>(&g_main_window));
    gtk_window_set_default_size(GTK_WINDOW(g_main_window), g_draw_area_width, g_draw_area_height);
    gtk_window_set_title(GTK_WINDOW(g_main_window), "Vyk Orvane V1c");
    // A missing icon leaves the window without one.
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_file("../../ico/orvane_16.png", nullptr)) {
        gtk_window_set_icon(GTK_WINDOW(g_main_window), icon);
        g_object_unref(icon);
    }
    g_logo_image = load_logo_bitmap();
    gtk_container_set_reallocate_redraws(GTK_CONTAINER(g_main_window), TRUE);
    g_signal_connect(G_OBJECT(g_main_window), "key-press-event", G_CALLBACK(on_main_window_key_press), nullptr);
    g_signal_connect(G_OBJECT(g_main_window), "key-release-event", G_CALLBACK(on_main_window_key_release), nullptr);
    g_signal_connect(G_OBJECT(g_main_window), "delete_event", G_CALLBACK(on_main_window_delete), nullptr);
}

void create_layout_boxes() {
    g_work_hbox = new_box(false);
    g_main_toolbar_hbox = new_box(false);
    g_tool_panel_box = new_box(true);
    g_tool_panel_place = g_tool_panel_box;
    set_tool_panel_place({g_tool_panel_box, suspend_preprocessor_panel, resume_preprocessor_panel});
    g_side_panel_box = new_box(true);
    g_main_vbox = new_box(true);
    g_toolbar_box = new_box(true);
}

bool opengl_available() { return gdk_gl_query() != 0; }

bool create_main_gl_area() {
    gtk_quit_add_destroy(1, GTK_OBJECT(g_main_window));
    g_main_gl_widget = gtk_gl_area_new(g_gl_attributes);
    // No visual has what the attributes ask (a depth buffer the display cannot
    // give): there is no view to build the window around.
    if (!g_main_gl_widget) return false;
    // Exposure, pointer motion and its hint, button motion of any button, presses
    // and releases.
    gtk_widget_set_events(g_main_gl_widget, 0x3FF);
    // Whoever destroys the view (a memory overflow removes the notebook) leaves no
    // dangling global for the handlers and the redraw request.
    g_object_add_weak_pointer(G_OBJECT(g_main_gl_widget), reinterpret_cast<gpointer*>(&g_main_gl_widget));
    g_signal_connect(G_OBJECT(g_main_gl_widget), "motion_notify_event", G_CALLBACK(on_gl_area_motion), nullptr);
    g_signal_connect(G_OBJECT(g_main_gl_widget), "configure_event", G_CALLBACK(on_gl_area_configure), nullptr);
    g_signal_connect(G_OBJECT(g_main_gl_widget), "expose_event", G_CALLBACK(on_gl_area_expose), nullptr);
    g_signal_connect_after(G_OBJECT(g_main_gl_widget), "realize", G_CALLBACK(on_gl_area_realize), nullptr);
    g_signal_connect(G_OBJECT(g_main_gl_widget), "button-press-event", G_CALLBACK(on_gl_area_button_press), nullptr);
    g_signal_connect(G_OBJECT(g_main_gl_widget), "button-release-event", G_CALLBACK(on_gl_area_button_release),
                     nullptr);
    g_signal_connect(G_OBJECT(g_main_gl_widget), "scroll-event", G_CALLBACK(on_gl_area_scroll), nullptr);
    return true;
}

void assemble_main_window(GtkWidget* menu_bar) {
    g_side_panel_frame = new_box(true);
    gtk_box_pack_start(GTK_BOX(g_tool_panel_box), g_main_gl_widget, TRUE, TRUE, 0);

    g_notebook_scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(g_notebook_scroller), GTK_POLICY_AUTOMATIC,
                                   GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(g_notebook_scroller, g_draw_area_width, g_draw_area_height);
    g_main_notebook = gtk_notebook_new();
    g_object_add_weak_pointer(G_OBJECT(g_main_notebook), reinterpret_cast<gpointer*>(&g_main_notebook));
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(g_notebook_scroller), g_main_notebook);
    gtk_box_pack_start(GTK_BOX(g_work_hbox), g_tool_panel_box, TRUE, TRUE, 0);
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), g_work_hbox,
                             gtk_label_new(in_language("3D-Darstellung", "3D-view")));

    // The side toolbars of the environment flags stand between the main toolbar and
    // the closing separator; one switched on later comes below that separator.
    gtk_box_pack_start(GTK_BOX(g_toolbar_box), gtk_hseparator_new(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(g_toolbar_box), g_main_toolbar_hbox, TRUE, TRUE, 0);
    build_side_toolbars_from_flags();
    gtk_box_pack_start(GTK_BOX(g_toolbar_box), gtk_hseparator_new(), FALSE, FALSE, 0);

    gtk_box_pack_start(GTK_BOX(g_main_vbox), menu_bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(g_main_vbox), g_toolbar_box, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(g_main_vbox), g_notebook_scroller, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(g_main_vbox), gtk_hseparator_new(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(g_main_vbox), g_path_status_bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(g_main_vbox), g_status_bar, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(g_main_window), g_main_vbox);

    gtk_window_set_default_size(GTK_WINDOW(g_main_window), 2 * g_draw_area_width - 160, 2 * g_draw_area_height - 160);
    gtk_widget_show_all(g_main_window);
    // The window is mapped and drawn before the modal start dialog opens over it.
    while (gtk_events_pending()) gtk_main_iteration();
}

// The keys and redraws of the view reach the panels of the postprocessor and the
// solver through these hooks, its frame and result items the result readers, and its
// selection popup the surface search of the conditions, so the view does not depend
// on them.
static void connect_view_hooks() {
    g_view_key_hooks.show_color_scale_popup = [](GdkEventKey* event) {
        if (g_active_main_panel != stage_postprocessor) return false;
        show_color_scale_popup(event);
        return true;
    };
    g_view_key_hooks.show_import_export_panel = [] { show_import_export_panel(); };
    g_view_key_hooks.show_preprocessor_panel = [] { show_preprocessor_panel(); };
    g_view_key_hooks.show_postprocessor_panel = [] { show_postprocessor_panel(); };
    g_view_key_hooks.show_solver_page = [] { show_solver_page(); };
    g_view_key_hooks.active_main_panel = [] { return g_active_main_panel; };
    g_view_key_hooks.show_selection_menu = [](GdkEventKey* event) { show_selection_popup(event); };
    g_view_key_hooks.show_project_information = [] { on_menu_project_information(nullptr, nullptr); };
    g_redraw_second_view = redraw_second_view;
    g_result_reading_hooks.refresh_displayed_results = refresh_displayed_results;
    g_result_reading_hooks.displayed_results_ready = displayed_results_ready;
    g_result_reading_hooks.load_result_for_display = load_result_for_display;
    g_select_surface_nodes_by_angle = select_surface_nodes_by_angle;
}

bool build_main_window() {
    // Before the window is shown: its first frames already ask the result readers.
    connect_view_hooks();
    create_main_window();
    create_layout_boxes();
    if (!opengl_available() || !create_main_gl_area()) return false;
    GtkWidget* menu_bar = build_menu_bar();
    build_status_bars();
    gtk_box_pack_start(GTK_BOX(g_main_toolbar_hbox), build_main_toolbar(), FALSE, FALSE, 0);
    assemble_main_window(menu_bar);
    return true;
}
