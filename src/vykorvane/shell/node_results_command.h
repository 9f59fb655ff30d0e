// Postprocessor > Node information opens the node results panel in the tool-panel
// place below the 3-D view.
#pragma once

#include <gtk/gtk.h>

// Opens the node results panel, or does nothing while another tool panel stands.
void show_node_results_panel(GtkWidget* widget, gpointer data);
