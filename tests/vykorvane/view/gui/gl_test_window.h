// A toplevel window around the main view's GL area, shown, realized and current,
// for the in-process picture tests on the virtual display.
#pragma once

#include <gtk/gtk.h>

// Opens the window with g_main_gl_widget of width x height pixels and the given
// depth-buffer bits: the window, or nullptr when the display or GL is missing.
GtkWidget* open_main_view_window(int width, int height, int depth_bits);

// Destroys the window and clears g_main_gl_widget.
void close_main_view_window(GtkWidget*& window);

// The pixel (y downwards) where the main view's last scene pass drew node n.
void drawn_node_pixel(int n, double& x, double& y);
