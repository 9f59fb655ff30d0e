// The modal start dialog shown when the program starts without a project: New,
// Open and the quick-start help.
#pragma once

#include <gtk/gtk.h>

// The start dialog while it exists.
extern GtkWidget* g_start_dialog;

// Shows the start dialog and returns 0 once it has ended: New or Open destroyed it
// (g_project_open then tells whether a project was opened) or the user closed it.
int show_start_dialog();
