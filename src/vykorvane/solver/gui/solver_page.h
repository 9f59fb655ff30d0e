// The solver page of the side-panel place, its dialogs and the GTK boxes of a run:
// the page shows the choices of the next run, prefilled from the project's
// "vykmanage.txt", and its RUN button starts the run of the project's simulation
// type. The page writes nothing itself; the run and the dialogs write the files.
#pragma once

#include "vykorvane/solver/solver_commands.h"
#include "vykorvane/solver/solver_run.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

// The lists of the page that the run reads; nullptr while no page shows them.
extern GtkWidget* g_solver_type_combo;
extern GtkWidget* g_stress_criterion_combo;
extern GtkWidget* g_integration_order_combo;
// The five parameter fields of the free-vibration page; nullptr on the other pages.
extern GtkWidget* g_solver_param_entries[5];

// The first step of opening the page, after the side panel went: forgets the widgets
// of the page before and asks for a simulation type when the project has none.
SolverPageStep prepare_solver_page();

// Fills the empty box `panel` that the main window hands out with the page of the
// project's simulation type.
void fill_solver_page(GtkWidget* panel);

// Gives the RUN button of the page shown the keyboard focus.
void focus_solver_page();

// The question for a simulation type as a dialog of its own (a "clicked" handler).
void ask_simulation_type(GtkWidget* widget, gpointer data);

// The RUN button: the page's choices go to the run of the project's simulation type.
void start_solver_run(GtkWidget* widget, gpointer data);

// The choices the page shows now.
SolverRunChoices solver_page_choices();

// Where the page's runs work and which programs they start; the installed layout
// unless a caller (a test) sets another.
void set_solver_page_run_setup(const SolverRunSetup& setup);

// The button "Erweiterte Optionen" / "Advanced options": the modal options dialog.
void show_advanced_solver_options(GtkWidget* widget, gpointer data);

// The dialog that changes the simulation type of the project, optionally moving a
// copy of the project (without its results) into another folder. Returns 1.
int show_simulation_type_dialog();
void on_menu_change_simulation_type(GtkWidget* widget, gpointer data);

// The GTK boxes of a run: the box that asks whether a run may start, with OK and
// Cancel (true for OK; it then stays on the screen until the run ends), the same box
// as a warning for a run that deletes project data first, and their removal.
bool ask_solver_start_in_box(const char* text);
bool ask_run_start_with_cancel_in_box(const char* text);
void close_solver_start_in_box();
