// The window the frame benchmarks draw in: a top-level window holding the main GL
// area at the given size, shown, made current and set up as its realize handler does,
// the view and the viewport of that size, the result readers installed in the view as
// the shell does it. false when no GL context is had.
#pragma once

#include "vykorvane/post/result_loading.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/projection.h"

#include <GL/gl.h>

#include <gtk/gtk.h>
#include <gtkgl/gtkglarea.h>

inline bool open_gl_window(int width, int height) {
    // The result readers as the shell installs them with the main window.
    g_result_reading_hooks.refresh_displayed_results = refresh_displayed_results;
    g_result_reading_hooks.displayed_results_ready = displayed_results_ready;
    g_result_reading_hooks.load_result_for_display = load_result_for_display;
    int attributes[] = {GDK_GL_RGBA, GDK_GL_RED_SIZE,   1,  GDK_GL_GREEN_SIZE,   1,          GDK_GL_BLUE_SIZE,
                        1,           GDK_GL_DEPTH_SIZE, 16, GDK_GL_DOUBLEBUFFER, GDK_GL_NONE};
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_main_gl_widget = gtk_gl_area_new(attributes);
    gtk_widget_set_size_request(g_main_gl_widget, width, height);
    gtk_container_add(GTK_CONTAINER(window), g_main_gl_widget);
    gtk_widget_show_all(window);
    while (gtk_events_pending()) gtk_main_iteration();
    if (!gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) return false;
    on_gl_area_realize(g_main_gl_widget, nullptr);
    set_view_size(width, height);
    glViewport(0, 0, width, height);
    return true;
}
