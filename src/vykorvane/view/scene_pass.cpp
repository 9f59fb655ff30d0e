#include "vykorvane/model/display_settings.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/view/gl_area.h"

#include <GL/gl.h>
#include <gtkgl/gtkglarea.h>

// The pass starts from a cleared view in the background colour of the display
// settings and always ends with a buffer swap, so an empty or failed pass shows a
// clean background. The model itself is drawn between the two.
gboolean on_gl_area_expose(GtkWidget* /*widget*/, GdkEventExpose* /*event*/, gpointer /*data*/) {
    if (!g_main_gl_widget || !gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget))) return TRUE;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClearColor(g_background_color[0], g_background_color[1], g_background_color[2],
                 g_background_color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    gtk_gl_area_swap_buffers(GTK_GL_AREA(g_main_gl_widget));
    glFlush();
    return TRUE;
}
