// The dialogs of the project commands: New and Open (from the start dialog and
// from the File menu and toolbar), Close, Save project as, Remove project data, and
// the project-information panel. Each handler reads its widgets, calls the core's
// project operation and shows what it returns.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

// The current New or Open dialog, its main box (vertical for New, horizontal for
// Open), the right-hand column of the Open dialog and the folder chooser of either.
extern GtkWidget* g_project_dialog;
extern GtkWidget* g_project_dialog_box;
extern GtkWidget* g_project_dialog_column;
extern GtkWidget* g_folder_chooser;

// The simulation types of the New dialog: entry t (1 to 6) is 1 when type t is a
// row of the box; rows follow ascending t.
extern GtkWidget* g_simulation_type_box;
extern std::int32_t g_offered_simulation_types[7];

// New and Open buttons of the start dialog.
void on_start_new_project(GtkWidget* widget, gpointer data);
void on_start_open_project(GtkWidget* widget, gpointer data);
// File > New, File > Open and their toolbar buttons.
void on_menu_new_project(GtkWidget* widget, gpointer data);
void on_menu_open_project(GtkWidget* widget, gpointer data);
// File > Close.
void on_menu_close_project(GtkWidget* widget, gpointer data);
// File > Save project as.
void on_menu_save_project_as(GtkWidget* widget, gpointer data);
// File > Remove project data.
void on_menu_remove_project_data(GtkWidget* widget, gpointer data);
// The Project information button of the Open dialog.
void on_project_info_clicked(GtkWidget* widget, gpointer data);

// Dialog parts.
void add_folder_chooser();
void add_project_info_button();
void add_simulation_type_box();
void read_simulation_type_choice();

// A new vertical box describing the folder in g_project_dir: the folder, a table of
// analysis, node and element counts, material and results, and the model picture.
GtkWidget* build_project_info_panel();
