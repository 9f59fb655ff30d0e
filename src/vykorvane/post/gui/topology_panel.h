// The topology side panel: what is shown (the original model, the optimised one of
// the last step, both), the step, whether every element is outlined, and the upper
// and lower density limits. No menu opens it.
#pragma once

#include <gtk/gtk.h>

// Fills the empty side-panel box `panel` (the step count must have been read).
void fill_topology_panel(GtkWidget* panel);

void on_topology_display_changed(GtkTreeSelection* selection, gpointer data);
void on_topology_result_changed(GtkTreeSelection* selection, gpointer data);

// The switch button: between the optimised and the unoptimised view.
void on_topology_switch_clicked(GtkButton* button, gpointer data);
// The slider of the display limit: its value / 100.
void on_topology_limit_changed(GtkRange* range, gpointer data);
