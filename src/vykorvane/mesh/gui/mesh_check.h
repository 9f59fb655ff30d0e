// The mesh checker: runs the element shape test on the loaded structure, shows the
// bad elements in red in the wire-frame view and a report panel in the tool-panel
// place, and saves the marked elements with their nodes to a file of the user's
// choice.
#pragma once

#include <gtk/gtk.h>

#include <string>

// export_marked_elements, which needs no window, is one of the mesh commands.
#include "vykorvane/mesh/mesh_commands.h"

// Preprocessor > "Mesh check" and the button of the preprocessor side toolbar.
void show_mesh_check_dialog(GtkWidget* widget, gpointer data);

// The buttons of the report panel.
void on_mesh_check_save(GtkWidget* widget, gpointer data);
void on_mesh_check_close(GtkWidget* widget, gpointer data);

// The percentage line of the report: N of the element count, computed in single
// precision, "0.00" for a structure without elements.
std::string bad_element_percentage(long bad, long elements);
