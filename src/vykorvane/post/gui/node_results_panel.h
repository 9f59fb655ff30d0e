// The node results panel, a tool panel below the 3-D view: it lists number,
// coordinates and displacements of the selected nodes, adds a node typed by its
// number, clears the selection and exports the list as CSV. While it is up the
// view shows the picking display, so the user selects nodes in the view; the list
// is a snapshot of the selection taken at each build.
#pragma once

#include <gtk/gtk.h>

// The three builds differ in the tooltip of Show and in the table's scrolled window.
enum class NodeResultsBuild { opening, show, clear };

// Fills the empty vertical box `panel` that the shell packed into the tool-panel
// place; the opening build first clears the selection. Sets the picking display and
// asks for a redraw.
void fill_node_results_panel(GtkWidget* panel, NodeResultsBuild build);

// The buttons; `data` is the panel box.
void on_node_results_show(GtkWidget* widget, gpointer data);
void on_node_results_clear(GtkWidget* widget, gpointer data);
void on_node_results_export_csv(GtkWidget* widget, gpointer data);
// Close: destroys the panel `data`, then acts as the node information's close
// (on_node_info_close): the selection cleared, the hidden-line display, a redraw.
void on_node_results_close(GtkWidget* widget, gpointer data);
// "scroll-event" of the table: the main view is redrawn, the table scrolls.
gboolean on_node_results_scroll(GtkWidget* widget, GdkEvent* event, gpointer data);
