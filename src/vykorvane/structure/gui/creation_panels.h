// The node and element panels of the rod and beam creation in the tool-panel place,
// and the dialog that saves or drops a creation. The rules live in
// structure_creation.h; these handlers read the widgets, call them and rebuild.
#pragma once

#include <gtk/gtk.h>

// Preprocessor > Create: Rods/Beams, its toolbar button and its panel button.
void open_rod_beam_creation(GtkWidget* widget, gpointer data);

// Ends a creation without saving when its project closes: the panel goes, the
// tables are emptied and the created nodes are no pick targets any more.
void end_rod_beam_creation();

// Takes the loaded model into the creation tables again: 0 taken, 1 refused (a
// wrong element type or an unreadable structure). No control calls it.
int reload_creation_tables();

// Ends a creation without saving: the panel goes, the main window shows all its
// widgets again and the model is drawn shaded. No control calls it: a creation
// ends through the save dialog or when its project closes.
void cancel_rod_beam_creation();

// 1 while a creation panel stands in the tool-panel place.
extern int g_creation_panel_open;

// The dialog's responses besides Cancel.
constexpr gint creation_response_save = 1;
constexpr gint creation_response_drop = 2;
