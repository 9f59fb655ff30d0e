// The options dialog: a modal notebook over the main window with the pages General,
// Memory 1, Memory 2, Paths and View. Every opening builds the pages anew from the
// settings files; OK saves them in the order General, limits, View, Paths, and a
// page that cannot be saved keeps the dialog open with its message shown in it.
#pragma once

#include <gtk/gtk.h>

#include <string>

extern GtkWidget* g_options_dialog;    // while the dialog is open
extern GtkWidget* g_options_notebook;  // its notebook

// The pages by index.
enum OptionsPage {
    options_general = 0,
    options_memory_1 = 1,
    options_memory_2 = 2,
    options_paths = 3,
    options_view = 4
};

// Builds the dialog, shows `page`, runs it until it is closed and saves on OK; after
// OK the notice asks for a restart. Returns 0.
int show_options_dialog(unsigned page);

// Help > Options.
void on_menu_options(GtkWidget* widget, gpointer data);

// The page builders, each appending its page(s) to g_options_notebook.
int build_general_options_page();
int build_memory_options_pages();
int build_paths_options_page();
int build_view_options_page();

// The read button of the Memory 1 page.
void on_read_minimum_values(GtkWidget* widget, gpointer data);

// The speed sliders' handlers: each stores its slider's value as the running speed.
void on_wheel_speed_changed(GtkAdjustment* adjustment, gpointer data);
void on_rotation_speed_changed(GtkAdjustment* adjustment, gpointer data);
void on_translation_speed_changed(GtkAdjustment* adjustment, gpointer data);

// A file chooser for programs: only executable files are offered. No parent,
// centred, its folder that of `start` (a stored program path).
GtkWidget* new_exe_chooser_dialog(const std::string& start, const char* title);

// The label of the dialog that shows why OK was refused ("" while nothing was).
std::string options_dialog_message();
