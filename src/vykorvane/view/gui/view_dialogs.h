// The small modal dialogs of the View and Postprocessor menus and the label switches:
// node and element labels with their number ranges, "Label all", the magnification of
// the deformed display, the rotations of the view and the Z-limit. Every modal run goes
// through the shell's modal hook.
#pragma once

#include <gtk/gtk.h>

void on_menu_label_nodes(GtkWidget* widget, gpointer data);
void on_menu_label_elements(GtkWidget* widget, gpointer data);
void on_menu_label_all(GtkWidget* widget, gpointer data);
void on_menu_magnifications(GtkWidget* widget, gpointer data);
void on_menu_rotations_3d(GtkWidget* widget, gpointer data);
void on_menu_z_limit(GtkWidget* widget, gpointer data);
