// The side-panel place beside the 3-D view: at most one panel at a time, built anew
// each time it is shown and destroyed when it is removed. Every side panel (the
// Import/Export and Preprocessor panels here, the postprocessor panel, the solver
// page and the load-case panel elsewhere) opens and closes through the protocol of
// this file.
#pragma once

#include "vykorvane/view/view_keys.h"

#include <gtk/gtk.h>

// The stages of the main toolbar, as g_active_main_panel holds them.
constexpr int stage_none = 0;
constexpr int stage_import_export = 1;
constexpr int stage_preprocessor = 2;
constexpr int stage_solver = 3;
constexpr int stage_postprocessor = postprocessor_main_panel;

// Which panel occupies the place.
constexpr int side_panel_none = 99;
constexpr int side_panel_preprocessor = 0;
constexpr int side_panel_postprocessor = 1;
constexpr int side_panel_solver = 2;
constexpr int side_panel_solver_page = 5;
constexpr int side_panel_import_export = 3;
constexpr int side_panel_loadcases = 810;
constexpr int side_panel_topology = 811;

extern int g_side_panel_kind;               // side_panel_none at start
extern int g_active_main_panel;             // the stage last chosen
extern int g_preprocessor_panel_suspended;  // a meshing tool panel hid the Preprocessor panel
extern GtkWidget* g_statistics_page;        // the postprocessor's statistics page
extern int g_statistics_page_shown;         // 1 while it is a page of the main notebook

// Removes the panel that is shown, which destroys it with its children, and marks
// the place empty. Does nothing while no panel is shown.
void remove_side_panel();

// Takes the statistics page out of the main notebook when it is there.
void remove_statistics_page();

// Builds the statistics page of the current display and appends it to the main
// notebook (nothing without OpenGL). Returns 0.
int show_statistics_panel();
// The result list's choice of a stress: the page anew, the chosen load case kept.
void rebuild_statistics_page();

// The temperature page of a static temperature analysis as the second view: appended
// to the main notebook when the project's thermal results can be read. No menu opens
// it. Returns 0.
int show_temperature_window();

// The topology side panel of a topology-optimisation project, refused with "no
// results were found" while the step count cannot be read. No menu opens it.
// Returns 0.
int show_topology_panel();

// The opening step of every side panel of `kind`:
// - when that panel is shown, it is removed and nullptr is returned (closed);
// - otherwise any other panel is removed, the statistics page leaves the notebook,
//   the kind is set, and a new empty panel box is returned (also in
//   g_side_panel_box) for the builder to fill before finish_side_panel.
GtkWidget* begin_side_panel(int kind);

// Packs the filled panel box beside the view, 300 pixels wide, and shows it.
void finish_side_panel();

// Shows the main window and everything in it, except the frame of the side-panel
// place, which stays hidden (it would show empty).
void show_main_window_without_side_frame();

// The Import/Export panel: opened, or closed when it is shown. Returns 0.
int show_import_export_panel();
// The Preprocessor panel: opened, or closed when it is shown. Returns 0.
int show_preprocessor_panel();

// The postprocessor panel: opened, or closed when it is shown. Refused, with "Keine
// Ergebnisse gefunden" / "No results were found" on the status bar, while the
// project has no result file for its simulation type. Returns 0.
int show_postprocessor_panel();

// The solver page (asking for a simulation type first when the project has none):
// 0, or 1 when it is asked for again with simulation type 2.
int show_solver_page();
// Solver > Solver and the toolbar's solver button.
void on_menu_solver(GtkWidget* widget, gpointer data);

// The main toolbar's Import/Export and Preprocessor buttons.
void on_toolbar_import_export(GtkWidget* widget, gpointer data);
void on_toolbar_preprocessor(GtkWidget* widget, gpointer data);
// The Postprocessor button of the main toolbar.
void on_toolbar_postprocessor(GtkWidget* widget, gpointer data);

// The condition button of the main toolbar: for a linear-strength project it opens
// the load-case list as side panel (or closes it when it is shown); for every other
// simulation type it shows or hides the condition symbols.
void on_toolbar_constraints_panel(GtkWidget* widget, gpointer data);

// A tool panel that takes the place below the view hides a shown Preprocessor panel
// (true when it did) and brings it back when it closes.
bool suspend_preprocessor_panel();
void resume_preprocessor_panel();

// The project's results are gone (its structure was replaced or removed): the
// postprocessor or topology panel, the statistics page and the second view go, and
// the deformed view is switched off. Any other panel stays.
void remove_result_displays();

// Closing or changing the project: the condition panel, the side panel and the
// statistics page go, and the labels and the deformed view are switched off.
void remove_project_side_panel();
