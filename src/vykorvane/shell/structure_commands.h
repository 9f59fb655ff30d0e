// The Preprocessor commands of the structure creation and the element parameters
// that need the main window's notebook.
#pragma once

#include <gtk/gtk.h>

void on_open_element_parameter_page(GtkWidget* widget, gpointer data);
