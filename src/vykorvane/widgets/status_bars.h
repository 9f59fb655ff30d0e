// The two status bars at the bottom of the main window, and the shared handler for
// commands without a function of their own, which says so on the message bar.
#pragma once

#include <gtk/gtk.h>

#include <string>

extern GtkWidget* g_path_status_bar;  // shows the project folder
extern GtkWidget* g_status_bar;       // messages under the context "START"

// The two status bars, the path bar with its first text.
void build_status_bars();

// A line on the message status bar under the context "START"; an empty text blanks it.
void push_status_text(const char* text);

// What a text of the message status bar said has stopped being true (the simulation
// type it asked for is chosen, the material it named is gone): when the bar still shows
// `text`, it is blanked. A text shown since says something else and stays.
void withdraw_status_text(const std::string& text);

// A line on the path status bar (the project folder) under the context "START".
void push_path_status_text(const char* text);

// Pushes "this funktionality does not work at the moment" (German: "Dieses
// Funktionalitaet ist nicht implementiert") onto the message status bar.
void on_not_implemented(GtkWidget* widget, gpointer data);

// That text in the language of g_language.
const char* not_implemented_text();
