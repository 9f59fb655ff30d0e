// The node and element panels of the rod and beam creation in the tool-panel place,
// and the dialog that saves or drops a creation. The rules live in
// structure_creation.h and the commands on the running program in
// structure_commands.h; these handlers read the widgets, call a command and rebuild.
#pragma once

#include <gtk/gtk.h>

// reload_creation_tables, which needs no panel, is one of the commands.
#include "vykorvane/structure/structure_commands.h"

// Preprocessor > Create: Rods/Beams, its toolbar button and its panel button.
void open_rod_beam_creation(GtkWidget* widget, gpointer data);

// Ends a creation without saving when its project closes: the panel goes, the
// tables are emptied and the created nodes are no pick targets any more.
void end_rod_beam_creation();

// Ends a creation without saving: the panel goes, the main window shows all its
// widgets again and the model is drawn shaded. No control calls it: a creation
// ends through the save dialog or when its project closes.
void cancel_rod_beam_creation();

// The dialog's responses besides Cancel.
constexpr gint creation_response_save = 1;
constexpr gint creation_response_drop = 2;
