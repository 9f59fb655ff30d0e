// The postprocessor side panel: the load-case list of the results, the view list
// (undeformed, deformed, both), the magnification slider with its maximum factor, the
// magnifications button and the result list. A choice in the result list sets the
// display mode of the main view and keeps the result items of the Postprocessor menu
// in step; the panel itself reads no result file.
#pragma once

#include <gtk/gtk.h>

// The selection of the view list of the panel shown at the moment (nullptr while no
// panel is shown); the result list applies it again after each choice.
extern GtkTreeSelection* g_view_list_selection;
extern GtkAdjustment* g_scale_adjustment;
extern GtkWidget* g_max_factor_entry;

// false, with "Keine Ergebnisse gefunden" / "No results were found" on the status
// bar, while the project has no result file for its simulation type: the panel
// neither opens nor closes then.
bool postprocessor_results_available();

// Fills the empty box `panel` that the main window hands out for the panel. The
// next redraw reads the displacements and stresses afresh; the display turns shaded,
// the structure undeformed and the condition symbols hidden.
void fill_postprocessor_panel(GtkWidget* panel);

// The apply button (`data` is the panel box): takes the maximum factor of the entry
// and fills the panel afresh in its place.
void on_scale_factor_apply(GtkWidget* widget, gpointer data);
// The slider: the same magnification on all three axes, then a redraw.
void on_scale_slider_changed(GtkAdjustment* adjustment, gpointer data);
// The view list: the structure view mode of the chosen row and the Deflected item.
void on_view_list_changed(GtkTreeSelection* selection, gpointer data);
// The result list: the display mode of the chosen row and the result menu items.
void on_result_list_changed(GtkTreeSelection* selection, gpointer data);
// The load-case list of the results: the chosen case, its data marked stale.
void on_result_loadcase_changed(GtkTreeSelection* selection, gpointer data);
