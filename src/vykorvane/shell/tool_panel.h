// The tool-panel place below the 3-D view: one tool panel at a time, packed into
// g_tool_panel_box under the GL area. A panel leaves the place by being destroyed,
// which frees it for the next one.
#pragma once

#include <gtk/gtk.h>

extern GtkWidget* g_tool_panel;  // the open tool panel (a vertical box), or nullptr
extern int g_tool_panel_open;    // 1 while a tool panel is open

// A new empty panel box packed into the place, or nullptr while a panel is open.
GtkWidget* begin_tool_panel();

// Postprocessor > Node information: opens the node results panel, or does nothing
// while another tool panel is open.
void show_node_results_panel(GtkWidget* widget, gpointer data);
