// The main toolbar's shared handler for commands without a function of their own.
#pragma once

#include <gtk/gtk.h>

// Pushes "this funktionality does not work at the moment" (German: "Dieses
// Funktionalitaet ist nicht implementiert") onto the message status bar.
void on_not_implemented(GtkWidget* widget, gpointer data);

// That text in the language of g_language.
const char* not_implemented_text();
