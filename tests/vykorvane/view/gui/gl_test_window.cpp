#include "gl_test_window.h"

#include "vykorvane/model/model_arrays.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/picking.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtkgl/gtkglarea.h>

GtkWidget* open_main_view_window(int width, int height, int depth_bits) {
    if (!gtk_init_check(nullptr, nullptr) || !gdk_gl_query()) return nullptr;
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
    if (!gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) {
        close_main_view_window(window);
        return nullptr;
    }
    on_gl_area_realize(g_main_gl_widget, nullptr);
    return window;
}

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
    y = pass.viewport[3] - wy;
}
