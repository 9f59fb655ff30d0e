// View > Color: the background colour with its opacity, and the system colours of the
// legend bands, labels, edges and triad with the three preset schemes. Both write the
// colours in memory only; the display settings file is read again at the next start.
#pragma once

#include <gtk/gtk.h>

// Opens the background colour dialog and returns at once; its response applies it.
void on_menu_background_color(GtkWidget* widget, gpointer data);
// The response of the background colour dialog: help keeps it open, OK takes colour and
// opacity, anything else leaves them.
void on_background_color_response(GtkDialog* dialog, gint response, gpointer data);
// The background colour dialog while it is open, or nullptr.
GtkWidget* background_color_dialog();

// The legend colour dialog, run modally.
void on_menu_legend_colors(GtkWidget* widget, gpointer data);
