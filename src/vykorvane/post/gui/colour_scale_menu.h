// The colour-scale commands: the "Range of Results" item and its dialog, which fixes
// the span of the eleven colour bands per kind of result, the popup menu of the key
// AltGr+c, and the sum of the nodal forces of the node selection.
#pragma once

#include <gtk/gtk.h>

// Builds the colour-scale popup (scale interval, node-force sum, reverse interval) at
// the pointer with the key event's time. Returns 0.
int show_color_scale_popup(GdkEventKey* event);

// Popup "Intervall skalieren" / "Scale interval": the dialog, then the item checked.
void on_popup_scale_interval();
// Popup "Intervall rueckgaengig" / "Reverse interval": the automatic range again, the
// item unchecked.
void on_popup_reverse_interval();

// "toggled" of the "Range of Results" item: the dialog or the automatic range.
void on_menu_range_of_results(GtkWidget* widget, gpointer data);

// Postprocessor > Forces > "Calculate from selected" and the popup's node-force item.
void on_menu_forces_from_selection(GtkWidget* widget, gpointer data);

// Switches the user range off (the values stay) and redraws. Returns 0.
int clear_user_range();

// The modal dialog of the six range values; on OK they are taken and, when all are
// numbers, the user range goes on. A refused field leaves its message on the status
// bar and closes the dialog. Returns 0.
int show_scale_interval_dialog();
