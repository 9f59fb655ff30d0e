// The menu item, toolbar button and panel button of the two material pages: each
// opens its page in the main notebook, or switches to it.
#pragma once

#include <gtk/gtk.h>

void on_show_material_database(GtkWidget* widget, gpointer data);
void on_show_material_assignment(GtkWidget* widget, gpointer data);
