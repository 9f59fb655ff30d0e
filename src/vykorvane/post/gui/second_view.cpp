/*
 * Keeps the pointers to the second view's page and GL area. Redraw and removal do nothing unless
 * g_second_view_open is flag_on.
 */
#include "vykorvane/model/state_flags.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/post_commands.h"

GtkWidget* g_second_view_page = nullptr;
GtkWidget* g_second_view_area = nullptr;

void redraw_second_view() {
    if (g_second_view_open != flag_on || !g_second_view_area) return;
    GdkWindow* window = gtk_widget_get_window(g_second_view_area);
    if (window) gdk_window_invalidate_rect(window, nullptr, TRUE);
}

void remove_second_view_page() {
    if (g_second_view_open != flag_on) return;
    // The page knows the notebook it stands in.
    GtkWidget* notebook = g_second_view_page ? gtk_widget_get_parent(g_second_view_page) : nullptr;
    if (notebook && GTK_IS_NOTEBOOK(notebook)) {
        // GTK gives -1 for a widget that is no page, and removing page -1 would take out the last
        // page.
        const gint page = gtk_notebook_page_num(GTK_NOTEBOOK(notebook), g_second_view_page);
        if (page >= 0) gtk_notebook_remove_page(GTK_NOTEBOOK(notebook), page);
    }
    // Cleared even when no notebook was found.
    g_second_view_page = nullptr;
    g_second_view_area = nullptr;
    post_second_view_closed();
}
