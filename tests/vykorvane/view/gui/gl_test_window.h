// A toplevel window around the main view's GL area, shown, realized and current,
// for the in-process picture tests on the virtual display; and the main view's pass
// and picks as the tests of the main window use them.
#pragma once

#include <gtk/gtk.h>

#include <vector>

// Opens the window with g_main_gl_widget of width x height pixels and the given
// depth-buffer bits, the result readers installed in the view as the shell does it:
// the window, or nullptr when the display or GL is missing.
GtkWidget* open_main_view_window(int width, int height, int depth_bits);

// Destroys the window and clears g_main_gl_widget.
void close_main_view_window(GtkWidget*& window);

// The start state of a view test on a freshly loaded model: the whole model shaded and
// undeformed, no surface set, labels, filters, constraints, triad, logo or user range,
// the post-processor's mesh overlay on, no drag under way, the camera reset, and the
// view width x height pixels. A test sets what it needs otherwise after it.
void set_view_start_state(int width, int height);

// The pixel (y downwards) where the main view's last scene pass drew node n.
void drawn_node_pixel(int n, double& x, double& y);

// One pass of the main view of the main window as its expose draws it, finished.
void draw_main_view_pass();

// A press of the left button with the Ctrl key on node n where the main view's pass
// draws it, as a user picks a node.
void ctrl_click_drawn_node(int n);

// The rubber band over `nodes` as a user draws it in the main window: the left Alt key
// held, the left button dragged from `margin` pixels left of and above the drawn nodes
// to as far right of and below them, the key let go.
void draw_pick_band_over(const std::vector<int>& nodes, double margin);
